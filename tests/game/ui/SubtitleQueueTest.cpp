// The caption box of the real interface, advanced by hand: fades, holds, the queue and Stop.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/ui/Subtitles.h"
#include "tests/game/core/TestContent.h"

namespace {

using game::Subtitles;
using testing_support::SessionFixture;

// Drives the caption box through its whole life with hand-made ticks and compares text, alpha and
// visibility after each one. SetUp loads a session, which the box from GetInstance belongs to;
// captions go in through Show, and Tick moves them from fade in to hold to fade out. Shown reads
// the session's trace afterwards, so the order of captions is checked apart from the box's own
// state.
class SubtitleQueue : public ::testing::Test {
protected:
    void SetUp() override { session.Load(); }
    static Subtitles& Box() { return *Subtitles::GetInstance(); }
    std::vector<std::string> Shown() const { return game_tests::TraceValues(session, "subtitle", "text"); }

    SessionFixture session;
};

// Ticks land on the segments' ends: the box's own times, without a frame's overshoot.
TEST_F(SubtitleQueue, CaptionsSentInOneGoPlayBackToBack) {
    // The first caption comes up inside Show, without a tick, which leaves two of the three in the
    // queue.
    Box().Show(std::vector<game::SubtitleEntry>{{"one", 3.0F}, {"two", 2.0F}, {"three", 3.0F}});
    EXPECT_EQ(Box().GetCurrentText(), "one");
    EXPECT_EQ(Box().QueuedCount(), 2U);
    float elapsed = 0.0F;
    for (const auto& [text, hold] :
         std::vector<std::pair<std::string, float>>{{"one", 3.0F}, {"two", 2.0F}, {"three", 3.0F}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Box().GetCurrentText(), text);
        Box().Tick(0.2F);  // faded in
        Box().Tick(hold);  // held
        EXPECT_EQ(Box().GetCurrentText(), text);
        EXPECT_TRUE(Box().IsShow());
        Box().Tick(0.2F);  // faded out: the next one comes up in the same tick
        elapsed += 0.2F + hold + 0.2F;
    }
    // Three fades in and out take 3 x 0.4 = 1.2 s and the holds 3 + 2 + 3 = 8 s.
    EXPECT_FLOAT_EQ(elapsed, 9.2F);
    EXPECT_FALSE(Box().IsShow());
    EXPECT_EQ(Box().GetCurrentText(), "");
    EXPECT_FLOAT_EQ(Box().GetAlpha(), 0.0F);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"one", "two", "three"}));
}

TEST_F(SubtitleQueue, ACaptionFadesInHoldsAndFadesOut) {
    struct Moment {
        float tick;
        float alpha;
    };
    Box().Show("held", 1.0F);
    // In over 0.2 s (cubic ease in), held a second, out over 0.2 s (cubic ease out).
    const std::vector<Moment> moments{{0.1F, 0.125F}, {0.1F, 0.0F},   {0.5F, 1.0F},
                                      {0.5F, 1.0F},   {0.1F, 0.125F}, {0.1F, 0.0F}};
    for (const Moment& m : moments) {
        Box().Tick(m.tick);
        // A table alpha of 0 stands for two moments: while the box is still shown the fade in has
        // just ended and 1 is expected; once it is gone, 0 is.
        const float expected = m.alpha == 0.0F && Box().IsShow() ? 1.0F : m.alpha;
        EXPECT_NEAR(Box().GetAlpha(), expected, 1e-5F);
        EXPECT_NEAR(game_tests::Path(session, "UI/Subtitles").GetComponent<engine::CanvasGroup>()->GetAlpha(),
                    expected, 1e-5F);
    }
    EXPECT_FALSE(Box().IsShow());

    Box().Show("quick", 0.0F);  // no hold: straight in and out
    Box().Tick(0.2F);
    EXPECT_TRUE(Box().IsShow());
    Box().Tick(0.0F);
    Box().Tick(0.2F);
    EXPECT_FALSE(Box().IsShow());
}

TEST_F(SubtitleQueue, StopDropsTheQueueAndAShowRightAfterComesUpAtOnce) {
    Box().Show("first", 3.0F);
    Box().Show("waiting", 3.0F);
    // One second is well short of the caption's 3.4 s, so Stop cuts it off while "waiting" is
    // still queued.
    Box().Tick(1.0F);
    Box().Stop();
    EXPECT_FALSE(Box().IsShow());
    EXPECT_FLOAT_EQ(Box().GetAlpha(), 0.0F);
    Box().Show("replacement", 2.0F);
    EXPECT_EQ(Box().GetCurrentText(), "replacement");
    Box().Tick(0.2F);
    Box().Tick(2.0F);
    EXPECT_TRUE(Box().IsShow());
    Box().Tick(0.2F);
    EXPECT_FALSE(Box().IsShow());
    // "waiting" is absent because the trace holds captions that came up, not those merely queued.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"first", "replacement"}));
}

TEST_F(SubtitleQueue, TheBackgroundFitsTheCaptionWithItsMargin) {
    Box().Show("What was that?", 1.0F);
    const auto& label =
        *game_tests::Path(session, "UI/Subtitles/Background/Label").GetComponent<engine::Text>();
    const auto& background =
        *game_tests::Path(session, "UI/Subtitles/Background").GetComponent<engine::RectTransform>();
    EXPECT_EQ(label.GetText(), "What was that?");
    // With an empty rendering the size check below would pass on the margin alone.
    ASSERT_GT(label.GetRenderedWidth(), 0.0F);
    EXPECT_EQ(background.GetRect().Size(), label.GetRenderedSize() + glm::vec2(60.0F, 30.0F));
}

}  // namespace
