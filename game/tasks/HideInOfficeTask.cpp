/*
 * Completes the task behind a covered screen, then sets the monster up for what follows. Entering
 * a zone raises waiting_ and gives the UI a callback, which completes only while the flag still
 * holds; Unsubscribe clears it, and that is how a run that was left cancels the wait. SetCompleted
 * does the base completion first, then the lights and the monster.
 */
#include "game/tasks/HideInOfficeTask.h"

#include "engine/scene/Node.h"
#include "game/core/Game.h"
#include "game/core/Lights.h"
#include "game/monster/Monster.h"
#include "game/monster/PatrolPath.h"
#include "game/ui/UI.h"

namespace game {

void HideInOfficeTask::Subscribe() {
    Task::Subscribe();
    if (Game* game = Game::GetInstance()) {
        game->OnTaskZoneEnter.Add(this, &HideInOfficeTask::OnTaskZoneEnter);
    }
}

void HideInOfficeTask::Unsubscribe() {
    Task::Unsubscribe();
    waiting_ = false;
    if (Game* game = Game::GetInstance()) {
        game->OnTaskZoneEnter.Remove(this, &HideInOfficeTask::OnTaskZoneEnter);
    }
}

void HideInOfficeTask::OnTaskZoneEnter(engine::Node* zone) {
    (void)zone;
    UI* ui = UI::GetInstance();
    if (ui == nullptr) {
        // Without a UI nothing would call back, so the task completes without the cover.
        SetCompleted();
        return;
    }
    // Stop listening now: a second zone entered while the screen darkens must not start another wait.
    if (Game* game = Game::GetInstance()) {
        game->OnTaskZoneEnter.Remove(this, &HideInOfficeTask::OnTaskZoneEnter);
    }
    waiting_ = true;
    // A run left while the screen darkens is over: its task no longer completes.
    ui->BeginTimeLater(kLaterText, kCoverSeconds, kHoldSeconds, [this] {
        if (waiting_) {
            waiting_ = false;
            SetCompleted();
        }
    });
}

void HideInOfficeTask::SetCompleted() {
    Task::SetCompleted();
    if (Lights* lights = Lights::GetInstance()) {
        lights->SwitchOffice(false);
    }
    Game* game = Game::GetInstance();
    Monster* monster = game == nullptr ? nullptr : game->GetMonster();
    if (monster == nullptr) {
        return;
    }
    monster->EndChase();
    PatrolPath* path = GetPatrolPath();
    // With no path, or one without points, the monster stays where it is.
    if (path != nullptr && path->GetPointCount() > 0) {
        monster->SetTransform(path->GetPoint(0));
    }
    const std::vector<Task*> next = GetNextTasks();
    // Only the first of the next tasks is asked for a path. If it has none, no new path is set and
    // the monster still goes to patrolling.
    if (!next.empty() && next.front() != nullptr && next.front()->GetPatrolPath() != nullptr) {
        monster->SetPatrolPath(*next.front()->GetPatrolPath());
    }
    monster->SetState(MonsterState::Patroling);
}

}  // namespace game
