/*
 * Edits the phone settings kept in the world's preferences. No copy is held between calls: a
 * handler that changes a setting loads the stored set, alters one field and passes the whole to
 * Change, which stores and saves it, applies it to the frame rate and the touch layout, and
 * updates the labels. Refresh goes the other way, from the stored set to the sliders and labels.
 * Controls are wired once but refreshed on each activation.
 */
#include "game/ui/PhoneOptionsUI.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/platform/Preferences.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/core/Game.h"
#include "game/core/Language.h"
#include "game/core/PhoneSettings.h"
#include "game/player/Player.h"
#include "game/player/TouchLayout.h"
#include "game/ui/OptionsUI.h"

namespace game {
namespace {

void SetText(const engine::ComponentRef<engine::Text>& label, const std::string& text) {
    if (label) {
        label->SetText(text);
    }
}

// One decimal, as "0.3".
std::string Tenths(float value) {
    // Rounds to whole tenths before splitting, so a carry reaches the units: 1.96 gives 20 tenths
    // and reads "2.0", while 0.3 gives 3 and reads "0.3".
    const long tenths = std::lround(value * 10.0F);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

void PhoneOptionsUI::DescribeFields(engine::FieldVisitor& fields) {
    fields("sizeSlider", sizeSlider);
    fields("sizeValue", sizeValue);
    fields("opacitySlider", opacitySlider);
    fields("opacityValue", opacityValue);
    fields("leftHandedButton", leftHandedButton);
    fields("leftHandedValue", leftHandedValue);
    fields("safeAreaSlider", safeAreaSlider);
    fields("safeAreaValue", safeAreaValue);
    fields("frameCapButton", frameCapButton);
    fields("frameCapValue", frameCapValue);
    fields("backButton", backButton);
}

void PhoneOptionsUI::OnCreate() {
    Wire();
}

void PhoneOptionsUI::OnActivate() {
    Refresh();
}

void PhoneOptionsUI::Wire() {
    if (wired_) {
        return;
    }
    wired_ = true;
    const auto key = engine::CallbackId::Key(this);
    if (sizeSlider) {
        sizeSlider->onValueChanged.AddWithId(key, [this](float) { OnSizeUpdate(); });
    }
    if (opacitySlider) {
        opacitySlider->onValueChanged.AddWithId(key, [this](float) { OnOpacityUpdate(); });
    }
    if (safeAreaSlider) {
        safeAreaSlider->onValueChanged.AddWithId(key, [this](float) { OnSafeAreaUpdate(); });
    }
    if (leftHandedButton) {
        leftHandedButton->onClick.AddWithId(key, [this] { OnLeftHandedToggle(); });
    }
    if (frameCapButton) {
        frameCapButton->onClick.AddWithId(key, [this] { OnFrameCapCycle(); });
    }
    if (backButton) {
        backButton->onClick.AddWithId(key, [this] { OnBack(); });
    }
}

// Read afresh on each call, so a change made elsewhere is not overwritten by an old copy when a
// single field is altered.
PhoneSettings PhoneOptionsUI::Stored() const {
    return PhoneSettings::Load(GetWorld().GetPreferences());
}

void PhoneOptionsUI::Refresh() {
    const PhoneSettings settings = Stored();
    if (sizeSlider) {
        // Set silently, since a notification would run the handler and save again just from
        // showing the page.
        sizeSlider->SetValueWithoutNotify(static_cast<float>(settings.size));
    }
    if (opacitySlider) {
        opacitySlider->SetValueWithoutNotify(settings.opacity);
    }
    if (safeAreaSlider) {
        safeAreaSlider->SetValueWithoutNotify(settings.safeAreaCm);
    }
    Show(settings);
}

void PhoneOptionsUI::Show(const PhoneSettings& settings) {
    // The clamp keeps the index inside the three keys even if the stored size is out of range.
    SetText(sizeValue, Language::GetTranslation(kSizeKeys[std::clamp(settings.size, 0, 2)]));
    SetText(opacityValue, std::to_string(std::lround(settings.opacity * 100.0F)) + " %");
    SetText(leftHandedValue,
            Language::GetTranslation(settings.leftHanded ? OptionsUI::kOnKey : OptionsUI::kOffKey));
    SetText(safeAreaValue, Tenths(settings.safeAreaCm) + " " + Language::GetTranslation(kCentimetreKey));
    SetText(frameCapValue,
            settings.frameCap > 0 ? std::to_string(settings.frameCap) : Language::GetTranslation(kNoCapKey));
}

// Stores into the preferences before saving them, so that the save includes the change. The touch
// layout is looked up on each call under the player's node; without a game, player or layout the
// settings are still kept and the frame rate still set.
void PhoneOptionsUI::Change(const PhoneSettings& settings) {
    engine::Preferences& prefs = GetWorld().GetPreferences();
    settings.Store(prefs);
    prefs.Save();
    Game::ApplyFramerate(settings.TargetFrameRate());
    const Game* game = Game::GetInstance();
    if (const Player* player = game != nullptr ? game->GetPlayer() : nullptr) {
        if (auto* layout = player->GetNode().GetComponentInChildren<TouchLayout>(true)) {
            layout->Apply(settings);
        }
    }
    Show(settings);
}

void PhoneOptionsUI::OnSizeUpdate() {
    if (sizeSlider) {
        PhoneSettings settings = Stored();
        // Rounds to the nearest step: a slider at 1.4 stores 1, at 1.6 stores 2. The slider itself
        // is not moved to the step here.
        settings.size = std::clamp(static_cast<int>(std::lround(sizeSlider->GetValue())), 0, 2);
        Change(settings);
    }
}

void PhoneOptionsUI::OnOpacityUpdate() {
    if (opacitySlider) {
        PhoneSettings settings = Stored();
        settings.opacity = std::clamp(opacitySlider->GetValue(), PhoneSettings::kMinOpacity, 1.0F);
        Change(settings);
    }
}

void PhoneOptionsUI::OnLeftHandedToggle() {
    PhoneSettings settings = Stored();
    settings.leftHanded = !settings.leftHanded;
    Change(settings);
}

void PhoneOptionsUI::OnSafeAreaUpdate() {
    if (safeAreaSlider) {
        PhoneSettings settings = Stored();
        settings.safeAreaCm = std::clamp(safeAreaSlider->GetValue(), 0.0F, PhoneSettings::kMostSafeArea);
        Change(settings);
    }
}

void PhoneOptionsUI::OnFrameCapCycle() {
    PhoneSettings settings = Stored();
    settings.frameCap = PhoneSettings::NextFrameCap(settings.frameCap);
    Change(settings);
}

void PhoneOptionsUI::OnBack() {
    // Hiding the node is enough, as each change was already saved when it was made.
    GetNode().SetActive(false);
}

}  // namespace game
