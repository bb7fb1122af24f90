#ifndef GAME_ADS_ADS_H
#define GAME_ADS_ADS_H

#include <functional>

namespace game {

class Game;

// The advert wrapper. No advert service is linked into this build, so a rewarded advert is never
// available and its completion never runs (as when a phone has no connection).
class Ads {
public:
    void Init(Game& host);
    // Shows a rewarded advert; `onRewarded` runs only when one was watched to its end.
    void ShowRewarded(const std::function<void()>& onRewarded);

private:
    Game* host_ = nullptr;
};

}  // namespace game

#endif
