#include "game/ui/TaskWindow.h"

#include "engine/core/Trace.h"
#include "engine/scene/World.h"

namespace game {

void TaskWindow::SetText(const std::string& text) {
    text_ = text;
    GetWorld().GetTrace().Emit("task_text", {{"text", text}});
}

}  // namespace game
