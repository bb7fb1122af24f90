#ifndef ENGINE_PLATFORM_ADVERTSERVICE_H
#define ENGINE_PLATFORM_ADVERTSERVICE_H

#include <string>
#include <string_view>

namespace engine {

// How a shown advert ended: watched to its end, closed before it, or something the service cannot tell.
enum class AdvertCompletion { Completed, Skipped, Unknown };

// How an advert ended, as the trace writes it: "completed", "skipped" or "unknown".
inline const char* AdvertCompletionName(AdvertCompletion completion) {
    switch (completion) {
        case AdvertCompletion::Completed:
            return "completed";
        case AdvertCompletion::Skipped:
            return "skipped";
        case AdvertCompletion::Unknown:
            break;
    }
    return "unknown";
}

enum class AdvertError { Unknown, NotInitialized, NoFill, AlreadyShowing, Timeout };

class AdvertInitializationListener {
public:
    virtual void OnInitializationComplete() = 0;
    virtual void OnInitializationFailed(AdvertError error, const std::string& message) = 0;

protected:
    ~AdvertInitializationListener() = default;
};

class AdvertLoadListener {
public:
    virtual void OnAdLoaded(const std::string& unit) = 0;
    virtual void OnAdLoadFailed(const std::string& unit, AdvertError error, const std::string& message) = 0;

protected:
    ~AdvertLoadListener() = default;
};

class AdvertShowListener {
public:
    virtual void OnAdShowStart(const std::string& unit) = 0;
    virtual void OnAdShowComplete(const std::string& unit, AdvertCompletion completion) = 0;
    virtual void OnAdShowFailure(const std::string& unit, AdvertError error, const std::string& message) = 0;
    virtual void OnAdShowClick(const std::string& unit) = 0;

protected:
    ~AdvertShowListener() = default;
};

// Where adverts come from. Every notification is delivered later, on the game's thread, from the
// service's own update in the frame loop - never from inside the call that asked for it - so a
// listener may call the service again from a notification.
class AdvertService {
public:
    virtual ~AdvertService() = default;

    virtual bool IsSupported() const = 0;
    virtual bool IsInitialized() const = 0;
    virtual void Initialize(std::string_view gameId, bool testMode,
                            AdvertInitializationListener& listener) = 0;
    virtual void Load(std::string_view unit, AdvertLoadListener& listener) = 0;
    virtual void Show(std::string_view unit, AdvertShowListener& listener) = 0;
    // Drops every notification still owed to the listener: it is going away.
    virtual void Forget(const AdvertInitializationListener& listener) = 0;
    virtual void Forget(const AdvertLoadListener& listener) = 0;
    virtual void Forget(const AdvertShowListener& listener) = 0;
};

}  // namespace engine

#endif
