#ifndef GAME_TASKS_COMPLETEMINIGAMESTASK_H
#define GAME_TASKS_COMPLETEMINIGAMESTASK_H

#include "game/tasks/Task.h"

namespace game {

// Winning minigames on the old screens: counts the wins. At the required count it completes, or,
// with a dialogue named, first shows that dialogue and completes when it ends.
//
// Content fields: those of Task and "dialogueName" ("" for none).
class CompleteMinigamesTask final : public Task {
public:
    void DescribeFields(engine::FieldVisitor& fields) override {
        Task::DescribeFields(fields);
        fields("dialogueName", dialogueName);
    }
    void Subscribe() override;
    void Unsubscribe() override;

    std::string dialogueName;

private:
    void OnMinigameComplete();
    void OnDialogueEnd();
};

}  // namespace game

#endif
