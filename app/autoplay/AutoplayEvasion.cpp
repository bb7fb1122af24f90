#include "app/autoplay/AutoplayEvasion.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include <glm/geometric.hpp>
#include <glm/vec2.hpp>

#include "app/autoplay/AutoplayGeometry.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/monster/Monster.h"
#include "game/monster/PatrolPath.h"

namespace app {
namespace {

using autoplay_geometry::Across;
using autoplay_geometry::DistanceToSegment;
using autoplay_geometry::PathLength;

// Past the distance at which he notices, a margin for the steps he takes before the player reacts.
constexpr float kMargin = 1.5F;
// Where a person's body is, looked at from his eyes; a line to a spot that ends this short of it still
// reaches it.
constexpr float kBodyHeight = 1.0F;
constexpr float kSightSlack = 0.4F;
// The pace the player's way is timed at (a walk, a little under its full speed), and the steps in which
// the way and the wait at the goal are looked at.
constexpr float kPlayerPace = 3.5F;
constexpr float kWayStep = 1.0F;
constexpr float kDwellStep = 0.5F;
constexpr double kWayRethink = 0.5;
// His round is foreseen this many seconds ahead; past that his stops to search make it a guess.
constexpr float kHorizon = 8.0F;
// His walk is foreseen in steps of this, far enough for the way's horizon and a wait at its end.
constexpr float kForeseeStep = 0.25F;
constexpr float kForeseeSeconds = 20.0F;
// The spots a refuge is chosen from lie this far apart; his round is looked along in steps of this.
constexpr float kSpotSpacing = 2.0F;
constexpr float kRoundStep = 1.0F;
// A spot higher than this above the lowest is on a piece of furniture.
constexpr float kFloorStep = 0.3F;
// A refuge is looked at again this often, and a way to run for while he chases.
constexpr double kRefugeRethink = 1.5;
constexpr double kFleeRethink = 2.0;
// A stun is counted over this much before it ends; after it he searches about this long.
constexpr float kWakeMargin = 1.0F;
constexpr float kSearchAfterStun = 2.0F;
// However far he notices, a way that passes him this near is into his arms.
constexpr float kArmsReach = 4.5F;
// Chased, a way that passes him this near leads into him.
constexpr float kPastReach = 2.5F;
// How many of the best spots have their way looked for.
constexpr std::size_t kCandidates = 24;

glm::vec3 Eyes(const glm::vec3& feet) {
    return feet + glm::vec3(0.0F, game::Monster::kEyeHeight, 0.0F);
}

}  // namespace

AutoplayEvasion::AutoplayEvasion(engine::World& world, engine::NavMesh& navigation)
    : world_(world), navigation_(navigation) {}

AutoplayEvasion::Plan AutoplayEvasion::Advise(const game::Monster& monster, const glm::vec3& player,
                                              const Errand& errand, double now) {
    if (!spotsGathered_) {
        GatherSpots();
        spotsGathered_ = true;
    }
    LearnRound(monster);
    if (!monster.IsChasing()) {
        Foresee(monster);
    }
    if (monster.IsChasing()) {
        // A way to run is kept while it leads away from him: turning this way and that loses the lead.
        const bool keep = fleeing_ && Across(player, refuge_) > 1.5F &&
                          (now - refugeChosen_ < kFleeRethink || StillAway(monster, player));
        if (!keep) {
            ChooseRefuge(monster, player, player, true);
        }
        if (!keep || now - refugeChosen_ >= kFleeRethink) {
            refugeChosen_ = now;
        }
        hiding_ = false;
        fleeing_ = true;
        return {Advice::Flee, refuge_, true};
    }
    fleeing_ = false;
    const bool exposed = Noticed(monster, player, 0.0F);
    if (!exposed && (!errand.any || WayIsSafe(monster, player, errand, now))) {
        hiding_ = false;
        return {};
    }
    // Seen, a refuge he would notice is left at once; otherwise the refuge is looked at now and then.
    const bool refugeSeen = exposed && Noticed(monster, refuge_, 0.0F);
    if (!hiding_ || refugeSeen || now - refugeChosen_ > kRefugeRethink) {
        ChooseRefuge(monster, player, errand.any ? errand.goal : player, false);
        refugeChosen_ = now;
        hiding_ = true;
    }
    return {Advice::Hide, refuge_, exposed};
}

bool AutoplayEvasion::Sees(const glm::vec3& from, const glm::vec3& point) const {
    const glm::vec3 body(point.x, point.y + kBodyHeight, point.z);
    const std::optional<engine::RaycastHit> hit =
        world_.GetPhysics().Linecast(from, body, engine::LayerMask::All(), engine::QueryTriggers::Ignore);
    if (!hit || (hit->node != nullptr && hit->node->CompareTag("Player"))) {
        return true;
    }
    return hit->distance >= glm::distance(from, body) - kSightSlack;
}

bool AutoplayEvasion::Noticed(const game::Monster& monster, const glm::vec3& spot, float seconds) const {
    if (seconds < monster.GetStunTime() - kWakeMargin) {
        return false;  // stunned, he sees nobody
    }
    const glm::vec3 here = monster.GetPosition();
    const bool standing = monster.GetState() != game::MonsterState::Patroling;
    // Standing (searching, stunned) he looks farther and may stand on; walking he notices at his
    // round's distance from wherever he has got to.
    const float standingReach =
        std::max(monster.GetNoticeDistance(), monster.GetTuning().idleChasingTriggerDistance) + kMargin;
    const float walkingReach = monster.GetTuning().chasingTriggerDistance + kMargin;
    if (standing && Across(spot, here) < standingReach && Sees(Eyes(here), spot)) {
        return true;
    }
    const glm::vec3 ahead = seconds > 0.0F ? Ahead(seconds) : here;
    const float reach = standing && seconds <= 0.0F ? standingReach : walkingReach;
    return Across(spot, ahead) < reach && Sees(Eyes(ahead), spot);
}

glm::vec3 AutoplayEvasion::Ahead(float seconds) const {
    if (foreseen_.empty()) {
        return glm::vec3(0.0F);
    }
    const auto step = static_cast<std::size_t>(std::max(0.0F, seconds) / kForeseeStep);
    return foreseen_[std::min(step, foreseen_.size() - 1)];
}

// His walk over the next seconds: along the floor to the point of his round he is making for (he may be
// off it, coming back from a chase or from another round), then on from point to point.
void AutoplayEvasion::Foresee(const game::Monster& monster) {
    glm::vec3 at = monster.GetPosition();
    const game::PatrolPath* round = monster.GetPatrolPath();
    const std::size_t steps = static_cast<std::size_t>(kForeseeSeconds / kForeseeStep) + 1;
    if (round == nullptr || round->isRandom || roundPoints_.empty()) {
        foreseen_.assign(steps, at);
        return;
    }
    // Stunned, he stands until he wakes and searches a while before he walks on.
    const auto standing = static_cast<std::size_t>(
        (monster.GetStunTime() + (monster.GetStunTime() > 0.0F ? kSearchAfterStun : 0.0F)) / kForeseeStep);
    foreseen_.assign(std::min(standing, steps - 1), at);
    std::vector<glm::vec3> walk = navigation_.FindPath(at, round->GetCurrentPoint());
    if (walk.empty()) {
        walk = {at, round->GetCurrentPoint()};
    }
    const int count = static_cast<int>(roundPoints_.size());
    int index = round->GetCurrentPointIndex();
    const float stride = kForeseeStep * monster.GetTuning().patrolingSpeed;
    std::size_t corner = 1;
    foreseen_.push_back(at);
    while (foreseen_.size() < steps) {
        float left = stride;
        while (left > 0.0F) {
            if (corner >= walk.size()) {
                index = round->isClockwise ? (index + 1) % count : (index + count - 1) % count;
                walk = {at, roundPoints_[static_cast<std::size_t>(index)]};
                corner = 1;
            }
            const float length = Across(at, walk[corner]);
            if (length > left) {
                at += (walk[corner] - at) * (left / length);
                break;
            }
            left -= length;
            at = walk[corner];
            ++corner;
        }
        foreseen_.push_back(at);
    }
}

// Whether the way to the goal, walked from now, and the wait at its end keep out of his notice.
bool AutoplayEvasion::WayIsSafe(const game::Monster& monster, const glm::vec3& player, const Errand& errand,
                                double now) {
    if (wayChecked_ >= 0.0 && now - wayChecked_ < kWayRethink && Across(errand.goal, wayGoal_) < 0.5F) {
        return waySafe_;
    }
    wayChecked_ = now;
    wayGoal_ = errand.goal;
    std::vector<glm::vec3> way = navigation_.FindPath(player, errand.goal);
    if (way.empty()) {
        way = {player, errand.goal};
    }
    // Past him is into his arms, but while he is stunned for longer than the way takes.
    const bool asleep = monster.GetStunTime() - kWakeMargin > PathLength(way) / kPlayerPace;
    waySafe_ = monster.GetState() == game::MonsterState::Patroling || asleep ||
               !PassesNear(way, monster.GetPosition(), kArmsReach);
    if (waySafe_) {
        waySafe_ = Unnoticed(monster, way, errand.dwell);
    }
    return waySafe_;
}

// Whether a person walking the way from now, and then standing `dwell` seconds at its end, keeps out of
// his notice as far as his round can be foreseen.
bool AutoplayEvasion::Unnoticed(const game::Monster& monster, const std::vector<glm::vec3>& way,
                                float dwell) const {
    float walked = 0.0F;
    for (std::size_t i = 1; i < way.size() && walked < kHorizon * kPlayerPace; ++i) {
        const glm::vec3 a = way[i - 1];
        const glm::vec3 b = way[i];
        const float length = Across(a, b);
        const int steps = static_cast<int>(std::ceil(length / kWayStep));
        for (int step = 0; step < steps; ++step) {
            const float along = static_cast<float>(step) * kWayStep;
            const glm::vec3 spot = a + (b - a) * (along / length);
            if (Noticed(monster, spot, (walked + along) / kPlayerPace)) {
                return false;
            }
        }
        walked += length;
    }
    const float arrival = walked / kPlayerPace;
    if (way.empty() || arrival > kHorizon) {
        return true;  // the wait at the goal is looked at from nearer
    }
    const int waits = static_cast<int>(std::ceil(dwell / kDwellStep));
    for (int wait = 0; wait <= waits; ++wait) {
        if (Noticed(monster, way.back(), arrival + static_cast<float>(wait) * kDwellStep)) {
            return false;
        }
    }
    return true;
}

bool AutoplayEvasion::PassesNear(const std::vector<glm::vec3>& way, const glm::vec3& monster,
                                 float reach) const {
    for (std::size_t i = 1; i < way.size(); ++i) {
        if (DistanceToSegment(monster, way[i - 1], way[i]) < reach) {
            return true;
        }
    }
    return false;
}

// The spots of the building he notices from nowhere on his round: where to wait for him to pass.
void AutoplayEvasion::LearnRound(const game::Monster& monster) {
    const game::PatrolPath* round = monster.GetPatrolPath();
    if (round == round_) {
        return;
    }
    round_ = round;
    roundPoints_.clear();
    quietSpots_.clear();
    if (round == nullptr) {
        quietSpots_ = spots_;
        return;
    }
    for (std::size_t i = 0; i < round->GetPointCount(); ++i) {
        roundPoints_.push_back(round->GetPoint(i).GetWorldPosition());
    }
    std::vector<glm::vec3> walk;
    for (std::size_t i = 0; i < roundPoints_.size(); ++i) {
        const glm::vec3 a = roundPoints_[i];
        const glm::vec3 b = roundPoints_[(i + 1) % roundPoints_.size()];
        const int steps = std::max(1, static_cast<int>(std::ceil(Across(a, b) / kRoundStep)));
        for (int step = 0; step < steps; ++step) {
            walk.push_back(a + (b - a) * (static_cast<float>(step) / static_cast<float>(steps)));
        }
    }
    // At his walking reach: where he stops to search he is foreseen as he stands.
    const float reach = monster.GetTuning().chasingTriggerDistance + 2.0F * kMargin;
    for (const glm::vec3& spot : spots_) {
        const bool seen = std::any_of(walk.begin(), walk.end(), [&](const glm::vec3& at) {
            return Across(spot, at) < reach && Sees(Eyes(at), spot);
        });
        if (!seen) {
            quietSpots_.push_back(spot);
        }
    }
}

// Picks the refuge: hiding, the quiet spot nearest the goal that is reached unnoticed (so that the player
// closes in on the goal from one hiding place to the next while he walks his round); chased, the spot
// farthest from him that does not lead past him.
void AutoplayEvasion::ChooseRefuge(const game::Monster& monster, const glm::vec3& player,
                                   const glm::vec3& goal, bool chased) {
    const glm::vec3 him = monster.GetPosition();
    std::vector<std::pair<float, glm::vec3>> ranked;
    for (const glm::vec3& spot : chased || quietSpots_.empty() ? spots_ : quietSpots_) {
        const float fromHim = Across(spot, him);
        const float fromPlayer = Across(spot, player);
        float score = -Across(spot, goal) - 0.3F * fromPlayer;
        if (chased) {
            const glm::vec2 away(spot.x - player.x, spot.z - player.z);
            const glm::vec2 toHim(him.x - player.x, him.z - player.z);
            const float past = glm::length(away) > 1e-3F && glm::length(toHim) > 1e-3F
                                   ? glm::dot(glm::normalize(away), glm::normalize(toHim))
                                   : 0.0F;
            score = fromHim - 0.3F * fromPlayer - 6.0F * past;
        }
        ranked.emplace_back(score, spot);
    }
    std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
    std::size_t tried = 0;
    for (const auto& [score, spot] : ranked) {
        if (tried == kCandidates) {
            break;
        }
        if (!chased && !StaysUnnoticed(monster, spot)) {
            continue;
        }
        ++tried;
        const std::vector<glm::vec3> way = navigation_.FindPath(player, spot);
        if (way.empty() || Across(way.back(), spot) > 1.0F ||
            PassesNear(way, him, chased ? kPastReach : kArmsReach) ||
            (!chased && !Unnoticed(monster, way, 0.0F))) {
            continue;
        }
        refuge_ = spot;
        return;
    }
    if (chased) {
        if (!ranked.empty()) {
            refuge_ = ranked.front().second;  // nowhere clear: the best there is, whatever its way
        }
        return;
    }
    // No quiet spot to be reached unnoticed: seen, away from him as if chased; unseen, stay.
    if (Noticed(monster, player, 0.0F)) {
        ChooseRefuge(monster, player, goal, true);
    } else if (!hiding_) {
        refuge_ = player;
    }
}

// Whether the way to the spot being run for still leads away from him: not past him, and he is not
// nearer to it than the player.
bool AutoplayEvasion::StillAway(const game::Monster& monster, const glm::vec3& player) {
    const glm::vec3 him = monster.GetPosition();
    if (Across(him, refuge_) < Across(player, refuge_)) {
        return false;
    }
    const std::vector<glm::vec3> way = navigation_.FindPath(player, refuge_);
    return !way.empty() && !PassesNear(way, him, kPastReach);
}

// Whether a person standing at the spot stays out of his notice while his round can be foreseen.
bool AutoplayEvasion::StaysUnnoticed(const game::Monster& monster, const glm::vec3& spot) const {
    for (int second = 0; static_cast<float>(second) <= kHorizon; ++second) {
        if (Noticed(monster, spot, static_cast<float>(second))) {
            return false;
        }
    }
    return true;
}

void AutoplayEvasion::GatherSpots() {
    const std::optional<engine::NavMesh::Bounds> bounds = navigation_.GetBounds();
    if (!bounds) {
        return;
    }
    const glm::vec3 size = bounds->high - bounds->low;
    const int columns = static_cast<int>(size.x / kSpotSpacing);
    const int rows = static_cast<int>(size.z / kSpotSpacing);
    for (int column = 0; column < columns; ++column) {
        for (int row = 0; row < rows; ++row) {
            const glm::vec3 at(bounds->low.x + (static_cast<float>(column) + 0.5F) * kSpotSpacing,
                               bounds->low.y,
                               bounds->low.z + (static_cast<float>(row) + 0.5F) * kSpotSpacing);
            if (const std::optional<glm::vec3> spot = navigation_.NearestPoint(at, 0.5F)) {
                spots_.push_back(*spot);
            }
        }
    }
    // The floor, not the tops of counters and shelves the mesh also covers.
    float floor = std::numeric_limits<float>::max();
    for (const glm::vec3& spot : spots_) {
        floor = std::min(floor, spot.y);
    }
    std::erase_if(spots_, [floor](const glm::vec3& spot) { return spot.y > floor + kFloorStep; });
}

}  // namespace app
