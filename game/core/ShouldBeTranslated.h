#ifndef GAME_CORE_SHOULDBETRANSLATED_H
#define GAME_CORE_SHOULDBETRANSLATED_H

#include <string>

#include "engine/scene/Component.h"

namespace engine {
class Text;
}

namespace game {

// Put on an interface text label: the text written in content is its translation key (the label's
// own text, or this component's `text` where content gives one). A label that comes up after the
// language has translated everything (a panel shown for the first time) is translated at once, so it
// never shows its key for want of a pass.
class ShouldBeTranslated final : public engine::Component {
public:
    void DescribeFields(engine::FieldVisitor& fields) override { fields("text", text_); }
    // Takes the key and registers for translation.
    void OnCreate() override;
    ~ShouldBeTranslated() override;

    // Shows the translation of the key.
    void Translate();
    const std::string& GetKey() const { return key_; }
    // The text shown: the translation after Translate, the key before.
    const std::string& GetText() const { return text_; }

private:
    std::string text_;
    std::string key_;
    engine::Text* label_ = nullptr;
    bool registered_ = false;
};

}  // namespace game

#endif
