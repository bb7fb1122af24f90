#ifndef GAME_BASE_SINGLETON_H
#define GAME_BASE_SINGLETON_H

namespace game {

// The one-per-scene services (Game, Data, Tasks, ...) register themselves when their object is created
// and are reached through GetInstance(). GetInstance is null until then and again after the object
// is gone.
template <typename T>
class Singleton {
public:
    static T* GetInstance() { return instance_; }

protected:
    Singleton() = default;
    ~Singleton() {
        if (instance_ == static_cast<T*>(this)) {
            instance_ = nullptr;
        }
    }
    void RegisterInstance() { instance_ = static_cast<T*>(this); }

private:
    static inline T* instance_ = nullptr;
};

}  // namespace game

#endif
