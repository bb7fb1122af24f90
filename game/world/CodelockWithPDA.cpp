/*
 * Lets a lock open its shutter once for the required item, and puts lock and shutter into the
 * right state at the start of a run. OnStart saves the light's colour and the display's text, then
 * subscribes to player initialisation. That callback joins the tick list for one tick, in which
 * Settle shows the shutter open or shut. OnInteract is the other way to open it, during play.
 */
#include "game/world/CodelockWithPDA.h"

#include "engine/animation/ClipPlayer.h"
#include "engine/render/Light.h"
#include "engine/render/TextMesh.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/player/Player.h"
#include "game/world/Codelock.h"
#include "game/world/ContentParts.h"
#include "game/world/RunStart.h"

namespace game {

CodelockWithPDA::CodelockWithPDA() = default;

CodelockWithPDA::~CodelockWithPDA() {
    // The subscription's lambda holds `this`, so it must go before the object does; the key
    // matches the one used in OnStart.
    if (Game* game = Game::GetInstance()) {
        game->OnPlayerInit.RemoveId(engine::CallbackId::Key(this));
    }
}

void CodelockWithPDA::DescribeFields(engine::FieldVisitor& fields) {
    TaskObject::DescribeFields(fields);
    fields("successLight", successLight);
    fields("rolletDoor", rolletDoor);
    fields("codeText", codeText);
    fields("openClip", openClip);
    fields("openedClip", openedClip);
    fields("closedClip", closedClip);
    fields("openFromTask", openFromTask);
}

void CodelockWithPDA::OnCreate() {
    RequirePart(*this, static_cast<bool>(rolletDoor), "CodelockWithPDA", "rolletDoor");
}

void CodelockWithPDA::OnStart() {
    extraData = "Codelock";
    tip = "";
    // Saved before anything changes them, so that Settle(false) can undo the green light and
    // "Allowed!" of an earlier run.
    if (successLight) {
        lightColour_ = successLight->color;
    }
    if (codeText) {
        startText_ = codeText->GetText();
    }
    // Out of reach until its task arms it.
    if (!IsArmed()) {
        DisableTrigger();
    }
    if (Game* game = Game::GetInstance()) {
        game->OnPlayerInit.AddWithId(engine::CallbackId::Key(this),
                                     [this](Player* player) { OnPlayerInit(player); });
    }
}

void CodelockWithPDA::OnHighlight(Player& player, bool enable) {
    if (enable) {
        ChangeTip(player);
    }
    TaskObject::OnHighlight(player, enable);
}

void CodelockWithPDA::ChangeTip(const Player& player) {
    tip = IsHoldingRequiredItem(player) ? "Connect a PDA" : "You need a PDA";
}

bool CodelockWithPDA::OnInteract(Player& player) {
    if (!IsHoldingRequiredItem(player)) {
        return false;
    }
    if (successLight) {
        successLight->color = Codelock::kAllowedColour;
    }
    rolletDoor->Play(openClip);
    Sounds::PlayAt(GetNode(), "keypad_ok");
    Sounds::PlayAt(rolletDoor->GetNode(), "shutter_open");
    Display("Allowed!");
    Disable();
    return true;
}

void CodelockWithPDA::Tick(float deltaTime) {
    (void)deltaTime;
    // Leaving first makes this a single tick per player initialisation.
    LeaveTicks();
    // With openFromTask 5, a run starting at task 5 or 7 finds the shutter open and one at 4 finds
    // it shut. The test against 0 keeps -1 from passing the comparison with every start id.
    Settle(openFromTask >= 0 && RunStartTaskId() >= openFromTask);
}

void CodelockWithPDA::OnPlayerInit(Player* player) {
    // Out of reach until the new run's task arms it again.
    Disable();
    if (player != nullptr) {
        if (Game* game = Game::GetInstance()) {
            game->AddTickable(*this);
        }
    }
}

void CodelockWithPDA::Settle(bool open) {
    if (successLight) {
        successLight->color = open ? Codelock::kAllowedColour : lightColour_;
    }
    // No null check is needed, as OnCreate refuses a lock without rolletDoor. Unlike OnInteract,
    // this plays openedClip or closedClip, and no sound.
    rolletDoor->Play(open ? openedClip : closedClip);
    Display(open ? std::string("Allowed!") : startText_);
    if (open) {
        Disable();
        Finish();
    }
}

void CodelockWithPDA::Display(const std::string& text) {
    if (codeText) {
        codeText->SetText(text);
    }
}

void CodelockWithPDA::LeaveTicks() {
    if (Game* game = Game::GetInstance()) {
        game->RemoveTickable(*this);
    }
}

}  // namespace game
