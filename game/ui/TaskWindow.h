#ifndef GAME_UI_TASKWINDOW_H
#define GAME_UI_TASKWINDOW_H

#include <string>

#include "engine/scene/Component.h"

namespace game {

// The HUD's list of current objectives (rich text).
class TaskWindow final : public engine::Component {
public:
    // Shows the text; the trace records every change.
    void SetText(const std::string& text);
    const std::string& GetText() const { return text_; }

private:
    std::string text_;
};

}  // namespace game

#endif
