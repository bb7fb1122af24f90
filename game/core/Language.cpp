/*
 * Reads the language list, fills a string table for the language the settings name, and answers
 * lookups from that table. The static calls go through the registered instance, so before OnCreate
 * has run a lookup returns its label and a registration does nothing. Labels sit in a list of
 * plain pointers that TranslateAll walks; each then fetches its own text through GetTranslation.
 */
#include "game/core/Language.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/platform/TextResources.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/core/LanguageTable.h"
#include "game/core/ShouldBeTranslated.h"

namespace game {

void Language::OnCreate() {
    RegisterInstance();
    if (auto list = GetWorld().GetResources().Load("Language/List")) {
        list_ = LanguageTable::ParseList(*list);
    } else {
        NS_LOG_WARN("language: the resource Language/List is missing; every text shows its key");
    }
    ApplyLanguage();
}

// The old strings go first, so a code that is not in the list, or a table that is missing, leaves
// lookups returning their keys instead of the previous language's text. Labels are not refreshed
// here; TranslateAll does that.
void Language::ApplyLanguage() {
    const Data* data = Data::GetInstance();
    currentLanguage_ = data == nullptr ? "en" : data->GetLanguage();
    strings_.clear();
    auto entry = list_.find(currentLanguage_);
    if (entry == list_.end()) {
        NS_LOG_WARN("language: '", currentLanguage_, "' is not in Language/List");
        return;
    }
    if (auto table = GetWorld().GetResources().Load("Language/" + entry->second)) {
        strings_ = LanguageTable::ParseStrings(*table);
    } else {
        NS_LOG_WARN("language: the resource Language/", entry->second, " is missing");
    }
}

void Language::TranslateAll() {
    Language* language = GetInstance();
    if (language == nullptr) {
        return;
    }
    // Set before the event and the pass, so that a text created during either one translates
    // itself in its OnCreate.
    language->translated_ = true;
    language->OnLanguageChange.Invoke();
    // Indices: a translation may register further texts, which wait for the next pass.
    const std::size_t count = language->toBeTranslated_.size();
    // The current size is checked too, because a translation may also remove texts and leave the
    // counted end beyond the list.
    for (std::size_t i = 0; i < count && i < language->toBeTranslated_.size(); ++i) {
        language->toBeTranslated_[i]->Translate();
    }
}

void Language::AddTranslatable(ShouldBeTranslated& text) {
    if (Language* language = GetInstance()) {
        language->toBeTranslated_.push_back(&text);
    }
}

bool Language::HasTranslated() {
    const Language* language = GetInstance();
    return language != nullptr && language->translated_;
}

void Language::RemoveTranslatable(ShouldBeTranslated& text) {
    if (Language* language = GetInstance()) {
        std::erase(language->toBeTranslated_, &text);
    }
}

std::string Language::GetTranslation(const std::string& label, const std::vector<std::string>& args) {
    const Language* language = GetInstance();
    if (language == nullptr) {
        return label;
    }
    auto found = language->strings_.find(label);
    // A missing label comes back without its arguments.
    return found == language->strings_.end() ? label : LanguageTable::Format(found->second, args);
}

std::string Language::GetTranslation(const std::string& label, const std::string& arg0) {
    return GetTranslation(label, std::vector<std::string>{arg0});
}

std::string Language::GetTranslation(const std::string& label, const std::string& arg0,
                                     const std::string& arg1) {
    return GetTranslation(label, std::vector<std::string>{arg0, arg1});
}

}  // namespace game
