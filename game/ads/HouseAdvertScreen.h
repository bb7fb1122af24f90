#ifndef GAME_ADS_HOUSEADVERTSCREEN_H
#define GAME_ADS_HOUSEADVERTSCREEN_H

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class HouseAdvertService;
class Text;
}  // namespace engine

namespace game {

// What the player sees of the house advert: the full-screen advert for the game while the service
// shows one, its countdown, the skip button while it runs ("advert.skip") and the close button once it
// has run out ("advert.close"). Either button closes the advert; closing before the end is a skip and
// grants nothing. The game stands still while the advert covers it, as when a phone's advert takes
// the screen.
class HouseAdvertScreen final : public engine::Component {
public:
    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnStart() override;
    void OnFrame(float dt) override;

    engine::NodeRef screen;
    engine::ComponentRef<engine::Text> countdown;
    engine::NodeRef closeButton;
    engine::NodeRef skipButton;
    // The countdown's translation key; "{0}" is the whole seconds left.
    std::string countdownText = "advert_countdown";

private:
    void OnShown();
    void OnHidden();
    void Close();

    engine::HouseAdvertService* service_ = nullptr;
    bool shown_ = false;
    int shownSeconds_ = -1;
    float timeScaleBefore_ = 1.0F;
};

}  // namespace game

#endif
