/*
 * Keeps the player's settings as fields backed by the world's preferences, and turns the state of
 * play into a save string and back into checked fields. Creation loads every setting once; after
 * that each Update method changes its field and sets the matching preference. Only Save asks the
 * preferences to save themselves, and SavePlayerData calls it right after setting the new save
 * string. BuildSaveString and ParseSave share one text format, so a change to either has to be
 * matched in the other.
 */
#include "game/core/Data.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Smoothing.h"
#include "engine/core/Trace.h"
#include "engine/platform/AppServices.h"
#include "engine/platform/DataFiles.h"
#include "engine/platform/Preferences.h"
#include "engine/scene/World.h"
#include "game/base/TextFormat.h"
#include "game/core/Game.h"
#include "game/core/Sounds.h"
#include "game/core/StoredSetting.h"
#include "game/player/Inventory.h"
#include "game/player/Player.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"
#include "game/world/DroppedItem.h"

namespace game {

using Settings = Data::Constants::Settings;
using Options = Data::Constants::Options;
using Captions = Data::Constants::Captions;
using Display = Data::Constants::Display;

void Data::OnCreate() {
    // The instance is registered before the load, so it is already in place when LoadSettings
    // calls out to Game::Vibration::Init.
    RegisterInstance();
    LoadSettings();
}

void Data::OnStart() {
    // Loading raises no volume events, so the loaded volumes are handed over here once; without a
    // Sounds instance there is nothing to set.
    if (Sounds* sounds = Sounds::GetInstance()) {
        sounds->UpdateSoundsVolume(soundVolume_);
        sounds->UpdateMusicVolume(musicVolume_);
    }
}

engine::Preferences& Data::Prefs() const {
    return GetWorld().GetPreferences();
}

void Data::LoadSettings() {
    const engine::Preferences& prefs = Prefs();
    language_ = prefs.GetString(Settings::LANGUAGE, "");
    // The system's language fills the field only. Nothing is stored, so the next load with an
    // empty setting asks the system again.
    if (language_.empty()) {
        language_ = FindSystemLanguage();
    }
    difficulty_ = prefs.GetInt(Settings::DIFFICULTY, 1);
    // Only 1 reads as on here; a stored 2 or -1 loads as off, without a warning.
    soundsEnabled_ = prefs.GetInt(Settings::SOUNDS_ENABLED, 1) == 1;
    vibrationEnabled_ = prefs.GetInt(Settings::VIBRATION_ENABLED, 1) == 1;
    soundVolume_ = prefs.GetFloat(Settings::SOUND_VOLUME_VALUE, 1.0F);
    musicVolume_ = prefs.GetFloat(Settings::MUSIC_VOLUME_VALUE, 1.0F);
    cameraSensetivity_ = prefs.GetFloat(Settings::CAMERA_SENSETIVITY_VALUE, 1.0F);
    // The stored switch holds from the start, not only once the player touches it.
    Game::Vibration::Init(vibrationEnabled_);
    LoadOptions();
    LoadCaptions();
    LoadDisplay();
    // Set last, once every group of settings has been read.
    loaded_ = true;
}

void Data::LoadOptions() {
    const engine::Preferences& prefs = Prefs();
    fieldOfView_ =
        RangedFloat(prefs, Options::FIELD_OF_VIEW, kDefaultFieldOfView, kMinFieldOfView, kMaxFieldOfView);
    headBobScale_ = RangedFloat(prefs, Options::HEAD_BOB_SCALE, 1.0F, 0.0F, 1.0F);
    cameraShakeScale_ = RangedFloat(prefs, Options::CAMERA_SHAKE_SCALE, 1.0F, 0.0F, 1.0F);
    lookInverted_ = StoredSwitch(prefs, Options::INVERT_LOOK, false);
    postQuality_ = prefs.GetInt(Constants::Look::POST_QUALITY, kDefaultPostQuality);
    // A stored 3 is replaced by the default in the field, while the preference keeps its 3.
    if (postQuality_ < 0 || postQuality_ > 2) {
        NS_LOG_WARN("preferences: '", Constants::Look::POST_QUALITY, "' is ", postQuality_,
                    ", not 0, 1 or 2; using ", kDefaultPostQuality);
        postQuality_ = kDefaultPostQuality;
    }
    controls_.Load(prefs);
}

void Data::LoadCaptions() {
    const engine::Preferences& prefs = Prefs();
    captionSize_ = RangedInt(prefs, Captions::SIZE, kMediumCaptions, kSmallCaptions, kLargeCaptions);
    captionPlate_ = StoredSwitch(prefs, Captions::PLATE, true);
    soundCaptions_ = StoredSwitch(prefs, Captions::SOUNDS, false);
}

void Data::LoadDisplay() {
    const engine::Preferences& prefs = Prefs();
    flashingReduced_ = StoredSwitch(prefs, Display::REDUCE_FLASHING, false);
    brightness_ = RangedFloat(prefs, Display::BRIGHTNESS, kDefaultBrightness, kMinBrightness, kMaxBrightness);
    flashingAsked_ = StoredSwitch(prefs, Display::FLASHING_ASKED, false);
}

Tasks* Data::InitTasks() {
    // Taken afresh on each call, so the pointer becomes null, and null is returned, when there is
    // no Tasks instance.
    tasks_ = Tasks::GetInstance();
    if (tasks_ != nullptr) {
        tasks_->Init(*this);
    }
    return tasks_;
}

bool Data::UpdateLanguage(const std::string& value) {
    // Choosing the current language again stores nothing, and false tells the caller that nothing
    // changed.
    if (value == language_) {
        return false;
    }
    language_ = value;
    Prefs().SetString(Settings::LANGUAGE, value);
    return true;
}

int Data::UpdateDifficulty(int value) {
    difficulty_ = value;
    Prefs().SetInt(Settings::DIFFICULTY, value);
    return value;
}

bool Data::UpdateSoundsEnabled(bool value) {
    // Listeners run before the field and the preference change, so they have to use the value they
    // are passed: soundsEnabled_ still holds the old one. The two volume updates below keep the
    // same order.
    OnSoundSwitch.Invoke(value);
    soundsEnabled_ = value;
    Prefs().SetInt(Settings::SOUNDS_ENABLED, value ? 1 : 0);
    return value;
}

bool Data::UpdateVibrationEnabled(bool value) {
    vibrationEnabled_ = value;
    Game::Vibration::Init(value);
    Prefs().SetInt(Settings::VIBRATION_ENABLED, value ? 1 : 0);
    return value;
}

float Data::UpdateSoundVolume(float value) {
    OnSoundsVolumeChange.Invoke(value);
    soundVolume_ = value;
    Prefs().SetFloat(Settings::SOUND_VOLUME_VALUE, value);
    return value;
}

float Data::UpdateMusicVolume(float value) {
    OnMusicVolumeChange.Invoke(value);
    musicVolume_ = value;
    Prefs().SetFloat(Settings::MUSIC_VOLUME_VALUE, value);
    return value;
}

float Data::UpdateSensetivity(float value) {
    cameraSensetivity_ = value;
    Prefs().SetFloat(Settings::CAMERA_SENSETIVITY_VALUE, value);
    return value;
}

float Data::UpdateFieldOfView(float value) {
    // std::clamp lets a NaN through, because every comparison with it is false, so a value that is
    // not finite is swapped for the default first. Infinity takes the default as well, not the
    // nearest limit. The caller gets back the value actually kept.
    fieldOfView_ =
        std::clamp(std::isfinite(value) ? value : kDefaultFieldOfView, kMinFieldOfView, kMaxFieldOfView);
    Prefs().SetFloat(Options::FIELD_OF_VIEW, fieldOfView_);
    return fieldOfView_;
}

float Data::UpdateHeadBobScale(float value) {
    // For example 1.5 becomes 1, -0.2 becomes 0 and NaN becomes 1.
    headBobScale_ = std::clamp(std::isfinite(value) ? value : 1.0F, 0.0F, 1.0F);
    Prefs().SetFloat(Options::HEAD_BOB_SCALE, headBobScale_);
    return headBobScale_;
}

float Data::UpdateCameraShakeScale(float value) {
    cameraShakeScale_ = std::clamp(std::isfinite(value) ? value : 1.0F, 0.0F, 1.0F);
    Prefs().SetFloat(Options::CAMERA_SHAKE_SCALE, cameraShakeScale_);
    return cameraShakeScale_;
}

bool Data::UpdateLookInverted(bool value) {
    lookInverted_ = value;
    Prefs().SetInt(Options::INVERT_LOOK, value ? 1 : 0);
    return value;
}

int Data::UpdateCaptionSize(int value) {
    captionSize_ = std::clamp(value, kSmallCaptions, kLargeCaptions);
    Prefs().SetInt(Captions::SIZE, captionSize_);
    return captionSize_;
}

bool Data::UpdateCaptionPlate(bool value) {
    captionPlate_ = value;
    Prefs().SetInt(Captions::PLATE, value ? 1 : 0);
    return value;
}

bool Data::UpdateSoundCaptions(bool value) {
    soundCaptions_ = value;
    Prefs().SetInt(Captions::SOUNDS, value ? 1 : 0);
    return value;
}

bool Data::UpdateFlashingReduced(bool value) {
    flashingReduced_ = value;
    Prefs().SetInt(Display::REDUCE_FLASHING, value ? 1 : 0);
    return value;
}

float Data::UpdateBrightness(float value) {
    brightness_ =
        std::clamp(std::isfinite(value) ? value : kDefaultBrightness, kMinBrightness, kMaxBrightness);
    Prefs().SetFloat(Display::BRIGHTNESS, brightness_);
    return brightness_;
}

void Data::MarkFlashingAsked() {
    flashingAsked_ = true;
    Prefs().SetInt(Display::FLASHING_ASKED, 1);
}

std::string Data::GetSave() const {
    return Prefs().GetString(Constants::Save::OVERALL, "");
}

void Data::UpdateSave(const std::string& value) {
    Prefs().SetString(Constants::Save::OVERALL, value);
}

void Data::Save() {
    Prefs().Save();
}

std::string Data::BuildSaveString(const Player& player, const Task& task, const engine::Node& droppedItems) {
    // The format is slots "<<" task id "<<" world items. With items 3 and 7 in the first and last
    // of four slots, task 12 and nothing dropped, the result is "3>>>7<<12<<".
    std::string save;
    for (const ItemRef& slot : player.GetInventory().GetSlots()) {
        if (slot) {
            save += std::to_string(slot->item->id);
        }
        // An empty slot still gets its separator, so an item's position in the text tells its
        // slot.
        save += ">";
    }
    // Drops the separator after the last slot: four slots give "3>>>7>" and then "3>>>7", which
    // splits into four parts rather than five. It needs at least one slot, as otherwise the string
    // would be empty.
    save.pop_back();
    save += "<<" + std::to_string(task.GetTaskID()) + "<<";
    for (std::size_t i = 0; i < droppedItems.GetChildCount(); ++i) {
        const engine::Node& child = droppedItems.GetChild(i);
        const DroppedItem* item =
            child.IsActiveSelf() ? child.GetComponentInChildren<DroppedItem>(true) : nullptr;
        // Inactive children and children without a DroppedItem both arrive here as null and are
        // left out.
        if (item == nullptr) {
            continue;
        }
        const glm::vec3 position = child.GetWorldPosition();
        const glm::vec3 angles = engine::EulerDegrees(child.GetWorldRotation());
        save += std::to_string(item->GetItemId());
        // Together with the item id this makes the seven "_"-joined values that ParseSave demands:
        // position x, y, z, then the angles in degrees. The ">" after each entry stays on the last
        // one too, and ParseSave skips the empty piece it leaves.
        for (float value : {position.x, position.y, position.z, angles.x, angles.y, angles.z}) {
            save += "_" + TextFormat::FormatFloat(value);
        }
        save += ">";
    }
    return save;
}

void Data::SavePlayerData(const Player& player, const Task& task, const engine::Node& droppedItems) {
    const std::string save = BuildSaveString(player, task, droppedItems);
    // The string has to be in the preferences before Save is called, or the previous one would be
    // saved.
    UpdateSave(save);
    Save();
    GetWorld().GetTrace().Emit("save", {{"value", save}});
}

namespace {

// The non-empty ">"-separated entries of a world field, counted up to one past the limit.
std::size_t CountWorldItems(std::string_view field) {
    std::size_t count = 0;
    std::size_t start = 0;
    while (start < field.size() && count <= Data::kMostWorldItems) {
        // Without a further ">" the find yields npos, and the minimum makes the entry run to the
        // end of the field. For "a>>b>" the ends are 1, 2 and 4; the second entry is empty, so the
        // count is 2.
        const std::size_t end = std::min(field.find('>', start), field.size());
        if (end > start) {
            ++count;
        }
        start = end + 1;
    }
    return count;
}

}  // namespace

std::optional<Data::SaveFields> Data::ParseSave(std::string_view save) {
    const std::vector<std::string_view> fields = TextFormat::Split(save, "<<");
    if (fields.size() != 3) {
        return std::nullopt;
    }
    const std::vector<std::string_view> slots = TextFormat::Split(fields[0], ">");
    // The slot count is fixed at four, so an inventory of another size would write saves that are
    // refused here.
    if (slots.size() != 4) {
        return std::nullopt;
    }
    for (std::string_view slot : slots) {
        // An empty part is an empty slot and is allowed; anything else has to be a whole item id.
        if (!slot.empty() && !TextFormat::ParseInt(slot)) {
            return std::nullopt;
        }
    }
    const std::optional<int> taskId = TextFormat::ParseInt(fields[1]);
    if (!taskId) {
        return std::nullopt;
    }
    // Counted before the field is split, so an overlong list is not cut into pieces first. Such a
    // list costs only the world items, whereas a malformed entry further down rejects the whole
    // save.
    if (CountWorldItems(fields[2]) > kMostWorldItems) {
        NS_LOG_WARN("save: the world item list has more than ", kMostWorldItems,
                    " entries; it is not loaded, the inventory and the task are");
        return SaveFields{std::string(fields[0]), *taskId, std::string()};
    }
    for (std::string_view entry : TextFormat::Split(fields[2], ">")) {
        if (entry.empty()) {
            continue;
        }
        const std::vector<std::string_view> values = TextFormat::Split(entry, "_");
        if (values.size() != 7 || !TextFormat::ParseInt(values[0])) {
            return std::nullopt;
        }
        for (std::size_t i = 1; i < values.size(); ++i) {
            if (!TextFormat::ParseFloat(values[i])) {
                return std::nullopt;
            }
        }
    }
    // The views point into the caller's text; the result holds its own copies and may outlive it.
    return SaveFields{std::string(fields[0]), *taskId, std::string(fields[2])};
}

std::string Data::FindSystemLanguage(std::string_view systemLanguage) {
    // The match is exact and case-sensitive: "uk" gives "ru", while "de" or "RU" gives "en".
    if (systemLanguage == "ru" || systemLanguage == "uk" || systemLanguage == "be") {
        return "ru";
    }
    return "en";
}

std::string Data::FindSystemLanguage() const {
    return FindSystemLanguage(GetWorld().GetApp().SystemLanguage());
}

bool Data::WriteFile(const std::string& name, const std::string& data, const std::string& folder,
                     const std::string& subfolder) const {
    return GetWorld().GetFiles().WriteFile(name, data, folder, subfolder);
}

std::optional<std::string> Data::ReadFile(const std::string& name, const std::string& folder) const {
    return GetWorld().GetFiles().ReadFile(name, folder);
}

}  // namespace game
