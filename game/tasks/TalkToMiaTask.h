#ifndef GAME_TASKS_TALKTOMIATASK_H
#define GAME_TASKS_TALKTOMIATASK_H

#include "game/tasks/Task.h"

namespace game {

// A talk with Mia: the first dialogue cutscene that ends completes it. A dialogue that was already on
// screen when the task began (the one whose end brought this task in) is not the talk and is let go.
class TalkToMiaTask final : public Task {
public:
    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnDialogueComplete();

    bool skipShowing_ = false;
};

}  // namespace game

#endif
