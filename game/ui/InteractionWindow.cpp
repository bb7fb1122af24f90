/*
 * Swaps the crosshair for a tip and back, changing label, background and crosshair together.
 * showingText_ tells whether a tip is up, which lets SetText skip a tip that is already shown.
 */
#include "game/ui/InteractionWindow.h"

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/WindowFitting.h"

namespace game {

void InteractionWindow::DescribeFields(engine::FieldVisitor& fields) {
    fields("label", label);
    fields("background", background);
    fields("crossCanvasGroup", crossCanvasGroup);
    fields("emptySize", emptySize);
}

void InteractionWindow::SetText(const std::string& text) {
    // The player sets the tip every frame it aims: only a new text is measured and fitted again.
    if (showingText_ && label && label->GetText() == text) {
        return;
    }
    showingText_ = true;
    if (label) {
        label->SetText(text);
    }
    // Follows the text change, as the background is sized to the label's text.
    FitBackground(label.get(), background.get(), kMargin);
    if (crossCanvasGroup) {
        crossCanvasGroup->SetAlpha(0.0F);
    }
}

void InteractionWindow::HideText() {
    // Without this reset, SetText with an empty tip would match the emptied label, return early
    // and leave the crosshair showing.
    showingText_ = false;
    if (label) {
        label->SetText("");
    }
    if (background) {
        background->SetSizeWithCurrentAnchors(emptySize);
    }
    if (crossCanvasGroup) {
        crossCanvasGroup->SetAlpha(1.0F);
    }
}

}  // namespace game
