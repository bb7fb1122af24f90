// Each store monitor game played to its end by the scripted player, as the built-in player plays it: a
// fresh level on the real content at a difficulty, the world's random seeded, fixed frame steps, and the
// controls fed only through the move axes and the jump button. A win is the only good end.
//
// The long sweep (every game, difficulties 0 to 2, many seeds) is not part of the suite: set
// NS_MINIGAME_SWEEP to the number of seeds (from 1, or from NS_MINIGAME_SWEEP_FROM) and run `test_game
// --gtest_filter='Sweep/*'` (the release build is quickest); each loss is a failed case naming its game,
// difficulty and seed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Data.h"
#include "game/cutscenes/Storyboard.h"
#include "game/minigames/MinigameBase.h"
#include "game/minigames/ScriptedMinigamePlayer.h"
#include "game/world/ScreenWithMinigame.h"
#include "tests/game/core/TestContent.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game::MinigameBase;
using game::ScriptedMinigamePlayer;
using game_tests::Path;

// The frame step the built-in player's runs use.
constexpr double kDt = 0.05;
// Long enough for the slowest level (the title, the countdown and the hardest goal); a game still going
// after it has stalled.
constexpr double kPlayLimit = 300.0;

struct GameUnderTest {
    const char* name;
    const char* path;
};

constexpr GameUnderTest kGames[] = {
    {"CrossTheRoad", "Minigames/CrossTheRoad"},   {"DrunkBuilder", "Minigames/DrunkBuilder"},
    {"FallingFloors", "Minigames/FallingFloors"}, {"Antigravity", "Minigames/Antigravity"},
    {"Collector", "Minigames/Collector"},         {"LuckyClaw", "Minigames/LuckyClaw"},
    {"Hunt", "Minigames/Survivorslike"},
};

struct WinCase {
    GameUnderTest game;
    int difficulty;
    std::uint64_t seed;
};
std::ostream& operator<<(std::ostream& out, const WinCase& c) {
    return out << c.game.name << " at difficulty " << c.difficulty << ", seed " << c.seed;
}
std::string CaseName(const ::testing::TestParamInfo<WinCase>& info) {
    return std::string(info.param.game.name) + "_Difficulty" + std::to_string(info.param.difficulty) +
           "_Seed" + std::to_string(info.param.seed);
}

class ScriptedWin : public player_tests::PlayingTest, public ::testing::WithParamInterface<WinCase> {
protected:
    game::ScreenWithMinigame& Monitor() {
        return *Path(session, "World/TaskObjects/Monitors/Monitor1").GetComponent<game::ScreenWithMinigame>();
    }
    // Puts the game fresh on a monitor and flies the view in, as a screen does with a new medium.
    MinigameBase& Begin(const WinCase& c) {
        game::Data::GetInstance()->UpdateDifficulty(c.difficulty);
        session.World().GetRandom().Seed(c.seed);
        MinigameBase& minigame = *Path(session, c.game.path).GetComponent<MinigameBase>();
        minigame.Revoke();
        minigame.Enable();
        minigame.BeginTransitionIn(player(), Monitor());
        return minigame;
    }
    // Plays frames until the level is over or the limit is reached; a dialogue the game shows on its
    // way out (the collector's greetings) is read as a person reads it, a press at a time.
    bool PlayToTheEnd(const MinigameBase& minigame) {
        constexpr int kFramesPerPress = 6;
        const int limit = static_cast<int>(kPlayLimit / kDt);
        for (int frame = 0; frame < limit && !minigame.IsGameOver(); ++frame) {
            game::Storyboard* dialogue = game_tests::TheGame().GetStoryboard();
            if (dialogue != nullptr && frame % kFramesPerPress == 0) {
                dialogue->OnSkipClick();
            }
            session.Frames(1, kDt);
        }
        return minigame.IsGameOver();
    }
};

TEST_P(ScriptedWin, PlaysTheLevelToAWin) {
    const WinCase c = GetParam();
    MinigameBase& minigame = Begin(c);
    ASSERT_FALSE(minigame.IsGameOver());
    ScriptedMinigamePlayer scripted;
    scripted.Start();
    const bool over = PlayToTheEnd(minigame);
    scripted.Stop();
    ASSERT_TRUE(over) << "still playing after " << kPlayLimit << " s: " << minigame.GetTaskText() << ", "
                      << minigame.GetLifesText();
    EXPECT_TRUE(minigame.IsCompleted())
        << "lost: " << minigame.GetTaskText() << ", " << minigame.GetLifesText();
}

std::vector<WinCase> Cases(const std::vector<int>& difficulties, const std::vector<std::uint64_t>& seeds) {
    std::vector<WinCase> cases;
    for (const GameUnderTest& g : kGames) {
        for (const int difficulty : difficulties) {
            for (const std::uint64_t seed : seeds) {
                cases.push_back({g, difficulty, seed});
            }
        }
    }
    return cases;
}

// The difficulty a new game starts at, on a few seeds (among them layouts of Cross the road and
// Antigravity that once beat the scripted player).
INSTANTIATE_TEST_SUITE_P(Seeds, ScriptedWin, ::testing::ValuesIn(Cases({1}, {3, 12, 16})), CaseName);
// A tower too tall for one column of storeys.
INSTANTIATE_TEST_SUITE_P(TallTower, ScriptedWin, ::testing::Values(WinCase{kGames[1], 2, 1}), CaseName);

std::vector<WinCase> SweepCases() {
    const char* count = std::getenv("NS_MINIGAME_SWEEP");
    const char* from = std::getenv("NS_MINIGAME_SWEEP_FROM");
    const int seeds = count != nullptr ? std::atoi(count) : 0;
    const int first = from != nullptr ? std::atoi(from) : 1;
    std::vector<std::uint64_t> list;
    for (int seed = first; seed < first + seeds; ++seed) {
        list.push_back(static_cast<std::uint64_t>(seed));
    }
    return list.empty() ? std::vector<WinCase>{} : Cases({0, 1, 2}, list);
}

INSTANTIATE_TEST_SUITE_P(Sweep, ScriptedWin, ::testing::ValuesIn(SweepCases()), CaseName);

}  // namespace
