#ifndef GAME_TASKS_SOLVEPUZZLETASK_H
#define GAME_TASKS_SOLVEPUZZLETASK_H

#include "game/tasks/Task.h"

namespace game {

// The shelf cabinet: counts the cabinet's reports that its last shelf is filled. It only listens and
// stops listening: its progress is not reset on start and it arms nothing itself, since the cabinet
// and its shelves keep their own state.
class SolvePuzzleTask final : public Task {
public:
    void Subscribe() override;
    void Unsubscribe() override;

private:
    void OnPuzzleComplete();
};

}  // namespace game

#endif
