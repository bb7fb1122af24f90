#ifndef ENGINE_CORE_EVENT_H
#define ENGINE_CORE_EVENT_H

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

// Identity of a callback: the object and the member function (or a free function, or a caller-chosen
// key). Two handlers are the same handler exactly when their identities compare equal.
class CallbackId {
public:
    CallbackId() = default;

    template <typename T, typename Method>
    static CallbackId Member(const T* object, Method method) {
        static_assert(sizeof(Method) <= kMethodBytes, "member function pointer larger than expected");
        CallbackId id;
        id.object_ = object;
        id.type_ = std::type_index(typeid(Method));
        std::memcpy(id.method_.data(), &method, sizeof(Method));
        return id;
    }

    // A caller-chosen key, for handlers that are lambdas: the same key removes the handler again.
    static CallbackId Key(const void* key, int slot = 0) {
        CallbackId id;
        id.object_ = key;
        id.slot_ = slot;
        return id;
    }

    friend bool operator==(const CallbackId& a, const CallbackId& b) {
        return a.object_ == b.object_ && a.slot_ == b.slot_ && a.type_ == b.type_ && a.method_ == b.method_;
    }

private:
    static constexpr std::size_t kMethodBytes = 2 * sizeof(void*);
    const void* object_ = nullptr;
    int slot_ = 0;
    std::type_index type_ = std::type_index(typeid(void));
    std::array<unsigned char, kMethodBytes> method_{};
};

// A multicast event. Handlers run in the order they were added; the same handler added twice runs twice;
// Remove takes away one occurrence (the last added, as a multicast delegate does). Invoke runs over a
// copy of the list taken when it starts, so a handler may add or remove handlers, itself included: a
// removed handler still runs in the pass already under way only if it came before; later ones that were
// removed are skipped.
template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    Event(const Event& other) : entries_(other.entries_) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            entries_ = other.entries_;
        }
        return *this;
    }
    // A handler may destroy the event's owner while it runs; the pass under way then stops.
    ~Event() { *alive_ = false; }

    template <typename T>
    void Add(T* object, void (T::*method)(Args...)) {
        AddWithId(CallbackId::Member(object, method),
                  [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); });
    }

    template <typename T>
    void Remove(T* object, void (T::*method)(Args...)) {
        RemoveId(CallbackId::Member(object, method));
    }

    void AddWithId(const CallbackId& id, Handler handler) {
        entries_.push_back(Entry{id, std::make_shared<Handler>(std::move(handler))});
    }

    void RemoveId(const CallbackId& id) {
        auto found = std::find_if(entries_.rbegin(), entries_.rend(),
                                  [&id](const Entry& entry) { return entry.id == id; });
        if (found != entries_.rend()) {
            entries_.erase(std::next(found).base());
        }
    }

    bool Contains(const CallbackId& id) const {
        return std::any_of(entries_.begin(), entries_.end(), [&id](const Entry& e) { return e.id == id; });
    }

    bool HasSubscribers() const { return !entries_.empty(); }
    std::size_t Count() const { return entries_.size(); }
    void Clear() { entries_.clear(); }

    void Invoke(Args... args) const {
        if (entries_.empty()) {
            return;
        }
        const std::vector<Entry> snapshot = entries_;
        const std::shared_ptr<bool> alive = alive_;
        for (const Entry& entry : snapshot) {
            if (!*alive) {
                return;
            }
            if (StillSubscribed(entry)) {
                (*entry.handler)(args...);
            }
        }
    }

private:
    struct Entry {
        CallbackId id;
        std::shared_ptr<Handler> handler;
    };

    bool StillSubscribed(const Entry& entry) const {
        return std::any_of(entries_.begin(), entries_.end(),
                           [&entry](const Entry& e) { return e.handler == entry.handler; });
    }

    std::vector<Entry> entries_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace engine

#endif
