/*
 * Waits, call by call, until the game is playing and has a player, then gives that player the
 * named node's transform once, or returns an error text if the node isn't found.
 */
#include "app/lib/ViewSpot.h"

#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/player/Player.h"

namespace app {
namespace {

constexpr const char* kViews = "Views";

}  // namespace

std::optional<std::string> ViewSpot::BeforeFrame(engine::World& world) {
    if (placed_) {
        return std::nullopt;
    }
    game::Game* game = game::Game::GetInstance();
    if (game == nullptr || game->GetState() != game::Game::kPlaying || game->GetPlayer() == nullptr) {
        return std::nullopt;
    }
    engine::Node* views = world.FindPath(kViews);
    engine::Node* spot = world.FindPath(std::string(kViews) + "/" + name_);
    // placed_ stays false on this path, so another call would search and report again.
    if (spot == nullptr) {
        std::string known;
        // Without a Views node the loop is skipped and the message says "none"; children A and B
        // give "A, B".
        for (std::size_t i = 0; views != nullptr && i < views->GetChildCount(); ++i) {
            known += (known.empty() ? "" : ", ") + views->GetChild(i).GetName();
        }
        return "--view: the level has no view '" + name_ +
               "' (its views: " + (known.empty() ? "none" : known) + ")";
    }
    game->GetPlayer()->SetTransform(*spot);
    placed_ = true;
    return std::nullopt;
}

}  // namespace app
