/*
 * Takes a monitor from dark glass to a running minigame and back. A use with the right medium in
 * hand breaks it, draws the next minigame from the registry, puts its picture on the glass and
 * starts the flight of the view. The link in minigame_ steers the rest: while it is set and not
 * completed, the tip and the next use belong to that minigame, otherwise they depend on the
 * player's hands. A completed minigame stays linked until another medium replaces it or a new run
 * clears it.
 */
#include "game/world/ScreenWithMinigame.h"

#include <vector>

#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Outline.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/minigames/MinigameBase.h"
#include "game/minigames/Minigames.h"
#include "game/player/Inventory.h"
#include "game/player/ItemObject.h"
#include "game/player/Player.h"
#include "game/world/ContentParts.h"

namespace game {
namespace {

constexpr const char* kMediumRequired = "Storage medium required";
constexpr const char* kNotSuitable = "This storage medium is not suitable";
constexpr const char* kInsertVideotape = "Insert videotape";
constexpr const char* kInsertFloppy = "Insert floppy";
// The outline appends a stencil mask and a band to the glass's own materials.
constexpr std::size_t kOutlineMaterials = 2;

// Empty hands give -1, which can equal neither medium id, so the comparison in OnInteract needs no
// separate test for them.
int ItemInHands(const Player& player) {
    const ItemRef item = player.GetInventory().GetItemInHands();
    return item ? item->item->id : -1;
}

Minigames* Registry() {
    const Game* game = Game::GetInstance();
    return game != nullptr ? game->GetMinigames() : nullptr;
}

}  // namespace

ScreenWithMinigame::ScreenWithMinigame() = default;

ScreenWithMinigame::~ScreenWithMinigame() {
    if (Game* game = Game::GetInstance()) {
        // The registered callback captures this object, so it has to go before the object does;
        // the key must be the one used in OnStart.
        game->OnPlayerInit.RemoveId(engine::CallbackId::Key(this));
    }
}

void ScreenWithMinigame::DescribeFields(engine::FieldVisitor& fields) {
    TaskObject::DescribeFields(fields);
    fields("screenRenderer", screenRenderer);
    fields("storageMediumType", storageMediumType);
    fields("cameraOnMinigame", cameraOnMinigame);
}

void ScreenWithMinigame::OnCreate() {
    RequirePart(*this, static_cast<bool>(screenRenderer), "ScreenWithMinigame", "screenRenderer");
    RequirePart(*this, static_cast<bool>(cameraOnMinigame), "ScreenWithMinigame", "cameraOnMinigame");
    // Later comparisons count on one of these two ids. With -1 here, for example, empty hands
    // would match in OnInteract and pass for the right medium.
    if (storageMediumType != kFloppy && storageMediumType != kVideotape) {
        const engine::Node& node = GetNode();
        throw engine::ContentError(
            "scenes/" + node.GetSceneName() + ".json",
            node.GetPath() + "/ScreenWithMinigame/storageMediumType",
            "a screen takes a floppy (5) or a videotape (8), not " + std::to_string(storageMediumType));
    }
}

void ScreenWithMinigame::OnStart() {
    extraData = kTag;
    tip = kMediumRequired;
    if (Game* game = Game::GetInstance()) {
        game->OnPlayerInit.AddWithId(engine::CallbackId::Key(this),
                                     [this](Player* player) { OnPlayerInit(player); });
    }
}

void ScreenWithMinigame::OnPlayerInit(Player* player) {
    (void)player;
    // A new run finds every screen empty and dark; the registry resets its minigames itself.
    minigame_ = nullptr;
    // onScreen_ is kept through this, so the next minigame reuses the same copy of the material.
    ShowOffScreen();
}

void ScreenWithMinigame::ChangeTip(const Player& player) {
    // An unfinished minigame goes before whatever is held, just as in OnInteract, so the tip and
    // the effect of a use agree.
    if (minigame_ != nullptr && !minigame_->IsCompleted()) {
        tip = minigame_->GetScreenTip();
        return;
    }
    const int held = ItemInHands(player);
    // Item 6 or empty hands ask for a medium; a videotape (8) at a floppy screen (5) passes this
    // test and is called unsuitable by the next one.
    if (held != kFloppy && held != kVideotape) {
        tip = kMediumRequired;
    } else if (held != storageMediumType) {
        tip = kNotSuitable;
    } else {
        tip = held == kVideotape ? kInsertVideotape : kInsertFloppy;
    }
}

void ScreenWithMinigame::OnHighlight(Player& player, bool enable) {
    TaskObject::OnHighlight(player, enable);
    ChangeTip(player);
}

bool ScreenWithMinigame::OnInteract(Player& player) {
    if (player.IsInMinigame()) {
        return false;
    }
    // Resuming comes before the look at the hands, so a medium the player happens to hold is not
    // spent.
    if (minigame_ != nullptr && !minigame_->IsCompleted()) {
        minigame_->BeginTransitionIn(player, *this);
        return true;
    }
    if (ItemInHands(player) != storageMediumType) {
        return false;
    }
    player.GetInventory().BreakItemInHands();
    LinkMinigame();
    if (minigame_ == nullptr) {
        return false;
    }
    minigame_->BeginTransitionIn(player, *this);
    // The tip still reads "Insert ..." from before the link; this switches it to the minigame's
    // own without waiting for the next highlight.
    ChangeTip(player);
    return true;
}

void ScreenWithMinigame::OnExitMinigame(Player* player) {
    if (player != nullptr) {
        ChangeTip(*player);
    }
}

void ScreenWithMinigame::LinkMinigame() {
    if (minigame_ != nullptr && !minigame_->IsCompleted()) {
        minigame_->Enable();
        return;
    }
    // Only a completed minigame gets this far; it is disabled before the pointer to it is
    // overwritten.
    if (minigame_ != nullptr) {
        minigame_->Disable();
    }
    Minigames* registry = Registry();
    minigame_ = registry != nullptr ? registry->GetMinigame() : nullptr;
    if (minigame_ == nullptr) {
        return;
    }
    // The minigame must not count as completed from here on, or ChangeTip and OnInteract would
    // treat the screen as empty and ask for another medium.
    minigame_->Revoke();
    minigame_->Enable();
    ShowMinigamePicture(*minigame_);
}

void ScreenWithMinigame::ShowMinigamePicture(const MinigameBase& shown) {
    Minigames* registry = Registry();
    const std::shared_ptr<engine::Material> material =
        registry != nullptr ? registry->GetOnScreenMaterial() : nullptr;
    if (!material) {
        return;
    }
    // The registry's material is shared; this screen shows its own minigame's picture through a copy.
    if (!onScreen_) {
        // Made on the first link only; later minigames just change the texture on it.
        onScreen_ = material->Instantiate();
    }
    if (std::shared_ptr<engine::Texture> picture = shown.GetScreenTexture()) {
        onScreen_->SetTexture("_MainTex", picture);
    }
    UpdateMaterial(onScreen_);
}

void ScreenWithMinigame::ShowOffScreen() {
    if (Minigames* registry = Registry()) {
        if (std::shared_ptr<engine::Material> off = registry->GetOffScreenMaterial()) {
            UpdateMaterial(off);
        }
    }
}

// Swaps the last material that belongs to the glass itself. With the outline on, a list of glass,
// mask and band (3) is cut to 1, and that one is replaced. With the outline off, nothing is cut
// and the last entry is already the glass's own.
void ScreenWithMinigame::UpdateMaterial(const std::shared_ptr<engine::Material>& material) {
    if (!screenRenderer) {
        return;
    }
    std::vector<std::shared_ptr<engine::Material>> materials = screenRenderer->GetMaterials();
    const bool outlined = outline && outline->IsActiveAndEnabled();
    if (outlined && materials.size() >= kOutlineMaterials) {
        materials.resize(materials.size() - kOutlineMaterials);
    }
    if (materials.empty()) {
        materials.push_back(material);
    } else {
        materials.back() = material;
    }
    screenRenderer->SetMaterials(std::move(materials));
    // The list just set lacks the outline's two materials; switching the outline off and on makes
    // it append them again. An outline that was off stays off, since its state was read before the
    // swap.
    if (outlined) {
        outline->SetEnabled(false);
        outline->SetEnabled(true);
    }
}

}  // namespace game
