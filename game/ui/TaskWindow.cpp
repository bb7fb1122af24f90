/*
 * Puts the objectives on the label, fits the background, then emits the trace event; the text is
 * kept even without a label.
 */
#include "game/ui/TaskWindow.h"

#include "engine/core/Trace.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/WindowFitting.h"

namespace game {

void TaskWindow::DescribeFields(engine::FieldVisitor& fields) {
    fields("label", label);
    fields("background", background);
}

void TaskWindow::SetText(const std::string& text) {
    text_ = text;
    if (label) {
        label->SetText(text);
    }
    // Follows the label's SetText, so the fit goes by the new text.
    FitBackground(label.get(), background.get(), kMargin);
    GetWorld().GetTrace().Emit("task_text", {{"text", text}});
}

}  // namespace game
