#ifndef ENGINE_CORE_OBJECT_POOL_H
#define ENGINE_CORE_OBJECT_POOL_H

#include <algorithm>
#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

#include "engine/core/Log.h"

namespace engine {

// Keeps released objects for reuse, so that things spawned again and again (dropped items, sparks,
// footstep sounds) do not cost a creation each time. T is what the pool hands out, usually a pointer
// or a handle; it must be movable and comparable with ==.
//
// The pool owns only its idle objects. Objects handed out belong to the caller until they come back.
template <typename T>
class ObjectPool {
public:
    using CreateAction = std::function<T()>;
    using ObjectAction = std::function<void(T&)>;

    // `create` makes a new object and must be set. `onTake` runs on every object Get hands out,
    // `onReturn` on every object Release accepts, `onDiscard` on every object the pool gives up (a
    // release while the idle list is full, Clear, the destructor); each of these may be empty.
    // `maxIdle` is how many idle objects are kept; 0 keeps none.
    ObjectPool(CreateAction create, ObjectAction onTake, ObjectAction onReturn, ObjectAction onDiscard,
               std::size_t maxIdle)
        : create_(std::move(create)),
          onTake_(std::move(onTake)),
          onReturn_(std::move(onReturn)),
          onDiscard_(std::move(onDiscard)),
          maxIdle_(maxIdle) {}

    // The pool holds objects whose discard action may reach back into their owner: copying it would
    // discard the same objects twice.
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // Discards every idle object, as Clear does, so that idle objects are not leaked. The actions must
    // still be callable at that point.
    ~ObjectPool() { Clear(); }

    // Hands out the most recently released idle object, or a newly created one when none is idle, after
    // running `onTake` on it.
    T Get() {
        T object = TakeIdleOrCreate();
        ++active_;
        if (onTake_) {
            onTake_(object);
        }
        return object;
    }

    // Takes an object back: runs `onReturn` on it, then keeps it idle, or discards it when `maxIdle`
    // objects are already idle. Returns false and changes nothing (with a warning) when the object is
    // already idle in this pool, since keeping it twice would hand it out to two owners.
    bool Release(T object) {
        if (std::find(idle_.begin(), idle_.end(), object) != idle_.end()) {
            NS_LOG_WARN("ObjectPool: an object released twice was refused; it is already idle");
            return false;
        }
        if (active_ > 0) {
            --active_;
        }
        if (onReturn_) {
            onReturn_(object);
        }
        if (idle_.size() < maxIdle_) {
            idle_.push_back(std::move(object));
        } else {
            Discard(object);
        }
        return true;
    }

    // Discards every idle object. Objects handed out are not affected.
    void Clear() {
        std::vector<T> idle = std::move(idle_);
        idle_.clear();
        for (T& object : idle) {
            Discard(object);
        }
    }

    // Objects handed out and not yet released. An object released without coming from Get (adopted)
    // does not make this negative.
    std::size_t ActiveCount() const { return active_; }
    std::size_t IdleCount() const { return idle_.size(); }
    std::size_t MaxIdle() const { return maxIdle_; }

private:
    T TakeIdleOrCreate() {
        if (idle_.empty()) {
            return create_();
        }
        T object = std::move(idle_.back());
        idle_.pop_back();
        return object;
    }

    void Discard(T& object) {
        if (onDiscard_) {
            onDiscard_(object);
        }
    }

    CreateAction create_;
    ObjectAction onTake_;
    ObjectAction onReturn_;
    ObjectAction onDiscard_;
    std::size_t maxIdle_;
    std::size_t active_ = 0;
    std::vector<T> idle_;
};

}  // namespace engine

#endif
