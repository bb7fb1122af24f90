#ifndef GAME_WORLD_RUNSTART_H
#define GAME_WORLD_RUNSTART_H

namespace game {

// The lowest id among the current tasks (the task a run has just started at), or -1 with none.
int RunStartTaskId();

}  // namespace game

#endif
