#ifndef GAME_MONSTER_SCREAM_H
#define GAME_MONSTER_SCREAM_H

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/RenderResourceNames.h"
#include "game/base/ITickable.h"
#include "game/base/Singleton.h"
#include "game/base/ValueEvaluator.h"

namespace engine {
class Animator;
class Node;
class SpriteRenderer;
class Texture;
}  // namespace engine

namespace game {

class Player;
class Postprocessing;

// The jumpscare that ends a run. The TV man's scream check hands over the caught player: the view is
// taken from the player and glides in 0.4 s onto the scream point in front of his face (the crouched
// point, with the crawling scream, when the player was crouched), following it while his scream clip
// moves it; then the scream sounds, the view holds there and the face flickers through its pictures
// every 0.2 s; from 1.8 s the static noise rises to fill the screen, and at 2.6 s the scream stops and
// the game offers the revive. The view is never given back here: the revive or the way to the menu
// sees to the player.
//
// Content fields: "standScream" and "crouchScream" (the scream points; they move with the body's
// scream clips), "emotion" (the face's sprite renderer), "emotionPool" (the pictures the face flickers
// through, texture names; at least one).
class Scream final : public engine::Component,
                     public ITickable,
                     public Singleton<Scream>,
                     public engine::RenderResourceNames {
public:
    // The sequence's states.
    static constexpr int kGlide = 0;
    static constexpr int kFlicker = 1;
    static constexpr int kFlickerFinished = 2;
    static constexpr int kFade = 3;

    static constexpr float kGlideTime = 0.4F;
    static constexpr float kFlickerStep = 0.2F;
    static constexpr int kFlickerLinks = 7;
    static constexpr float kFadeTime = 0.8F;
    static constexpr float kGlideNoise = 0.1F;
    static constexpr float kShakePower = 0.5F;
    static constexpr float kShakeTime = 4.0F;

    // Out of line: the references below are made where their types are complete.
    Scream();
    ~Scream() override;

    void DescribeFields(engine::FieldVisitor& fields) override;
    void ListRenderResources(List& list) const override;
    // Refuses a scream without its points, its face or a picture to show.
    void OnCreate() override;
    // Registers the instance and finds the pictures.
    void OnStart() override;
    void OnDeactivate() override;

    // Starts the sequence on `player`; `animator` is the monster's body, which plays the scream.
    void DoScream(engine::Animator& animator, Player& player);
    void Tick(float deltaTime) override;

    int GetState() const { return state_; }
    bool IsCrouched() const { return isCrouched_; }
    bool IsRunning() const { return IsTicking(); }
    // The picture showing on the face (an index into emotionPool), and how many times it has changed.
    int GetPictureIndex() const { return pictureIndex_; }
    int GetPictureChanges() const { return pictureChanges_; }

    engine::NodeRef standScream;
    engine::NodeRef crouchScream;
    engine::ComponentRef<engine::SpriteRenderer> emotion;
    std::vector<std::string> emotionPool;

private:
    // A picture other than the one showing (the same one only when there is no other).
    void ShowNewPicture();
    void OnGlideEnd();
    void StartFlickerLink(int link);
    void OnFadeEnd();
    void Glide(float value);
    const engine::Node& ScreamPoint() const;
    void JoinTicks();
    void LeaveTicks();

    std::vector<std::shared_ptr<engine::Texture>> pictures_;
    Player* player_ = nullptr;
    Postprocessing* postprocessing_ = nullptr;
    engine::Node* cameraRoot_ = nullptr;
    glm::vec3 baseCameraPosition_{0.0F};
    glm::quat baseCameraRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 baseScreenCameraPosition_{0.0F};
    glm::quat baseScreenCameraRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 combinedPosition_{0.0F};
    glm::quat combinedRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    ValueEvaluator evaluator_;
    int state_ = kGlide;
    bool isCrouched_ = false;
    // A flicker link has changed the picture in this tick; the tick's own change would undo it.
    bool pictureShownThisTick_ = false;
    int pictureIndex_ = -1;
    int pictureChanges_ = 0;
};

}  // namespace game

#endif
