#ifndef GAME_UI_MAINMENUCAMERA_H
#define GAME_UI_MAINMENUCAMERA_H

#include "engine/scene/Component.h"

namespace game {

// The camera flight behind the main menu.
class MainMenuCamera final : public engine::Component {
public:
    void DescribeFields(engine::FieldVisitor& fields) override { fields("canvas", canvas); }

    void Tick(float deltaTime) { (void)deltaTime; }
    // Hides its canvas and its camera.
    void Stop();
    // Shows them again.
    void Enable();
    bool IsRunning() const { return running_; }

    engine::NodeRef canvas;

private:
    void Show(bool shown);

    bool running_ = true;
};

}  // namespace game

#endif
