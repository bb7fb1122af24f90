#ifndef GAME_CORE_LANGUAGE_H
#define GAME_CORE_LANGUAGE_H

#include <map>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "game/base/Singleton.h"

namespace game {

class ShouldBeTranslated;

// The interface texts of the chosen language. "Language/List" maps language codes to string tables
// ("Language/<name>"); a lookup falls back to its key, so an untranslated text shows the key.
class Language final : public engine::Component, public Singleton<Language> {
public:
    struct SettingsConstants {
        static constexpr const char* TEXT = "settings_text";
        static constexpr const char* FRAMERATE_TEXT = "settings_graphics_framerate_text";
        static constexpr const char* FRAMERATE_STANDART_RATE = "settings_graphics_framerate_standart_text";
        static constexpr const char* FRAMERATE_UNLIMITED_RATE = "settings_graphics_framerate_unlimited_text";
    };

    // Registers, reads the list and the strings of the stored language.
    void OnCreate() override;
    // Translates every registered text.
    void OnStart() override { TranslateAll(); }

    // Takes the language from the settings and reloads the strings.
    void ApplyLanguage();
    const std::string& GetCurrentLanguage() const { return currentLanguage_; }
    const std::map<std::string, std::string>& GetList() const { return list_; }

    // Raises OnLanguageChange, then translates every registered text in registration order.
    static void TranslateAll();
    static void AddTranslatable(ShouldBeTranslated& text);
    static void RemoveTranslatable(ShouldBeTranslated& text);
    // Whether TranslateAll has run since the language was created.
    static bool HasTranslated();
    // The translation formatted with the arguments, or the label itself when it has none.
    static std::string GetTranslation(const std::string& label, const std::vector<std::string>& args = {});
    static std::string GetTranslation(const std::string& label, const std::string& arg0);
    static std::string GetTranslation(const std::string& label, const std::string& arg0,
                                      const std::string& arg1);

    engine::Event<> OnLanguageChange;

private:
    std::map<std::string, std::string> list_;
    std::string currentLanguage_;
    std::map<std::string, std::string> strings_;
    std::vector<ShouldBeTranslated*> toBeTranslated_;
    bool translated_ = false;
};

}  // namespace game

#endif
