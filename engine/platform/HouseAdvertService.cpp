/*
 * Runs one built-in advert and tells listeners about it afterwards. Requests put their outcome in
 * queue_; Update swaps that queue into delivering_ and passes each entry to Deliver, which calls
 * the listener. A unit enters loaded_ through Load, leaves it through Show, and Close ends the
 * advert as completed or skipped. Listeners are held as plain pointers, so one that is about to be
 * destroyed has to be passed to Forget first.
 */
#include "engine/platform/HouseAdvertService.h"

#include <algorithm>
#include <utility>

namespace engine {

HouseAdvertService::HouseAdvertService(float advertSeconds) : advertSeconds_(std::max(advertSeconds, 0.0F)) {}

void HouseAdvertService::Initialize(std::string_view gameId, bool testMode,
                                    AdvertInitializationListener& listener) {
    (void)gameId;  // one advert for every build: nothing to look up
    (void)testMode;
    // initializing_ covers the gap between the request and its delivery by Update, so a second
    // call in that gap queues no second completion.
    if (initialized_ || initializing_) {
        return;
    }
    initializing_ = true;
    Notification notification;
    notification.kind = Kind::InitializationComplete;
    notification.initialization = &listener;
    queue_.push_back(std::move(notification));
}

void HouseAdvertService::Load(std::string_view unit, AdvertLoadListener& listener) {
    Notification notification;
    notification.load = &listener;
    notification.unit = std::string(unit);
    // initialized_ turns true only when Update delivers the completion, so a Load made right after
    // Initialize, before the next Update, still fails here.
    if (!initialized_) {
        notification.kind = Kind::LoadFailed;
        notification.error = AdvertError::NotInitialized;
        notification.message = "the advert service is not initialised";
    } else {
        // The unit counts as loaded before its listener hears of it. loaded_ is a set, so loading
        // the same unit twice still serves one show.
        loaded_.insert(notification.unit);
        notification.kind = Kind::Loaded;
    }
    queue_.push_back(std::move(notification));
}

void HouseAdvertService::Show(std::string_view unit, AdvertShowListener& listener) {
    if (!initialized_) {
        FailShow(unit, listener, AdvertError::NotInitialized, "the advert service is not initialised");
        return;
    }
    // Checked before the unit is looked up, so a request refused here does not use up its load.
    if (showing_) {
        FailShow(unit, listener, AdvertError::AlreadyShowing, "an advert is showing already");
        return;
    }
    const auto loaded = loaded_.find(unit);
    if (loaded == loaded_.end()) {
        FailShow(unit, listener, AdvertError::NoFill, "no advert loaded for the unit");
        return;
    }
    loaded_.erase(loaded);  // one load serves one show
    showing_ = true;
    showingUnit_ = std::string(unit);
    showingListener_ = &listener;
    elapsed_ = 0.0F;
    Notification notification;
    notification.kind = Kind::ShowStart;
    notification.show = &listener;
    notification.unit = showingUnit_;
    queue_.push_back(std::move(notification));
}

void HouseAdvertService::FailShow(std::string_view unit, AdvertShowListener& listener, AdvertError error,
                                  std::string message) {
    Notification notification;
    notification.kind = Kind::ShowFailure;
    notification.show = &listener;
    notification.unit = std::string(unit);
    notification.error = error;
    notification.message = std::move(message);
    queue_.push_back(std::move(notification));
}

void HouseAdvertService::Close() {
    if (!showing_) {
        return;
    }
    // Worked out before showing_ is cleared, because IsWatched is false once nothing shows. With a
    // 5 second advert, closing at 3.2 seconds gives Skipped and at 5.0 gives Completed.
    const AdvertCompletion completion = IsWatched() ? AdvertCompletion::Completed : AdvertCompletion::Skipped;
    showing_ = false;
    if (showingListener_ != nullptr) {
        Notification notification;
        notification.kind = Kind::ShowComplete;
        notification.show = showingListener_;
        notification.unit = showingUnit_;
        notification.completion = completion;
        queue_.push_back(std::move(notification));
    }
    showingListener_ = nullptr;
    showingUnit_.clear();
}

float HouseAdvertService::SecondsLeft() const {
    return showing_ ? std::max(advertSeconds_ - elapsed_, 0.0F) : 0.0F;
}

void HouseAdvertService::Update(float realDeltaTime) {
    if (showing_) {
        // A negative step counts as 0, so the countdown never runs backwards. Reaching the end
        // closes nothing; the advert shows until Close.
        elapsed_ += std::max(realDeltaTime, 0.0F);
    }
    // What a listener asks for while being told waits for the next update, as with a network service.
    std::swap(queue_, delivering_);
    // Requests made by a listener go to queue_, and Forget only blanks pointers, so this list
    // keeps its length while it is walked.
    for (std::size_t i = 0; i < delivering_.size(); ++i) {
        Deliver(delivering_[i]);
    }
    delivering_.clear();
}

void HouseAdvertService::Deliver(const Notification& notification) {
    switch (notification.kind) {
        case Kind::InitializationComplete:
            // Set before the listener is told, so that it can call Load from inside the callback
            // and be accepted.
            initialized_ = true;
            initializing_ = false;
            if (notification.initialization != nullptr) {
                notification.initialization->OnInitializationComplete();
            }
            break;
        case Kind::Loaded:
            if (notification.load != nullptr) {
                notification.load->OnAdLoaded(notification.unit);
            }
            break;
        case Kind::LoadFailed:
            if (notification.load != nullptr) {
                notification.load->OnAdLoadFailed(notification.unit, notification.error,
                                                  notification.message);
            }
            break;
        case Kind::ShowStart:
            if (notification.show != nullptr) {
                notification.show->OnAdShowStart(notification.unit);
            }
            break;
        case Kind::ShowComplete:
            if (notification.show != nullptr) {
                notification.show->OnAdShowComplete(notification.unit, notification.completion);
            }
            break;
        case Kind::ShowFailure:
            if (notification.show != nullptr) {
                notification.show->OnAdShowFailure(notification.unit, notification.error,
                                                   notification.message);
            }
            break;
    }
}

void HouseAdvertService::Forget(const AdvertInitializationListener& listener) {
    // A listener may be forgotten from inside a callback, with later entries for it still in
    // delivering_, so both lists are searched. Entries are blanked, not erased, since Update may
    // be part-way through them; a blanked completion still sets initialized_.
    for (std::vector<Notification>* list : {&queue_, &delivering_}) {
        for (Notification& notification : *list) {
            if (notification.initialization == &listener) {
                notification.initialization = nullptr;
            }
        }
    }
}

void HouseAdvertService::Forget(const AdvertLoadListener& listener) {
    for (std::vector<Notification>* list : {&queue_, &delivering_}) {
        for (Notification& notification : *list) {
            if (notification.load == &listener) {
                notification.load = nullptr;
            }
        }
    }
}

void HouseAdvertService::Forget(const AdvertShowListener& listener) {
    for (std::vector<Notification>* list : {&queue_, &delivering_}) {
        for (Notification& notification : *list) {
            if (notification.show == &listener) {
                notification.show = nullptr;
            }
        }
    }
    // The advert stays on screen; this only stops Close from queueing a completion for the
    // forgotten listener.
    if (showingListener_ == &listener) {
        showingListener_ = nullptr;
    }
}

}  // namespace engine
