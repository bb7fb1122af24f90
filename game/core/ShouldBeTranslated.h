#ifndef GAME_CORE_SHOULDBETRANSLATED_H
#define GAME_CORE_SHOULDBETRANSLATED_H

#include <string>

#include "engine/scene/Component.h"

namespace game {

// Put on an interface text: the text written in content is its translation key.
class ShouldBeTranslated final : public engine::Component {
public:
    void DescribeFields(engine::FieldVisitor& fields) override { fields("text", text_); }
    // Takes the text as key and registers for translation.
    void OnCreate() override;
    ~ShouldBeTranslated() override;

    // Shows the translation of the key.
    void Translate();
    const std::string& GetKey() const { return key_; }
    const std::string& GetText() const { return text_; }

private:
    std::string text_;
    std::string key_;
    bool registered_ = false;
};

}  // namespace game

#endif
