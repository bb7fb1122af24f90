/*
 * Turns noises into changes of the game's awareness. Report and OnInteract bring noises in, and
 * OnPhysicsStep adds the sprint slice by slice; all of them pass through OnNoise, which asks
 * IsListening, places the ears on the monster and lets Listen weigh loudness, distance and walls.
 * Listen changes nothing itself: OnNoise adds the gain and Decay takes some away, both through
 * Game::UpdateAwareness. OnStart has to resolve the wall layers before Listen can tell a wall from
 * open air.
 */
#include "game/monster/Hearing.h"

#include <algorithm>

#include "engine/content/ContentError.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/monster/Monster.h"
#include "game/player/Player.h"
#include "game/world/IInteractable.h"

namespace game {

void Hearing::Loudness::DescribeFields(engine::FieldVisitor& fields) {
    fields("reach", reach);
    fields("awareness", awareness);
    fields("minSpeed", minSpeed);
    fields("fullSpeed", fullSpeed);
}

// With minSpeed 4 and fullSpeed 10, a speed of 3 gives 0, 5 gives 0.5 and 12 gives 1. The share
// begins at 0.4 on reaching minSpeed, not at 0, because it is measured from standstill.
float Hearing::Loudness::ShareAt(float speed) const {
    if (minSpeed <= 0.0F && fullSpeed <= 0.0F) {
        return 1.0F;
    }
    if (speed < minSpeed) {
        return 0.0F;
    }
    // A fullSpeed of 0 beside a positive minSpeed means full loudness from minSpeed on, and the
    // test keeps the division from meeting that 0.
    return fullSpeed <= 0.0F ? 1.0F : std::clamp(speed / fullSpeed, 0.0F, 1.0F);
}

void Hearing::Report(Noise noise, const glm::vec3& position, float measure) {
    if (Hearing* hearing = GetInstance()) {
        hearing->OnNoise(noise, position, measure);
    }
}

void Hearing::DescribeFields(engine::FieldVisitor& fields) {
    fields("sprint", sprint);
    fields("landing", landing);
    fields("itemLanding", itemLanding);
    fields("consoleDoor", consoleDoor);
    fields("wallFraction", wallFraction);
    fields("wallLayers", wallLayers);
    fields("decayPerSecond", decayPerSecond);
    fields("earHeight", earHeight);
}

void Hearing::OnCreate() {
    // Checked first, so a refused table throws before this object is registered as the instance.
    CheckTable();
    RegisterInstance();
}

void Hearing::CheckTable() const {
    const engine::Node& node = GetNode();
    const std::string file = "scenes/" + node.GetSceneName() + ".json";
    const std::string place = node.GetPath() + "/Hearing/";
    const std::pair<const char*, const Loudness*> rows[] = {{"sprint", &sprint},
                                                            {"landing", &landing},
                                                            {"itemLanding", &itemLanding},
                                                            {"consoleDoor", &consoleDoor}};
    for (const auto& [name, row] : rows) {
        if (row->reach < 0.0F || row->awareness < 0.0F || row->minSpeed < 0.0F || row->fullSpeed < 0.0F) {
            throw engine::ContentError(file, place + name, "a loudness is never negative");
        }
    }
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(wallFraction >= 0.0F && wallFraction <= 1.0F)) {
        throw engine::ContentError(file, place + "wallFraction", "must lie between 0 and 1");
    }
    if (decayPerSecond < 0.0F) {
        throw engine::ContentError(file, place + "decayPerSecond",
                                   "awareness ebbs, it never grows by itself");
    }
}

void Hearing::OnStart() {
    wallMask_ = engine::LayerMask::FromNames(GetWorld(), wallLayers);
    // subscribed_ keeps the handler from being added twice and tells the destructor whether there
    // is one to remove.
    if (Game* game = Game::GetInstance(); game != nullptr && !subscribed_) {
        game->OnInteract.Add(this, &Hearing::OnInteract);
        subscribed_ = true;
    }
}

Hearing::~Hearing() {
    if (Game* game = Game::GetInstance(); game != nullptr && subscribed_) {
        game->OnInteract.Remove(this, &Hearing::OnInteract);
    }
}

void Hearing::OnPhysicsStep(float dt) {
    const Game* game = Game::GetInstance();
    if (game == nullptr || game->GetState() != Game::kPlaying || game->GetStoryboard() != nullptr) {
        return;
    }
    // The move state stays as it was while the controls are off (a code lock, a minigame): only a
    // player in play is running.
    const Player* player = game->GetPlayer();
    if (player != nullptr && player->IsSubscribed() && player->GetState() == Player::PlayerState::Sprint) {
        // A sprint's measure is the length of this step, so its per-second awareness adds up alike
        // at other step rates.
        OnNoise(Noise::Sprint, player->GetPosition(), dt);
    }
    Decay(dt);
}

void Hearing::Decay(float dt) {
    // Not null here: OnPhysicsStep has already returned when there is no game.
    Game* game = Game::GetInstance();
    const float awareness = game->GetAwareness();
    if (awareness <= 0.0F) {
        return;
    }
    // Above the limit the game restarts the chase at every change; once one has begun, holding it
    // there would only keep restarting it (and turn a story's endless chase into a timed one).
    const float above = awareness - Game::kAwarenessToChase;
    // The argument is a change, not a new value: 3 above the limit gives -3, landing on the limit,
    // while below it 2 per second over a step of 0.02 seconds gives -0.04.
    game->UpdateAwareness(above > 0.0F ? -above : -decayPerSecond * dt);
}

const Hearing::Loudness& Hearing::GetLoudness(Noise noise) const {
    switch (noise) {
        case Noise::Sprint:
            return sprint;
        case Noise::Landing:
            return landing;
        case Noise::ItemLanding:
            return itemLanding;
        case Noise::ConsoleDoor:
            break;
    }
    return consoleDoor;
}

Hearing::Heard Hearing::Listen(Noise noise, const glm::vec3& source, float measure,
                               const glm::vec3& ears) const {
    const Loudness& loudness = GetLoudness(noise);
    // A sprint is a steady noise: it carries its whole reach, and its awareness is per second.
    const bool steady = noise == Noise::Sprint;
    const float share = steady ? 1.0F : loudness.ShareAt(measure);
    const float seconds = steady ? measure : 1.0F;
    Heard result;
    const float distance = glm::length(ears - source);
    if (share <= 0.0F || distance > loudness.reach * share) {
        return result;  // too far even in the open: no need to look for walls
    }
    const glm::vec3 from = source + glm::vec3(0.0F, kSourceLift, 0.0F);
    const auto hit = GetWorld().GetPhysics().Linecast(from, ears, wallMask_, engine::QueryTriggers::Ignore);
    // The line may meet the monster's own body or the player's; neither muffles the noise.
    result.throughWall = hit && !hit->node->CompareTag("Monster") && !hit->node->CompareTag("Player");
    const float muffle = result.throughWall ? wallFraction : 1.0F;
    // With reach 10, awareness 6, share 0.5 and wallFraction 0.5, a noise carries 5 in the open
    // and 2.5 through a wall: at distance 2 behind one it gives 6 * 0.5 * 0.5 = 1.5, at distance 4
    // nothing.
    result.heard = distance <= loudness.reach * share * muffle;
    result.awareness = result.heard ? loudness.awareness * share * muffle * seconds : 0.0F;
    return result;
}

bool Hearing::IsListening() const {
    const Game* game = Game::GetInstance();
    const Monster* monster = game != nullptr ? game->GetMonster() : nullptr;
    if (monster == nullptr || !monster->IsEnabled() || game->GetPlayer() == nullptr ||
        game->GetState() != Game::kPlaying || game->GetStoryboard() != nullptr) {
        return false;
    }
    const MonsterState state = monster->GetState();
    return state == MonsterState::Idle || state == MonsterState::Patroling;
}

Hearing::Heard Hearing::OnNoise(Noise noise, const glm::vec3& position, float measure) {
    if (!IsListening()) {
        return {};
    }
    Game& game = *Game::GetInstance();
    const glm::vec3 ears = game.GetMonster()->GetPosition() + glm::vec3(0.0F, earHeight, 0.0F);
    const Heard heard = Listen(noise, position, measure, ears);
    if (heard.awareness > 0.0F) {
        game.UpdateAwareness(heard.awareness);
    }
    return heard;
}

void Hearing::OnInteract(IInteractable* interactable) {
    if (interactable != nullptr && interactable->ExtraData() == "DoorWithConsole") {
        // The measure is 0, so ShareAt gives the door its full loudness only while its row leaves
        // both speeds at 0; a positive one would silence it.
        OnNoise(Noise::ConsoleDoor, interactable->SceneObject().GetWorldPosition(), 0.0F);
    }
}

}  // namespace game
