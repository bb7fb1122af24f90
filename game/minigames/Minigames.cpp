/*
 * Hands out minigames one at a time from a list checked at load. OnCreate refuses empty or broken
 * lists, takes the materials and registers with Game; OnStart then resolves the references into
 * the pointer list GetMinigame draws from, so until then GetMinigame returns nullptr. Each handout
 * updates the count and the last index, which steer the next draw. Game's OnPlayerInit callback
 * resets both, along with the games themselves.
 */
#include "game/minigames/Minigames.h"

#include "engine/content/ContentError.h"
#include "engine/core/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Game.h"
#include "game/minigames/MinigameBase.h"

namespace game {

Minigames::Minigames() = default;

Minigames::~Minigames() {
    // The callback registered in OnStart captures this, so it must go before the object does; Game
    // itself may already be gone.
    if (Game* game = Game::GetInstance()) {
        game->OnPlayerInit.RemoveId(engine::CallbackId::Key(this));
    }
}

int Minigames::ChooseGameId(int handedOut, int last, int count, engine::Random& random) {
    // With one game alone there is nothing else to draw: it is handed out again.
    if (handedOut == 0 || count < 2) {
        return 0;
    }
    int index = random.Range(1, count);
    // A repeated draw moves on to the next entry and wraps to 1, not 0, as entry 0 is kept for the
    // first handout. With count 4 and last 3, a draw of 3 becomes 4 and then 1.
    if (index == last) {
        index += 1;
        if (index == count) {
            index = 1;
        }
    }
    return index;
}

void Minigames::DescribeFields(engine::FieldVisitor& fields) {
    fields("offScreen", offScreen);
    fields("onScreen", onScreen);
    fields("minigames", minigames);
    fields("mia", mia);
}

void Minigames::ListRenderResources(List& list) const {
    if (!offScreen.empty()) {
        list.Add(engine::RenderResourceKind::Material, "offScreen", offScreen);
    }
    if (!onScreen.empty()) {
        list.Add(engine::RenderResourceKind::Material, "onScreen", onScreen);
    }
}

void Minigames::OnCreate() {
    const engine::Node& node = GetNode();
    const std::string file = "scenes/" + node.GetSceneName() + ".json";
    if (minigames.empty()) {
        throw engine::ContentError(file, node.GetPath() + "/Minigames/minigames", "no minigames listed");
    }
    for (std::size_t i = 0; i < minigames.size(); ++i) {
        if (!minigames[i]) {
            throw engine::ContentError(file, node.GetPath() + "/Minigames/minigames/" + std::to_string(i),
                                       "not a minigame");
        }
    }
    // Without a renderer both materials stay null, and the registration below still takes place.
    if (engine::Renderer* renderer = engine::FindRenderer(*this)) {
        engine::RenderResources& resources = renderer->GetResources();
        if (!offScreen.empty()) {
            offScreenMaterial_ = resources.GetMaterial(offScreen, {engine::DescribeUser(*this), "offScreen"});
        }
        if (!onScreen.empty()) {
            onScreenMaterial_ = resources.GetMaterial(onScreen, {engine::DescribeUser(*this), "onScreen"});
        }
    }
    if (Game* game = Game::GetInstance()) {
        game->RegisterMinigames(*this);
    }
}

void Minigames::OnStart() {
    minigamesList_.clear();
    for (const auto& minigame : minigames) {
        minigamesList_.push_back(minigame.get());
    }
    if (Game* game = Game::GetInstance()) {
        game->OnPlayerInit.AddWithId(engine::CallbackId::Key(this),
                                     [this](Player* player) { OnPlayerInit(player); });
    }
}

MinigameBase* Minigames::GetMinigame() {
    if (minigamesList_.empty()) {
        return nullptr;
    }
    const int index = GetGameId();
    // Counts handouts, whether or not the game is won. It goes up after the index is chosen, so
    // the first call still sees 0 and takes entry 0.
    completedMinigames_ += 1;
    return minigamesList_[static_cast<std::size_t>(index)];
}

int Minigames::GetGameId() {
    const int index = ChooseGameId(completedMinigames_, lastMinigame_,
                                   static_cast<int>(minigamesList_.size()), GetWorld().GetRandom());
    lastMinigame_ = index;
    return index;
}

void Minigames::OnPlayerInit(Player* player) {
    (void)player;
    completedMinigames_ = 0;
    // No index equals -1, so a new run's draw has no earlier game to avoid.
    lastMinigame_ = -1;
    for (MinigameBase* minigame : minigamesList_) {
        minigame->ForgetRun();
    }
    if (mia) {
        mia->ForgetRun();
    }
}

}  // namespace game
