#ifndef GAME_MONSTER_TVMANWITHMIA_H
#define GAME_MONSTER_TVMANWITHMIA_H

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/base/ITickable.h"
#include "game/base/ValueEvaluator.h"

namespace engine {
class Timeline;
}

namespace game {

class Player;

// The TV man comes for Mia's PC. The player's view glides to the PC (1.6 s), he walks up to it while
// the player watches (4.74 s), the dialogue "TVManDialogue" runs, the player has control again (2 s),
// and he strikes the PC (3 s). Then the real monster stands at the spawn point and chases without end
// at 3.5. A stun baton used from the dialogue's end until the strike is over stuns him instead: the
// task of saving Mia is given, and the endless chase starts 11 s after the stun.
//
// The player is out of play from the glide until the dialogue's end; the dialogue still turns its
// pages with the jump key, as every other dialogue does.
//
// The scene starts when its node becomes active (the end of the "Go to Mia's PC" task switches it on)
// and switches its node off when it is over or its run is left, so the next run can play it again.
//
// Content fields: "waltToPC" (the walk's timeline), "slapPC" (the strike's timeline; the first child of
// its node is the TV man figure both timelines move), "cameraPosition" (where the player stands and
// looks while the TV man walks), "tvmanSpawnTransform" (where the real monster is put afterwards).
class TVManWithMia final : public engine::Component, public ITickable {
public:
    // Out of line: the references below are made where their types are complete.
    TVManWithMia();
    ~TVManWithMia() override;

    enum State : int { kGlide = 0, kWatch = 1, kDialogue = 10, kHandBack = 2, kBlow = 3 };

    static constexpr float kGlideSeconds = 1.6F;
    static constexpr float kWatchSeconds = 4.74F;
    static constexpr float kHandBackSeconds = 2.0F;
    static constexpr float kBlowSeconds = 3.0F;
    static constexpr float kStunSeconds = 10.0F;
    static constexpr float kChaseAfterStunSeconds = 11.0F;
    static constexpr float kEndlessChase = 9999.0F;
    static constexpr float kChasingSpeed = 3.5F;
    static constexpr int kSaveMiaTask = 27;
    static constexpr const char* kDialogueName = "TVManDialogue";

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnActivate() override;
    void OnDeactivate() override;

    // Takes the player out of play and starts the glide toward the PC. Without a run, or while the
    // scene already plays, it does nothing.
    void Begin();
    void Tick(float deltaTime) override;

    int GetState() const { return state_; }
    bool IsPlaying() const { return playing_; }
    // True from the dialogue's end until the strike is over, or a stun baton was used.
    bool IsListeningForStun() const { return listening_; }

    engine::ComponentRef<engine::Timeline> waltToPC;
    engine::ComponentRef<engine::Timeline> slapPC;
    engine::NodeRef cameraPosition;
    engine::NodeRef tvmanSpawnTransform;

private:
    void BeginCutscene();
    void PreEndCutscene();
    void EndCutscene();
    void UpdateCamera(float progress);
    void OnStunBatonUsed();
    void OnPlayerInit(Player* player);
    void ReleaseMonster(bool chase);
    void StopListening();
    void HideFigure();
    void Finish();
    void Abandon();

    ValueEvaluator evaluator_;
    Player* player_ = nullptr;
    engine::Node* playerTransform_ = nullptr;
    engine::Node* cameraRoot_ = nullptr;
    glm::vec3 baseCameraPosition_{0.0F};
    glm::quat baseCameraRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 baseScreenCameraPosition_{0.0F};
    glm::quat baseScreenCameraRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    glm::vec3 combinedPosition_{0.0F};
    glm::quat combinedRotation_{1.0F, 0.0F, 0.0F, 0.0F};
    int state_ = kGlide;
    bool playing_ = false;
    bool listening_ = false;
    bool finishing_ = false;
};

}  // namespace game

#endif
