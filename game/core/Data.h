#ifndef GAME_CORE_DATA_H
#define GAME_CORE_DATA_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/base/Singleton.h"
#include "game/core/ControlSettings.h"

namespace engine {
class Preferences;
class Node;
}  // namespace engine

namespace game {

class Player;
class Task;
class Tasks;

// The player's settings and the story progress, kept in the stored preferences, and the format of
// the save string:
//   <inventory> "<<" <task id> "<<" <world items>
// inventory: four slot entries joined by ">" (an item id, or empty for an empty slot);
// world items: per active child of the dropped-items node, "id_x_y_z_rx_ry_rz" followed by ">".
// Floats are written with a decimal point in every locale and read with a point or a comma.
class Data final : public engine::Component, public Singleton<Data> {
public:
    struct Constants {
        struct Settings {
            static constexpr const char* LANGUAGE = "a68873ff7816";
            static constexpr const char* DIFFICULTY = "xzeRFtHtaV2N";
            static constexpr const char* SOUNDS_ENABLED = "yNq9GpAS05hp";
            static constexpr const char* VIBRATION_ENABLED = "oSeFHKH6oiwj";
            static constexpr const char* SOUND_VOLUME_VALUE = "w80ODWVzuF48";
            static constexpr const char* MUSIC_VOLUME_VALUE = "h4drrnoNMD3M";
            static constexpr const char* CAMERA_SENSETIVITY_VALUE = "tMxM8RPWtkZ6";
        };
        struct Save {
            static constexpr const char* OVERALL = "gnxmk8u6dj4h";
        };
        // The Options panel's settings. A stored value that is out of its range, or not a number,
        // falls back to its own default; the others keep theirs.
        struct Options {
            static constexpr const char* FIELD_OF_VIEW = "options.fieldOfView";
            static constexpr const char* HEAD_BOB_SCALE = "options.headBobScale";
            static constexpr const char* CAMERA_SHAKE_SCALE = "options.cameraShakeScale";
            static constexpr const char* INVERT_LOOK = "options.invertLook";
        };
        // The Captions page: the subtitles' size step and plate, and the captions of sounds. Each
        // falls back to its own default alone when damaged.
        struct Captions {
            static constexpr const char* SIZE = "captions.size";
            static constexpr const char* PLATE = "captions.plate";
            static constexpr const char* SOUNDS = "captions.sounds";
        };
        // The Display page's settings, each falling back alone as the options' do.
        struct Display {
            static constexpr const char* REDUCE_FLASHING = "display.reduceFlashing";
            static constexpr const char* BRIGHTNESS = "display.brightness";
            // 1 once the player has answered the first start's "Reduce flashing?".
            static constexpr const char* FLASHING_ASKED = "display.flashingAsked";
        };
        // How much of the film look over the view is drawn: 0 none, 1 the vignette, 2 the vignette and
        // the grain. Set from the command line (--post); out of range, the default.
        struct Look {
            static constexpr const char* POST_QUALITY = "postQuality";
        };
    };

    static constexpr int kDefaultPostQuality = 2;

    // The lens of play; the camera of the player template has always had 60.
    static constexpr float kDefaultFieldOfView = 60.0F;
    static constexpr float kMinFieldOfView = 60.0F;
    static constexpr float kMaxFieldOfView = 100.0F;

    // The picture as made at 1; lower darkens the shadows, higher lifts them (see Brightness).
    static constexpr float kDefaultBrightness = 1.0F;
    static constexpr float kMinBrightness = 0.5F;
    static constexpr float kMaxBrightness = 1.5F;

    // The three fields of a save string that parsed.
    struct SaveFields {
        std::string inventory;
        int taskId = 0;
        std::string world;
    };

    // Registers and reads the settings at once, so that the services created beside it (the language
    // above all) see the stored values from their own creation on.
    void OnCreate() override;
    // Hands the volumes to the sound manager.
    void OnStart() override;

    Tasks* GetTasks() const { return tasks_; }
    // Resets the task manager for a new run and returns it (nullptr when the scene has none).
    Tasks* InitTasks();

    const std::string& GetLanguage() const { return language_; }
    // False, storing nothing, when the value is the current language.
    bool UpdateLanguage(const std::string& value);
    int GetDifficulty() const { return difficulty_; }
    int UpdateDifficulty(int value);
    bool IsSoundsEnabled() const { return soundsEnabled_; }
    // Raises OnSoundSwitch before storing.
    bool UpdateSoundsEnabled(bool value);
    bool IsVibrationEnabled() const { return vibrationEnabled_; }
    bool UpdateVibrationEnabled(bool value);
    float GetSoundVolume() const { return soundVolume_; }
    // Raises OnSoundsVolumeChange before storing.
    float UpdateSoundVolume(float value);
    float GetMusicVolume() const { return musicVolume_; }
    // Raises OnMusicVolumeChange before storing.
    float UpdateMusicVolume(float value);
    float GetCameraSensetivity() const { return cameraSensetivity_; }
    float UpdateSensetivity(float value);

    // Field of view while playing, 60 to 100 degrees (clamped); the cutscenes set their own lens.
    float GetFieldOfView() const { return fieldOfView_; }
    float UpdateFieldOfView(float value);
    // How much of the head bob reaches the camera and the hands, 0 (still) to 1 (clamped).
    float GetHeadBobScale() const { return headBobScale_; }
    float UpdateHeadBobScale(float value);
    // How strong shakes and impulses of the view are, 0 (none) to 1 (clamped).
    float GetCameraShakeScale() const { return cameraShakeScale_; }
    float UpdateCameraShakeScale(float value);
    // Moving the mouse or stick up looks down.
    bool IsLookInverted() const { return lookInverted_; }
    bool UpdateLookInverted(bool value);

    // The subtitles' size step: 0 small, 1 medium (as the content draws them), 2 large (clamped).
    static constexpr int kSmallCaptions = 0;
    static constexpr int kMediumCaptions = 1;
    static constexpr int kLargeCaptions = 2;
    int GetCaptionSize() const { return captionSize_; }
    int UpdateCaptionSize(int value);
    // The dark plate behind the subtitles and the sound captions.
    bool HasCaptionPlate() const { return captionPlate_; }
    bool UpdateCaptionPlate(bool value);
    // Significant sounds of the world (his steps, a door out of sight, the chase) get a caption line;
    // off by default, as a horror game's unseen noises are meant to be heard, not read.
    bool AreSoundCaptionsOn() const { return soundCaptions_; }
    bool UpdateSoundCaptions(bool value);
    // Hold or toggle, and the bindings; changed through GetPreferences() and saved by Save.
    ControlSettings& GetControls() { return controls_; }
    const ControlSettings& GetControls() const { return controls_; }
    engine::Preferences& GetPreferences() const { return Prefs(); }
    // The film look's quality, 0 (off) to 2 (high).
    int GetPostQuality() const { return postQuality_; }

    // Flashing limited to what FlashLimiter allows; off by default, so the flicker stands as made.
    bool IsFlashingReduced() const { return flashingReduced_; }
    bool UpdateFlashingReduced(bool value);
    // The picture's brightness, kMinBrightness to kMaxBrightness (clamped).
    float GetBrightness() const { return brightness_; }
    float UpdateBrightness(float value);
    // Whether the player has answered the first start's offer to reduce flashing.
    bool IsFlashingAsked() const { return flashingAsked_; }
    void MarkFlashingAsked();

    // The stored save string, "" when there is none.
    std::string GetSave() const;
    // Sets the save string (written to storage by Save).
    void UpdateSave(const std::string& value);
    // Writes every preference to storage.
    void Save();
    // Builds the save string for the player, the task being registered and the world's items, stores
    // it and writes the preferences.
    void SavePlayerData(const Player& player, const Task& task, const engine::Node& droppedItems);
    // The save string itself, as SavePlayerData writes it.
    static std::string BuildSaveString(const Player& player, const Task& task,
                                       const engine::Node& droppedItems);
    // The most world items a save may list. No run leaves nearly as many; a longer list is refused
    // (with a warning) and the save loads without it.
    static constexpr std::size_t kMostWorldItems = 100000;

    // Splits and checks a save string: three fields; an inventory of four entries that are empty or
    // integers; an integer task id; world entries of an integer and six floats. nullopt when anything
    // does not parse. A world list longer than kMostWorldItems comes back empty, with one warning.
    static std::optional<SaveFields> ParseSave(std::string_view save);

    // "ru" for Russian, Ukrainian and Belarusian, "en" for every other language code.
    static std::string FindSystemLanguage(std::string_view systemLanguage);
    std::string FindSystemLanguage() const;

    // Writes `data` as <app data>/Resources/<folder><subfolder>/<name>.txt; false when refused or failed.
    bool WriteFile(const std::string& name, const std::string& data, const std::string& folder,
                   const std::string& subfolder) const;
    // The text resource <folder>/<name>, or nullopt on any failure.
    std::optional<std::string> ReadFile(const std::string& name, const std::string& folder) const;

    engine::Event<bool> OnSoundSwitch;
    engine::Event<float> OnSoundsVolumeChange;
    engine::Event<float> OnMusicVolumeChange;

private:
    void LoadSettings();
    void LoadOptions();
    void LoadCaptions();
    void LoadDisplay();
    engine::Preferences& Prefs() const;

    Tasks* tasks_ = nullptr;
    std::string language_;
    int difficulty_ = 1;
    bool soundsEnabled_ = true;
    bool vibrationEnabled_ = true;
    float soundVolume_ = 1.0F;
    float musicVolume_ = 1.0F;
    float cameraSensetivity_ = 1.0F;
    float fieldOfView_ = kDefaultFieldOfView;
    float headBobScale_ = 1.0F;
    float cameraShakeScale_ = 1.0F;
    bool lookInverted_ = false;
    int captionSize_ = kMediumCaptions;
    bool captionPlate_ = true;
    bool soundCaptions_ = false;
    ControlSettings controls_;
    int postQuality_ = kDefaultPostQuality;
    bool flashingReduced_ = false;
    float brightness_ = kDefaultBrightness;
    bool flashingAsked_ = false;
    bool loaded_ = false;
};

}  // namespace game

#endif
