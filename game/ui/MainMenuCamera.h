#ifndef GAME_UI_MAINMENUCAMERA_H
#define GAME_UI_MAINMENUCAMERA_H

#include <vector>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ValueEvaluator.h"

namespace engine {
class UiImage;
}

namespace game {

// The camera flight behind the main menu: along one of the `points` paths at a time, chosen at random
// (each path node's child 0 is the start, with the camera's rotation, and child 1 the end), at one
// unit a second, fading in from black over the first 0.5 s and out to black over the last 0.5 s, then
// on to another path. Game ticks it in the menu, stops it when a run begins and enables it on the way
// back, where the interrupted path goes on without the fade image until the next path begins.
// Paths shorter than 1 unit fade in and out over half their length each, with no clear view between.
class MainMenuCamera final : public engine::Component {
public:
    static constexpr float kFadeSeconds = 0.5F;

    void DescribeFields(engine::FieldVisitor& fields) override;
    // Starts the first path.
    void OnStart() override;

    // Shows the menu and the fade image, and starts a random path from black.
    void Begin();
    void Tick(float deltaTime);
    // Hides the fade canvas and the camera.
    void Stop();
    // Shows the camera again.
    void Enable();
    bool IsRunning() const { return running_; }

    // The path under way (-1 before the first) and where along it the camera is, 0 to 1.
    int GetCurrentPath() const { return currentPath_; }
    float GetProgress() const { return transition_.GetValue(); }
    float GetFadeAlpha() const { return appearance_.GetValue(); }

    engine::NodeRef canvas;
    engine::ComponentRef<engine::UiImage> image;
    engine::NodeRef cameraObject;
    std::vector<engine::NodeRef> points;
    glm::vec4 _color{0.0F, 0.0F, 0.0F, 1.0F};

private:
    void SetFadeAlpha(float alpha);

    ValueEvaluator transition_;
    ValueEvaluator appearance_;
    glm::vec3 startPosition_{0.0F};
    glm::vec3 endPosition_{0.0F};
    int currentPath_ = -1;
    bool running_ = true;
    bool warned_ = false;
};

}  // namespace game

#endif
