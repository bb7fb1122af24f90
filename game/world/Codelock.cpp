/*
 * Runs a keypad where the player guesses one digit to open a shutter. OnInteract takes away the
 * player's input, HUD and hands and starts a camera blend on evaluator_. Panel clicks reach
 * OnButtonPress, which either plays the denial on codeEvaluator_ or opens the shutter and starts
 * the blend back. Tick advances both evaluators and uses state_ to tell which blend has ended;
 * after the way back, RestorePlayer returns what OnInteract took. For a new run, OnPlayerInit
 * drops the old player and the next Tick settles the shutter open or shut.
 */
#include "game/world/Codelock.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/animation/ClipPlayer.h"
#include "engine/content/ContentError.h"
#include "engine/core/Random.h"
#include "engine/render/Light.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/player/Hands.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/ui/GameUI.h"
#include "game/world/ContentParts.h"
#include "game/world/RunStart.h"

namespace game {
namespace {

constexpr const char* kDenied = "Denied!!!";
constexpr const char* kAllowed = "Allowed!";
constexpr const char* kKeypadPrefix = "keypad.";

}  // namespace

Codelock::Codelock() = default;

Codelock::~Codelock() {
    if (Game* game = Game::GetInstance()) {
        game->OnPlayerInit.RemoveId(engine::CallbackId::Key(this));
    }
}

void Codelock::DescribeFields(engine::FieldVisitor& fields) {
    TaskObject::DescribeFields(fields);
    fields("successLight", successLight);
    fields("rolletDoor", rolletDoor);
    fields("codeText", codeText);
    fields("codeCanvas", codeCanvas);
    fields("codeCanvasGroup", codeCanvasGroup);
    fields("cameraPosition", cameraPosition);
    fields("code", code);
    fields("openClip", openClip);
    fields("openedClip", openedClip);
    fields("closedClip", closedClip);
    fields("openFromTask", openFromTask);
}

void Codelock::OnCreate() {
    // The empty test is needed because all_of is true of an empty string. The cast matters too:
    // isdigit is undefined for negative char values.
    const bool digits = !code.empty() && std::all_of(code.begin(), code.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c)) != 0;
    });
    if (!digits) {
        const engine::Node& node = GetNode();
        throw engine::ContentError("scenes/" + node.GetSceneName() + ".json",
                                   node.GetPath() + "/Codelock/code",
                                   "the code must be digits, not '" + code + "'");
    }
    RequirePart(*this, static_cast<bool>(rolletDoor), "Codelock", "rolletDoor");
    RequirePart(*this, static_cast<bool>(codeCanvas), "Codelock", "codeCanvas");
    RequirePart(*this, static_cast<bool>(cameraPosition), "Codelock", "cameraPosition");
}

void Codelock::OnStart() {
    extraData = "Codelock";
    tip = "Guess the last digit";
    codeString_ = "PIN: " + code;
    // The underscore stands for the hidden digit: code "472" shows as "PIN: 472_".
    Display(codeString_ + "_");
    if (successLight) {
        // Kept so that Settle can undo the green of an earlier run.
        lightColour_ = successLight->color;
    }
    WireKeypad();
    // Out of reach until its task arms it.
    if (!IsArmed()) {
        DisableTrigger();
    }
    if (Game* game = Game::GetInstance()) {
        game->OnPlayerInit.AddWithId(engine::CallbackId::Key(this),
                                     [this](Player* player) { OnPlayerInit(player); });
    }
}

void Codelock::WireKeypad() {
    std::vector<engine::Button*> buttons;
    codeCanvas->GetComponentsInChildren<engine::Button>(buttons, true);
    const std::string prefix = kKeypadPrefix;
    for (engine::Button* button : buttons) {
        const std::string& name = button->control;
        // Exactly one character may follow the prefix: "keypad.7" passes, "keypad.10" is too long.
        // "keypad.0" passes here but is dropped below, since the hidden digit is never 0.
        if (name.size() != prefix.size() + 1 || name.compare(0, prefix.size(), prefix) != 0) {
            continue;
        }
        const int digit = name.back() - '0';
        if (digit < 1 || digit > 9) {
            continue;
        }
        // The panel may serve more than one lock: only the lock the player stands at takes the digit.
        button->onClick.AddWithId(engine::CallbackId::Key(this, digit), [this, digit] {
            if (player_ != nullptr && player_->GetLinkedCodelock() == this) {
                OnButtonPress(digit);
            }
        });
    }
}

void Codelock::Enable() {
    DrawSecretDigit();
    JoinTicks();
    TaskObject::Enable();
}

void Codelock::DrawSecretDigit() {
    // Drawn when the lock is first armed, not at load: the game's seeded draws before the story reaches
    // the lock stay as they were.
    if (secretDigit_ == 0) {
        // The upper bound is excluded, giving 1 to 9 and leaving 0 free to mean "not drawn yet".
        secretDigit_ = GetWorld().GetRandom().Range(1, 10);
    }
}

bool Codelock::OnInteract(Player& player) {
    // The keypad must answer and let the player go again, armed or not.
    DrawSecretDigit();
    JoinTicks();
    player_ = &player;
    // The click handlers check this link, so without it no digit would count.
    player.LinkCodelock(this);
    if (PlayerInput* input = player.GetInput()) {
        input->Disable();
    }
    if (GameUI* hud = player.GetHud()) {
        hud->Hide();
    }
    if (Hands* hands = player.GetHands()) {
        hands->Hide();
    }
    player.Unsubscribe();

    // Both ends of the blend are recorded once, here. ApplyMove works between these fixed poses,
    // so the way back ends exactly where the player's view was.
    baseScreenCameraPosition_ = cameraPosition->GetWorldPosition();
    baseScreenCameraRotation_ = cameraPosition->GetWorldRotation();
    cameraRoot_ = player.GetCameraRoot();
    if (cameraRoot_ != nullptr) {
        baseCameraPosition_ = cameraRoot_->GetWorldPosition();
        baseCameraRotation_ = cameraRoot_->GetWorldRotation();
    }

    state_ = kAtKeypad;
    evaluator_.EvaluateInOut(0.0F, 1.0F, kMoveTime);
    ShowPanel(true);
    // ShowPanel(true) leaves the alpha as it is, so the blend's start value is applied now instead
    // of waiting for the next tick.
    ApplyMove(evaluator_.GetValue());
    return true;
}

void Codelock::OnButtonPress(int number) {
    if (codeEvaluator_.IsEvaluate() || evaluator_.IsEvaluate()) {
        return;
    }
    if (number == secretDigit_) {
        if (successLight) {
            successLight->color = kAllowedColour;
        }
        rolletDoor->Play(openClip);
        Sounds::PlayAt(GetNode(), "keypad_ok");
        Sounds::PlayAt(rolletDoor->GetNode(), "shutter_open");
        Display(kAllowed);
        Leave();
        Disable();
        // Must come after Leave, which sets kLeaving. This state is what makes Tick leave the tick
        // list once the view is back.
        state_ = kLeavingOpened;
        return;
    }
    Sounds::PlayAt(GetNode(), "keypad_error");
    Display(codeString_ + std::to_string(number));
    // One segment a display: the digit, "Denied!!!", blank, "Denied!!!"; then the code again.
    codeEvaluator_.Evaluate(0.0F, 0.0F, kFeedbackStep, -1)
        .AddStep(1.0F, 1.0F, kFeedbackStep, -1)
        .AddStep(2.0F, 2.0F, kFeedbackStep, -1)
        .AddStep(3.0F, 3.0F, kFeedbackStep, -1);
    // Step 0 is the digit already on the display, so Tick first redraws when the value reaches 1,
    // after 0.5 s.
    feedbackStep_ = 0;
}

void Codelock::Leave() {
    state_ = kLeaving;
    evaluator_.EvaluateInOut(1.0F, 0.0F, kMoveTime);
}

void Codelock::ForceExit() {
    // With this blend stopped, Tick does not reach RestorePlayer, so input, HUD, hands and
    // subscription stay as OnInteract left them. A denial in progress still plays out on the
    // display.
    evaluator_.Stop();
    ShowPanel(false);
    // The player is someone else's now; it no longer stands at this keypad.
    if (player_ != nullptr && player_->GetLinkedCodelock() == this) {
        player_->LinkCodelock(nullptr);
    }
}

void Codelock::Tick(float deltaTime) {
    if (settlePending_) {
        settlePending_ = false;
        Settle(openFromTask >= 0 && RunStartTaskId() >= openFromTask);
    }
    // After a wrong 5 with code "472": "PIN: 4725" until 0.5 s, "Denied!!!" until 1 s, blank until
    // 1.5 s, "Denied!!!" until 2 s, then "PIN: 472_".
    if (codeEvaluator_.IsEvaluate()) {
        if (codeEvaluator_.Update(deltaTime)) {
            Display(codeString_ + "_");
        } else {
            const int step = static_cast<int>(codeEvaluator_.GetValue());
            if (step != feedbackStep_) {
                feedbackStep_ = step;
                Display(step == 2 ? std::string() : std::string(kDenied));
            }
        }
    }
    if (!evaluator_.IsEvaluate()) {
        return;
    }
    const bool done = evaluator_.Update(deltaTime);
    ApplyMove(evaluator_.GetValue());
    // The inward blend ends with state_ at kAtKeypad and must leave the player at the keypad. On
    // the way back, the final pose is applied before control returns.
    if (done && state_ != kAtKeypad) {
        RestorePlayer();
        if (state_ == kLeavingOpened) {
            // Not earlier: the lock is disarmed at the right digit, but the blend back still needs
            // ticks.
            LeaveTicks();
        }
    }
}

// Undoes OnInteract step by step, so anything newly taken from the player there must be given back
// here. player_ itself stays set; clearing the link is what stops further digits.
void Codelock::RestorePlayer() {
    ShowPanel(false);
    if (player_ == nullptr) {
        return;
    }
    player_->LinkCodelock(nullptr);
    if (PlayerInput* input = player_->GetInput()) {
        input->Enable();
    }
    if (GameUI* hud = player_->GetHud()) {
        hud->Show();
    }
    if (Hands* hands = player_->GetHands()) {
        hands->Show();
    }
    player_->Subscribe();
}

void Codelock::ApplyMove(float value) {
    if (codeCanvasGroup) {
        codeCanvasGroup->SetAlpha(value);
    }
    if (cameraRoot_ == nullptr) {
        return;
    }
    // 0 is the player's view and 1 the keypad's. At 0.25, a height going from 1.6 to 1.2 stands at
    // 1.5.
    const float v = std::clamp(value, 0.0F, 1.0F);
    const glm::vec3 position = baseCameraPosition_ + (baseScreenCameraPosition_ - baseCameraPosition_) * v;
    const glm::quat rotation = glm::slerp(baseCameraRotation_, baseScreenCameraRotation_, v);
    cameraRoot_->SetWorldPose(position, rotation);
}

void Codelock::OnPlayerInit(Player* player) {
    // A new run has a new player: the old one is gone, and with it any hold on the view.
    evaluator_.Stop();
    codeEvaluator_.Stop();
    player_ = nullptr;
    cameraRoot_ = nullptr;
    ShowPanel(false);
    // Out of reach until the new run's task arms it again.
    Disable();
    if (player != nullptr) {
        // Settled on the first tick of the run, once its task is known.
        settlePending_ = true;
        // The lock may have left the tick list in the last run, and only Tick acts on
        // settlePending_.
        JoinTicks();
    }
}

void Codelock::Settle(bool open) {
    state_ = kAtKeypad;
    if (open) {
        if (successLight) {
            successLight->color = kAllowedColour;
        }
        rolletDoor->Play(openedClip);
        Display(kAllowed);
        Disable();
        Finish();
    } else {
        if (successLight) {
            successLight->color = lightColour_;
        }
        rolletDoor->Play(closedClip);
        Display(codeString_ + "_");
    }
    // A lock its task has armed before this tick stays in the list; otherwise it leaves until
    // Enable, OnInteract or a new player joins it again.
    if (!IsArmed()) {
        LeaveTicks();
    }
}

void Codelock::ShowPanel(bool shown) {
    if (codeCanvasGroup) {
        // Hiding zeroes the alpha so the next visit fades in from nothing; while shown, the alpha
        // belongs to ApplyMove.
        codeCanvasGroup->SetAlpha(shown ? codeCanvasGroup->GetAlpha() : 0.0F);
    }
    codeCanvas->SetActive(shown);
}

void Codelock::Display(const std::string& text) {
    if (codeText) {
        codeText->SetText(text);
    }
}

void Codelock::JoinTicks() {
    if (Game* game = Game::GetInstance()) {
        game->AddTickable(*this);
    }
}

void Codelock::LeaveTicks() {
    if (Game* game = Game::GetInstance()) {
        game->RemoveTickable(*this);
    }
}

}  // namespace game
