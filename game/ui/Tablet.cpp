/*
 * Slides and fades a paged screen in and out. Show and Hide switch the HUD, the player's input and
 * the raycast blocking at once, then start the evaluator; Tick turns its value into alpha and
 * vertical offset until the run ends. Page changes all pass through ShowPage, which keeps
 * currentPage and currentPageIndex in step. OnCreate must run before the first Tick, since the
 * slide reuses the horizontal offsets saved there.
 */
#include "game/ui/Tablet.h"

#include <functional>
#include <string_view>
#include <utility>

#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/player/PlayerInput.h"
#include "game/ui/GameUI.h"
#include "game/ui/TabletPage.h"

namespace game {

// Defined here, where TabletPage is a complete type; the header only declares it.
Tablet::Tablet() = default;

Tablet::~Tablet() = default;

void Tablet::DescribeFields(engine::FieldVisitor& fields) {
    fields("canvasGroup", canvasGroup);
    fields("pages", pages);
    fields("_transform", _transform);
    fields("openButton", openButton);
}

void Tablet::OnCreate() {
    RegisterInstance();
    if (_transform) {
        rectMin = _transform->GetOffsetMin();
        rectMax = _transform->GetOffsetMax();
    }
    if (canvasGroup) {
        canvasGroup->SetAlpha(0.0F);
        canvasGroup->blocksRaycasts = false;
    }
    // ShowPage disables just the page it replaces, and there is none yet, so every page is turned
    // off here first.
    for (const auto& page : pages) {
        if (page) {
            page->Disable();
        }
    }
    ShowPage(0);
    WireControls();
}

void Tablet::OnStart() {
    if (Game* game = Game::GetInstance()) {
        game->AddTickable(*this);
    }
}

void Tablet::WireControls() {
    const std::vector<std::pair<std::string_view, std::function<void()>>> wiring{
        {"tablet.open", [this] { Show(); }},
        {"tablet.close", [this] { Hide(); }},
        {"tablet.next", [this] { OpenNextPage(); }},
        {"tablet.previous", [this] { OpenPreviousPage(); }},
    };
    std::vector<engine::Button*> buttons;
    GetNode().GetComponentsInChildren<engine::Button>(buttons, true);
    for (engine::Button* button : buttons) {
        // The search goes on after a match, so several buttons may share a control name and each
        // gets the call.
        for (const auto& [name, call] : wiring) {
            if (button->control == name) {
                button->onClick.AddWithId(engine::CallbackId::Key(this), call);
            }
        }
    }
}

void Tablet::Show() {
    // Without a game or a player the tablet still slides in; only the HUD and input steps are
    // skipped.
    Player* player = Game::GetInstance() == nullptr ? nullptr : Game::GetInstance()->GetPlayer();
    if (player != nullptr) {
        if (GameUI* hud = player->GetHud()) {
            hud->Hide();
        }
        if (PlayerInput* input = player->GetInput()) {
            input->Disable();
        }
    }
    if (canvasGroup) {
        canvasGroup->blocksRaycasts = true;
    }
    shown_ = true;
    evaluator.Evaluate(0.0F, 1.0F, TRANSITION_TIMING, 1);
}

void Tablet::Hide() {
    Player* player = Game::GetInstance() == nullptr ? nullptr : Game::GetInstance()->GetPlayer();
    if (player != nullptr) {
        if (GameUI* hud = player->GetHud()) {
            hud->Show();
        }
        if (PlayerInput* input = player->GetInput()) {
            input->Enable();
        }
    }
    if (canvasGroup) {
        canvasGroup->blocksRaycasts = false;
    }
    // Flips as the slide starts, not when it ends, so IsShown is already false during the 0.2 s of
    // fading out.
    shown_ = false;
    evaluator.Evaluate(1.0F, 0.0F, TRANSITION_TIMING, 1);
}

void Tablet::Tick(float deltaTime) {
    if (!evaluator.IsEvaluate()) {
        return;
    }
    evaluator.Update(deltaTime);
    const float value = evaluator.GetValue();
    if (canvasGroup) {
        canvasGroup->SetAlpha(value);
    }
    if (_transform) {
        // Runs from -100 at value 0 through -50 at 0.5 to 0 at 1. Both corners get the same y, so
        // the saved rectMin.y and rectMax.y play no part.
        const float offset = TRANSITION_HEIGHT * -(1.0F - value);
        _transform->SetOffsetMin({rectMin.x, offset});
        _transform->SetOffsetMax({rectMax.x, offset});
    }
}

void Tablet::OpenNextPage() {
    // Stops at the last page without wrapping: with 3 pages and index 2, 3 < 3 fails. The cast
    // keeps the comparison signed.
    if (currentPageIndex + 1 < static_cast<int>(pages.size())) {
        ShowPage(currentPageIndex + 1);
    }
}

void Tablet::OpenPreviousPage() {
    if (currentPageIndex > 0) {
        ShowPage(currentPageIndex - 1);
    }
}

TabletPage* Tablet::GetPage(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= pages.size()) {
        return nullptr;
    }
    return pages[static_cast<std::size_t>(id)].get();
}

void Tablet::ShowOpenButton(bool shown) {
    if (openButton) {
        openButton->SetActive(shown);
    }
}

void Tablet::ShowPage(int index) {
    TabletPage* page = GetPage(index);
    // Returns before anything changes, so a bad index leaves the current page showing.
    if (page == nullptr) {
        return;
    }
    if (currentPage != nullptr) {
        // The old page goes off before the new one comes on; in the other order, showing the
        // current page again would leave it disabled.
        currentPage->Disable();
    }
    currentPage = page;
    currentPageIndex = index;
    currentPage->Enable();
}

}  // namespace game
