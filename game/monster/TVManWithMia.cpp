/*
 * Runs a scene from the moment its node is switched on. Begin takes the player out of play and
 * glides the view to cameraPosition; Tick then leads through the watch, the dialogue, the
 * hand-back and the blow, timed by one evaluator. From the hand-back on, a used stun baton changes
 * the course: the monster is stunned first and chases later. Both courses release him, show the
 * boxes and end in Finish, while a new player, the menu or a switched-off node ends the scene
 * through Abandon. The player pointers are set while playing_ is true and cleared by Finish.
 */
#include "game/monster/TVManWithMia.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Timeline.h"
#include "engine/core/Log.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/core/GameElements.h"
#include "game/cutscenes/Storyboard.h"
#include "game/monster/Monster.h"
#include "game/player/Hands.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "game/ui/GameUI.h"

namespace game {
namespace {

constexpr glm::vec3 kUp{0.0F, 1.0F, 0.0F};

// The heading of a view without its pitch: the player's body turns only about the vertical, so it
// keeps standing upright however the camera looks.
glm::quat Heading(const glm::quat& view) {
    // A view along +X gives atan2(1, 0), a heading of 90 degrees.
    const glm::vec3 forward = view * glm::vec3(0.0F, 0.0F, 1.0F);
    return glm::angleAxis(std::atan2(forward.x, forward.z), kUp);
}

// GiveBackPlay undoes these steps one for one, so a step added here needs its counterpart there.
void TakeOutOfPlay(Player& player) {
    player.Unsubscribe();
    if (PlayerInput* input = player.GetInput()) {
        input->Disable();
    }
    if (GameUI* hud = player.GetHud()) {
        hud->Hide();
    }
    if (Hands* hands = player.GetHands()) {
        hands->Hide();
    }
}

void GiveBackPlay(Player& player) {
    player.Subscribe();
    if (PlayerInput* input = player.GetInput()) {
        input->Enable();
    }
    if (GameUI* hud = player.GetHud()) {
        hud->Show();
    }
    if (Hands* hands = player.GetHands()) {
        hands->Show();
    }
}

Monster* TheMonster() {
    Game* game = Game::GetInstance();
    return game == nullptr ? nullptr : game->GetMonster();
}

void ShowBoxesInStore() {
    if (GameElements* elements = GameElements::GetInstance()) {
        elements->EnableBoxesInStore();
    }
}

}  // namespace

TVManWithMia::TVManWithMia() = default;
TVManWithMia::~TVManWithMia() = default;

void TVManWithMia::DescribeFields(engine::FieldVisitor& fields) {
    fields("waltToPC", waltToPC);
    fields("slapPC", slapPC);
    fields("cameraPosition", cameraPosition);
    fields("tvmanSpawnTransform", tvmanSpawnTransform);
}

void TVManWithMia::OnActivate() {
    Begin();
}

void TVManWithMia::OnDeactivate() {
    // Finish switches its own node off, and the flag keeps that from counting as an abandoned
    // scene.
    if (!finishing_) {
        Abandon();
    }
}

void TVManWithMia::Begin() {
    Game* game = Game::GetInstance();
    Player* player = game == nullptr ? nullptr : game->GetPlayer();
    // Checked before anything changes, so a scene that cannot play leaves the player and the
    // monster as they were.
    if (playing_ || player == nullptr || player->GetCameraRoot() == nullptr || !cameraPosition) {
        return;
    }
    if (slapPC) {
        slapPC->GetNode().SetActive(true);
        // A scene played before left its figure hidden.
        if (slapPC->GetNode().GetChildCount() > 0) {
            slapPC->GetNode().GetChild(0).SetActive(true);
        }
    }
    if (Monster* monster = game->GetMonster()) {
        monster->Disable();
    }

    state_ = kGlide;
    playing_ = true;
    player_ = player;
    TakeOutOfPlay(*player);
    playerTransform_ = &player->GetRealTransform();
    cameraRoot_ = player->GetCameraRoot();
    // The player's position, not the camera's, because the glide moves the view through
    // player_->SetPosition. The rotation is the camera's own, pitch included.
    baseCameraPosition_ = player->GetPosition();
    baseCameraRotation_ = cameraRoot_->GetWorldRotation();

    game->AddTickable(*this);
    game->OnPlayerInit.Add(this, &TVManWithMia::OnPlayerInit);

    baseScreenCameraPosition_ = cameraPosition->GetWorldPosition();
    baseScreenCameraRotation_ = cameraPosition->GetWorldRotation();
    // Clears a callback left from a scene played before: the glide, the watch and the hand-back
    // end in Tick's switch instead.
    evaluator_.OnComplete({}, true);
    evaluator_.EvaluateInOut(0.0F, 1.0F, kGlideSeconds);
    if (waltToPC) {
        waltToPC->Play();
    }
}

void TVManWithMia::Tick(float deltaTime) {
    const Game* game = Game::GetInstance();
    // Back at the menu the run is over: nothing of the scene may go on behind it.
    if (game == nullptr || game->GetState() == Game::kMainMenu) {
        Abandon();
        return;
    }
    // During the dialogue no run is going, so the scene rests here until the storyboard calls
    // PreEndCutscene.
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    if (evaluator_.Update(deltaTime)) {
        switch (state_) {
            case kGlide:
                // The exact end pose, since UpdateCamera is passed over once state_ has left
                // kGlide.
                playerTransform_->SetWorldRotation(Heading(baseScreenCameraRotation_));
                cameraRoot_->SetWorldRotation(baseScreenCameraRotation_);
                player_->SetPosition(baseScreenCameraPosition_);
                state_ = kWatch;
                evaluator_.EvaluateInOut(0.0F, 0.0F, kWatchSeconds);
                break;
            case kWatch:
                BeginCutscene();
                break;
            case kHandBack:
                EndCutscene();
                break;
            // The blow and the delays around the stun end in the evaluator's own callback.
            default:
                break;
        }
    }
    if (playing_ && state_ == kGlide) {
        UpdateCamera(evaluator_.GetValue());
    }
}

void TVManWithMia::UpdateCamera(float progress) {
    const float p = std::clamp(progress, 0.0F, 1.0F);
    // A quaternion and its negative are the same rotation; flipping the sign makes the blend take
    // the shorter turn.
    const glm::quat target = glm::dot(baseCameraRotation_, baseScreenCameraRotation_) < 0.0F
                                 ? -baseScreenCameraRotation_
                                 : baseScreenCameraRotation_;
    // The blend shortens the quaternion, to about 0.92 halfway through a 90 degree turn, so it is
    // normalised to stay a rotation.
    combinedRotation_ = glm::normalize(glm::lerp(baseCameraRotation_, target, p));
    combinedPosition_ = baseCameraPosition_ + (baseScreenCameraPosition_ - baseCameraPosition_) * p;
    playerTransform_->SetWorldRotation(Heading(combinedRotation_));
    cameraRoot_->SetWorldRotation(combinedRotation_);
    player_->SetPosition(combinedPosition_);
}

void TVManWithMia::BeginCutscene() {
    // Set before either way to PreEndCutscene, which returns at once in any other state.
    state_ = kDialogue;
    // The dialogue turns its pages with the jump key, which a switched-off input keeps from it. The
    // player stays out of play all the same: not subscribed, so no move, jump or item use, until the
    // dialogue has ended.
    if (PlayerInput* input = player_->GetInput()) {
        input->Enable();
    }
    Storyboard* storyboard = Storyboard::GetInstance();
    if (storyboard == nullptr) {
        PreEndCutscene();
        return;
    }
    storyboard->Show(kDialogueName, [this] { PreEndCutscene(); });
}

void TVManWithMia::PreEndCutscene() {
    // A dialogue that outlived its run ends into nothing.
    if (!playing_ || state_ != kDialogue) {
        return;
    }
    state_ = kHandBack;
    // Only the length of this run counts; Tick uses the value in kGlide alone.
    evaluator_.EvaluateInOut(1.0F, 0.0F, kHandBackSeconds);
    GiveBackPlay(*player_);
    if (Game* game = Game::GetInstance()) {
        // From here the baton is heard until the blow ends, through the hand-back and the blow.
        game->OnStunBatonUsed.Add(this, &TVManWithMia::OnStunBatonUsed);
        listening_ = true;
    }
}

void TVManWithMia::EndCutscene() {
    if (slapPC) {
        slapPC->Play();
    }
    state_ = kBlow;
    evaluator_.EvaluateInOut(0.0F, 0.0F, kBlowSeconds);
    evaluator_.OnComplete(
        [this] {
            // Finish comes last because it clears player_, which ReleaseMonster needs for the
            // chase.
            StopListening();
            ReleaseMonster(true);
            ShowBoxesInStore();
            Finish();
        },
        true);
}

void TVManWithMia::OnStunBatonUsed() {
    StopListening();
    // Ends the hand-back or the blow under way, so that the blow's own release of the monster does
    // not follow as well.
    evaluator_.Stop();
    ReleaseMonster(false);
    // Tick's switch has no case for kDialogue, so the runs below end in their callbacks alone.
    // Left at kHandBack, the first of them would also call EndCutscene.
    state_ = kDialogue;
    evaluator_.Evaluate(0.0F, 0.0F, 0.0F, -1);
    evaluator_.OnComplete(
        [this] {
            if (Monster* monster = TheMonster()) {
                monster->Stun(kStunSeconds);
            }
            evaluator_.Evaluate(0.0F, 0.0F, kChaseAfterStunSeconds, -1);
            evaluator_.OnComplete(
                [this] {
                    if (Monster* monster = TheMonster(); monster != nullptr && player_ != nullptr) {
                        monster->BeginChase(*player_, kEndlessChase);
                        monster->SetChasingSpeed(kChasingSpeed);
                    }
                    Finish();
                },
                true);
        },
        true);
    Tasks* tasks = Tasks::GetInstance();
    if (tasks != nullptr && tasks->GetTask(kSaveMiaTask) != nullptr) {
        tasks->RegisterTask(kSaveMiaTask, true);
    } else {
        NS_LOG_WARN("the TV man was stunned, but there is no task ", kSaveMiaTask, " to give");
    }
    ShowBoxesInStore();
}

void TVManWithMia::ReleaseMonster(bool chase) {
    HideFigure();
    Monster* monster = TheMonster();
    if (monster == nullptr) {
        return;
    }
    if (tvmanSpawnTransform) {
        // Placed before Enable, so that he enters play at the spawn point.
        monster->SetTransform(*tvmanSpawnTransform);
    }
    monster->Enable();
    if (chase && player_ != nullptr) {
        monster->BeginChase(*player_, kEndlessChase);
        monster->SetChasingSpeed(kChasingSpeed);
    }
}

void TVManWithMia::HideFigure() {
    if (!slapPC) {
        return;
    }
    // Its tracks would bring the figure back while they still run.
    slapPC->Stop();
    if (slapPC->GetNode().GetChildCount() > 0) {
        slapPC->GetNode().GetChild(0).SetActive(false);
    }
}

void TVManWithMia::StopListening() {
    // The endings call this ahead of Finish, which calls it again; the flag makes the second call
    // do nothing.
    if (!listening_) {
        return;
    }
    listening_ = false;
    if (Game* game = Game::GetInstance()) {
        game->OnStunBatonUsed.Remove(this, &TVManWithMia::OnStunBatonUsed);
    }
}

void TVManWithMia::OnPlayerInit(Player* player) {
    (void)player;
    // A new run replaces the player this scene holds.
    Abandon();
}

void TVManWithMia::Finish() {
    playing_ = false;
    StopListening();
    if (Game* game = Game::GetInstance()) {
        game->RemoveTickable(*this);
        game->OnPlayerInit.Remove(this, &TVManWithMia::OnPlayerInit);
    }
    player_ = nullptr;
    playerTransform_ = nullptr;
    cameraRoot_ = nullptr;
    finishing_ = true;
    // Switched off last, with the pointers already cleared, so that switching the node on again
    // can begin the scene anew.
    GetNode().SetActive(false);
    finishing_ = false;
}

void TVManWithMia::Abandon() {
    if (!playing_) {
        return;
    }
    // Stopped and with its callback emptied, the evaluator brings no blow, stun or chase after the
    // scene is abandoned.
    evaluator_.Stop();
    evaluator_.OnComplete({}, true);
    if (waltToPC) {
        waltToPC->Stop();
    }
    HideFigure();
    Finish();
}

}  // namespace game
