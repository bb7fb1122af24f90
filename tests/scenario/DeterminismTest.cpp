// Two runs with the same seed, the same frame times and the same input give the same game.
#include <gtest/gtest.h>

#include "game/core/Game.h"
#include "tests/support/SessionFixture.h"

namespace {

std::vector<nlohmann::json> RunOnce() {
    testing_support::SessionFixture game;
    game.Load();
    game.Session().StartAtFirstFrame(false);
    game.Frames(300);
    return game.Trace();
}

TEST(Determinism, SameSeedAndFramesGiveTheSameTrace) {
    const auto first = RunOnce();
    const auto second = RunOnce();
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, second);
}

}  // namespace
