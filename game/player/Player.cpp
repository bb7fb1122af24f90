/*
 * Joins the player's parts: input clicks become inventory, interaction and screen actions, and
 * their results go out as events and trace lines. Init prepares the parts and then subscribes to
 * the input. After that Tick runs the input, HUD, stamina, inventory and linked minigame, while
 * OnPhysicsStep sets the monster noise and finds what the view points at. The aim result,
 * lastInteractable_, is what a later interact click acts on. subscribed_ is the shared gate: a
 * linked minigame turns it off, and the click handlers that test it then do nothing.
 */
#include "game/player/Player.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Smoothing.h"
#include "engine/core/Trace.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/CameraRig.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/core/Game.h"
#include "game/minigames/MinigameBase.h"
#include "game/monster/Monster.h"
#include "game/monster/MonsterState.h"
#include "game/player/Hands.h"
#include "game/player/Inventory.h"
#include "game/player/ItemObject.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInput.h"
#include "game/player/Stamina.h"
#include "game/rendering/Postprocessing.h"
#include "game/ui/GameUI.h"
#include "game/ui/InteractionWindow.h"
#include "game/ui/TaskWindow.h"
#include "game/ui/UI.h"
#include "game/world/Codelock.h"
#include "game/world/IInteractable.h"

namespace game {
namespace {

constexpr float kNearNoise = 0.1F;
constexpr float kNoiseFullWithin = 2.0F;
// The noise falls in a straight line over this distance, counted from kNoiseFullWithin, so it
// reaches zero at 22.
constexpr float kNoiseFadeLength = 20.0F;
// A frame's run time is a sum of steps; the trace's half seconds allow for its rounding.
constexpr double kTimeTolerance = 1.0e-6;
// Rotation about x and z frozen: an item that lands upright.
constexpr int kUpright = engine::RigidBody::kFreezeRotationX | engine::RigidBody::kFreezeRotationZ;
// The bound, in either direction, of the random torque impulse given to a dropped item that may
// tumble.
constexpr float kSpin = 5.0F;

// To `places` decimals, as the nearest double to the decimal, so that the trace prints it short.
double Rounded(double value, int places) {
    // For 3 places, 1.23456 becomes 1234.56, rounds to 1235 and comes back as 1.235.
    const double scale = std::pow(10.0, places);
    return std::round(value * scale) / scale;
}

}  // namespace

Player::Player() = default;
Player::~Player() = default;

const char* Player::StateName(PlayerState state) {
    switch (state) {
        case PlayerState::Idle:
            return "Idle";
        case PlayerState::Crouch:
            return "Crouch";
        case PlayerState::Walk:
            return "Walk";
        case PlayerState::Sprint:
            return "Sprint";
    }
    // Reached by a value the switch does not list; the trace then still gets a valid name.
    return "Idle";
}

float Player::NoiseForDistance(float distance) {
    // At distance 2 the factor is 1 and the result 0.1; at 12 it is -10 / 20 + 1 = 0.5, giving
    // 0.05; at 22 it is 0. The clamp holds nearer and farther distances to these ends.
    return std::clamp(((distance - kNoiseFullWithin) / -kNoiseFadeLength + 1.0F) * kNearNoise, 0.0F,
                      kNearNoise);
}

void Player::DescribeFields(engine::FieldVisitor& fields) {
    fields("controller", controller);
    fields("inventory", inventory);
    fields("hands", hands);
    fields("taskWindow", taskWindow);
    fields("cameraRoot", cameraRoot);
    fields("mainCamera", mainCamera);
    fields("impulse", impulse);
    fields("gameUI", gameUI);
    fields("interactionWindow", interactionWindow);
}

void Player::Init() {
    postprocessing_ = Postprocessing::GetInstance();
    layerMask_ = engine::LayerMask::FromNames(GetWorld(), {"Interactable", "Items", "Default"});
    const Game* game = Game::GetInstance();
    monster_ = game != nullptr ? game->GetMonster() : nullptr;
    if (cameraRoot) {
        cameraRootPosition_ = cameraRoot->GetLocalPosition();
    }
    // Clearing tells the hands to hold nothing, which starts a slide, so it comes before
    // hands->Init sets their resting state.
    GetInventory().Clear();
    if (controller) {
        controller->Init();
    }
    stamina_ = GetNode().GetComponent<Stamina>();
    // Has to be looked up and initialised before Subscribe, which restores it.
    if (stamina_ != nullptr) {
        stamina_->Init(*this);
    }
    if (hands) {
        hands->Init();
    }
    // Opens OnPhysicsStep, which does nothing until the references above are in place.
    initialised_ = true;
    traceStarted_ = false;
    Subscribe();
    ApplyPlayFieldOfView();
}

PlayerInput* Player::GetInput() const {
    return GetNode().GetComponent<PlayerInput>();
}

GameUI* Player::GetHud() const {
    return gameUI ? gameUI->GetComponent<GameUI>() : nullptr;
}

void Player::Subscribe() {
    // The flag keeps a second call from adding the handlers twice. The steps below the block run
    // on each call, so subscribing again after a minigame also restores the stamina.
    if (PlayerInput* input = GetInput(); input != nullptr && !subscribed_) {
        input->OnEscapeClick.Add(this, &Player::OnEscapeClick);
        input->OnHintKeyClick.Add(this, &Player::OnHintClick);
        input->OnUseItemClick.Add(this, &Player::OnUseItem);
        input->OnInteractClick.Add(this, &Player::OnInteractClick);
        input->OnSlotClick.Add(this, &Player::OnSlotKeyboardClick);
        input->OnSlotDropClick.Add(this, &Player::DropItem);
    }
    if (stamina_ != nullptr) {
        stamina_->Restore();
    }
    if (controller) {
        controller->Subscribe();
    }
    subscribed_ = true;
}

void Player::Unsubscribe() {
    if (PlayerInput* input = GetInput(); input != nullptr && subscribed_) {
        input->OnEscapeClick.Remove(this, &Player::OnEscapeClick);
        input->OnHintKeyClick.Remove(this, &Player::OnHintClick);
        input->OnUseItemClick.Remove(this, &Player::OnUseItem);
        input->OnInteractClick.Remove(this, &Player::OnInteractClick);
        input->OnSlotClick.Remove(this, &Player::OnSlotKeyboardClick);
        input->OnSlotDropClick.Remove(this, &Player::DropItem);
    }
    if (controller) {
        controller->Unsubscribe();
    }
    // Cleared even when there is no input component, because the handlers test this flag
    // themselves.
    subscribed_ = false;
}

void Player::Revoke() {
    if (cameraRoot) {
        cameraRoot->SetLocalPosition({0.0F, kStandingCameraHeight, 0.0F});
    }
    // The scream left the view at the monster's face, turned to it; a player revived crouched keeps
    // the crouched eye.
    if (controller) {
        controller->RestoreCameraTarget();
    }
    if (PlayerInput* input = GetInput()) {
        input->Enable();
    }
    if (GameUI* hud = GetHud()) {
        hud->Show();
    }
    if (hands) {
        // Hide leaves the wanted index in place, so this raises the item carried before; with none
        // wanted nothing is raised.
        hands->Show();
    }
    Subscribe();
}

void Player::LinkMinigame(MinigameBase* minigame) {
    // A null pointer means the minigame has ended and gives the controls back. While one is
    // linked, Tick still advances it, along with the inventory and stamina, but Aim stops
    // refreshing the tip of the current target.
    if (minigame != nullptr) {
        Unsubscribe();
    } else {
        Subscribe();
    }
    linkedMinigame_ = minigame;
}

void Player::UnlinkScreens() {
    // The minigame takes precedence: the code lock is asked to close when no minigame is linked.
    // Neither pointer is cleared here.
    if (linkedMinigame_ != nullptr) {
        linkedMinigame_->ForceExit(true);
    } else if (linkedCodelock_ != nullptr) {
        linkedCodelock_->ForceExit();
    }
}

void Player::SetTransform(const engine::Node& spawn) {
    GetNode().SetWorldPose(spawn.GetWorldPosition(), spawn.GetWorldRotation());
}

void Player::Tick(float deltaTime) {
    if (PlayerInput* input = GetInput()) {
        input->Tick(deltaTime);
    }
    if (GameUI* hud = GetHud()) {
        hud->Tick(deltaTime);
    }
    if (stamina_ != nullptr) {
        stamina_->Tick(deltaTime);
    }
    // This can call back into DropItem, when a slot has been held long enough.
    GetInventory().Tick(deltaTime);
    if (linkedMinigame_ != nullptr) {
        linkedMinigame_->Tick(deltaTime);
    }
    // Comes last, so that the line shows the slots as this frame's inventory tick left them.
    EmitTraceLine();
}

void Player::OnPhysicsStep(float dt) {
    (void)dt;
    const Game* game = Game::GetInstance();
    // Once the player is caught, this class stops updating the noise and the aim, so both keep
    // their last values.
    if (!initialised_ || (game != nullptr && game->GetState() == Game::kCaught)) {
        return;
    }
    UpdateMonsterNoise();
    Aim();
}

void Player::UpdateMonsterNoise() {
    if (postprocessing_ == nullptr) {
        return;
    }
    // Stays zero for a missing, disabled or stunned monster and is still written below, so that
    // noise from an earlier step does not linger.
    float amount = 0.0F;
    if (monster_ != nullptr && monster_->IsEnabled() && monster_->GetState() != MonsterState::Stunned) {
        amount = NoiseForDistance(glm::length(monster_->GetPosition() - GetPosition()));
    }
    postprocessing_->SetStaticNoiseAmount(amount);
    // The picture also splits at its edges as he comes, with the noise.
    postprocessing_->SetChromaticAberrationAmount(amount * kAberrationPerNoise);
}

void Player::Aim() {
    // While a minigame holds the view the tip window is hidden with the HUD: its text waits until the
    // view is back (a tip is a fresh string, and a steady frame at a screen allocates nothing).
    if (lastInteractable_ != nullptr && linkedMinigame_ == nullptr) {
        // Asked for on each step, because the text can change while the view rests on the same
        // target.
        ShowTip(lastInteractable_->Tip());
    }
    const engine::Node* camera = GetCameraTransform();
    // Default is in the mask, so a plain object on that layer can be the hit and hide an
    // interactable behind it. Trigger colliders count as hits too.
    const auto hit =
        GetWorld().GetPhysics().Raycast(camera->GetWorldPosition(), camera->Forward(), kInteractionDistance,
                                        layerMask_, engine::QueryTriggers::Collide);
    // A collider tagged for interaction without anything to interact with counts as nothing.
    IInteractable* found =
        hit && hit->node->CompareTag("Interactable") ? hit->node->GetComponent<IInteractable>() : nullptr;
    if (found == nullptr) {
        if (lastInteractable_ != nullptr) {
            LeaveAim();
        }
        return;
    }
    // The collider is compared, not the interactable: moving between two colliders of one object
    // switches its highlight off and on again.
    if (hit->collider == lastRaycastCollider_) {
        return;
    }
    // The old target loses its highlight before the new one gains it, so the two are not lit
    // together.
    if (lastInteractable_ != nullptr) {
        lastInteractable_->OnHighlight(*this, false);
    }
    lastRaycastCollider_ = hit->collider;
    // Raised when the aim arrives from nothing; passing straight from one target to the next
    // changes the highlight and tip alone.
    if (lastInteractable_ == nullptr) {
        OnLastInteractableUpdate.Invoke(found);
    }
    lastInteractable_ = found;
    found->OnHighlight(*this, true);
    ShowTip(found->Tip());
}

void Player::LeaveAim() {
    OnLastInteractableUpdate.Invoke(nullptr);
    lastRaycastCollider_ = nullptr;
    HideTip();
    // The aim is cleared before the old target hears of it, so a call back into the player from
    // OnHighlight finds no current target. The caller must make sure there is one, since the
    // pointer is used without a test.
    IInteractable* previous = lastInteractable_;
    lastInteractable_ = nullptr;
    previous->OnHighlight(*this, false);
}

void Player::ShowTip(std::string_view text) {
    // Read every step: the same text again keeps the string as it is.
    if (tip_.text != text) {
        tip_.text.assign(text);
    }
    tip_.shown = true;
    if (interactionWindow) {
        interactionWindow->SetText(tip_.text);
    }
}

void Player::HideTip() {
    tip_.text.clear();
    tip_.shown = false;
    if (interactionWindow) {
        interactionWindow->HideText();
    }
}

void Player::OnTriggerEnter(const engine::ContactInfo& contact) {
    if (contact.other != nullptr && contact.other->CompareTag("TaskZone")) {
        OnTaskZoneEntered(*contact.other);
    }
}

void Player::OnEscapeClick() {
    if (!subscribed_) {
        return;
    }
    if (UI* ui = UI::GetInstance()) {
        ui->ShowPause();
    }
}

void Player::OnInteractClick() {
    if (!subscribed_) {
        return;
    }
    IInteractable* target = lastInteractable_;
    // With nothing aimed at, the interact click uses the item in hands. A target that was already
    // interacted with swallows the click instead.
    if (target == nullptr) {
        OnUseItem();
        return;
    }
    if (target->IsInteracted()) {
        return;
    }
    if (target->OnInteract(*this)) {
        OnInteractionSuccess(*target);
    }
}

void Player::OnUseItem() {
    if (!subscribed_) {
        return;
    }
    // Held by value, so the record outlives the slot when BreakItemInHands empties it.
    const ItemRef item = GetInventory().GetItemInHands();
    if (!item) {
        return;
    }
    // The type is cast from a content number; a value outside these cases matches nothing and
    // leaves the item in hands.
    switch (item->item->GetConsumeType()) {
        case ConsumeType::None:
            return;
        case ConsumeType::StunItem:
            // Game decides whether the stun is possible now, and frees the slot itself.
            if (Game* game = Game::GetInstance()) {
                game->OnStunBatonUsedNotify();
            }
            return;
        // The item is used up even when the player has no stamina component.
        case ConsumeType::Soda:
            if (stamina_ != nullptr) {
                stamina_->Restore();
            }
            GetInventory().BreakItemInHands();
            return;
    }
}

void Player::OnSlotKeyboardClick(int slot) {
    if (!subscribed_) {
        return;
    }
    GetInventory().ChangeSlot(slot);
    if (lastInteractable_ != nullptr) {
        // Repeated after the change, when the inventory already reports the new item in hands.
        lastInteractable_->OnHighlight(*this, true);
    }
    // ChangeSlot sends this itself when the slot changes, so listeners then hear it twice;
    // choosing the slot already in hands sends it once, from here.
    OnSlotChangeNotify(slot);
}

void Player::DropItem() {
    // Inventory::Tick calls this directly after a long hold, so removing the input handler would
    // not be enough to stop drops during a minigame.
    if (!subscribed_) {
        return;
    }
    engine::RigidBody* body = GetInventory().DropItem();
    // Null means that nothing was dropped, or that the dropped copy has no rigid body to throw.
    if (body == nullptr) {
        return;
    }
    // An exact match: a body with other constraints, even these two and one more, takes the
    // tumbling branch. An upright one keeps just its heading.
    if (body->GetConstraints() == kUpright) {
        const glm::vec3 degrees = engine::EulerDegrees(body->GetRotation());
        body->SetRotation(engine::FromEulerDegrees({0.0F, degrees.y, 0.0F}));
    } else {
        // One random number drives both axes with opposite signs: a spin of 3 gives the torque
        // (-3, 0, 3).
        const float spin = GetWorld().GetRandom().Range(-kSpin, kSpin);
        body->AddTorque(glm::vec3(-1.0F, 0.0F, 1.0F) * spin, engine::ForceMode::Impulse);
    }
    const engine::Node& from = hands ? hands->GetNode() : *GetCameraTransform();
    const float moving = controller ? glm::length(controller->GetInput().moveAmount) : 0.0F;
    // Movement strengthens the throw. With a level view, a standing player gives 1 up and 2 ahead;
    // a moveAmount of length 1 makes the factor 1.5, so 1.5 up and 3 ahead.
    body->AddForce((glm::vec3(0.0F, 1.0F, 0.0F) + 2.0F * from.Forward()) * (1.0F + 0.5F * moving),
                   engine::ForceMode::Impulse);
    OnItemOnHandsUpdate.Invoke(nullptr);
}

void Player::OnSlotChangeNotify(int slot) {
    (void)slot;
    // The item is read from the inventory rather than by slot number, because choosing an empty
    // slot leaves empty hands and must send null.
    const ItemRef item = GetInventory().GetItemInHands();
    OnItemOnHandsUpdate.Invoke(item ? item->item : nullptr);
}

void Player::OnInteractionSuccess(IInteractable& interactable) {
    // Traced before the event, so that lines written by listeners come after their cause.
    GetWorld().GetTrace().Emit("interact", {{"tag", interactable.ExtraData()}});
    OnInteraction.Invoke(&interactable);
}

void Player::OnItemPickupSuccess(const ItemObject& item) {
    GetWorld().GetTrace().Emit("pickup", {{"item", item.id}});
    OnItemPickup.Invoke(&item);
    // Sent from here because Inventory::PickupItem does not notify the player of the slot change.
    OnItemOnHandsUpdate.Invoke(&item);
}

void Player::OnTaskZoneEntered(engine::Node& zone) {
    OnTaskZoneEnter.Invoke(&zone);
}

Inventory& Player::GetInventory() const {
    // Callers use the reference without a test, so a player without an inventory fails here,
    // already in Init.
    if (!inventory) {
        throw std::logic_error("the player template has no inventory");
    }
    return *inventory;
}

engine::Node* Player::GetCameraTransform() const {
    // Falls back from the main camera to the impulse rig's node, the camera root and at last the
    // player's own node. The result is therefore never null, which Aim and DropItem rely on.
    if (mainCamera) {
        return mainCamera.get();
    }
    if (impulse) {
        return &impulse->GetNode();
    }
    return cameraRoot ? cameraRoot.get() : &GetNode();
}

glm::vec3 Player::GetPosition() const {
    return GetNode().GetWorldPosition();
}

void Player::SetPosition(const glm::vec3& position) {
    GetNode().SetWorldPosition(position);
}

void Player::SetRotation(const glm::quat& rotation) {
    GetNode().SetWorldRotation(rotation);
}

void Player::SetTaskText(const std::string& text) {
    if (taskWindow) {
        taskWindow->SetText(text);
    }
}

void Player::SetFOV(float amount) {
    engine::CameraRig* camera = controller ? controller->GetCamera() : nullptr;
    if (camera == nullptr) {
        camera = impulse.get();
    }
    if (camera != nullptr) {
        camera->SetFieldOfView(amount);
    }
}

void Player::ApplyPlayFieldOfView() {
    // While the controls are off the current field of view is left alone.
    if (controller && !controller->IsControlsEnabled()) {
        return;
    }
    const Data* data = Data::GetInstance();
    SetFOV(data != nullptr ? data->GetFieldOfView() : Data::kDefaultFieldOfView);
}

void Player::Shake(float power, float time) {
    const Data* data = Data::GetInstance();
    const float scale = data != nullptr ? data->GetCameraShakeScale() : 1.0F;
    // A scale of zero turns shaking off altogether; with 0.5, a power of 2 becomes 1. Without Data
    // the full power is used.
    if (impulse && scale > 0.0F) {
        impulse->SetImpulseDuration(time);
        impulse->GenerateImpulse(power * scale);
    }
}

void Player::OnHintClick() {
    if (UI* ui = UI::GetInstance()) {
        ui->ShowHint();
    }
}

// The next time is counted from the planned one, so late frames do not add up. With a half-second
// interval, a line due at 10.7 and written at 10.71 puts the next at 11.2; if the following frame
// comes at 15, 11.7 has passed and the next is due at 15.5.
void Player::EmitTraceLine() {
    const Game* game = Game::GetInstance();
    engine::World& world = GetWorld();
    if (!world.GetTrace().IsEnabled() || game == nullptr || game->GetState() != Game::kPlaying ||
        world.GetTimeScale() <= 0.0F) {
        return;
    }
    const double now = world.GetTimes().realTime;
    if (traceStarted_ && now + kTimeTolerance < nextTraceAt_) {
        return;
    }
    // Half seconds from the first line on; after a pause the count starts again.
    nextTraceAt_ = traceStarted_ && nextTraceAt_ + kTraceInterval > now ? nextTraceAt_ + kTraceInterval
                                                                        : now + kTraceInterval;
    traceStarted_ = true;
    const glm::vec3 at = GetPosition();
    const Inventory& bag = GetInventory();
    std::vector<int> slots;
    slots.reserve(bag.GetSlots().size());
    for (const ItemRef& slot : bag.GetSlots()) {
        // An empty slot is written as -1, so that positions in the list still match slot numbers.
        slots.push_back(slot ? slot->item->id : -1);
    }
    world.GetTrace().Emit("player",
                          {{"pos", {Rounded(at.x, 3), Rounded(at.y, 3), Rounded(at.z, 3)}},
                           {"yaw", Rounded(engine::EulerDegrees(GetNode().GetWorldRotation()).y, 2)},
                           {"pitch", Rounded(controller ? controller->GetPitch() : 0.0F, 2)},
                           {"state", StateName(state_)},
                           {"stamina", Rounded(stamina_ != nullptr ? stamina_->GetCurrent() : 0.0F, 2)},
                           {"slots", slots},
                           {"hands", bag.CurrentSlot()}});
}

}  // namespace game
