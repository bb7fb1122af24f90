// The HUD in play hands the renderer the same draw list while nothing on it changes, and what does
// change in the game (a subtitle, the language, the window) shows on the next list as a list drawn
// from scratch would show it.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <variant>

#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"
#include "game/core/Data.h"
#include "game/core/Language.h"
#include "game/ui/Subtitles.h"
#include "tests/game/core/TestContent.h"

namespace {

using testing_support::SessionFixture;

// Reads the revision and contents of the interface's draw list before and after something happens
// in a running game. An unchanged revision stands for a list that was kept, a changed one for a
// list that was made again. Where a change is expected, the list is also compared with one built
// after everything was marked as changed, which catches a stale part that a new revision alone
// would not reveal.
bool ShowsText(const engine::UiDrawList& list, std::string_view text) {
    for (const auto& command : list.commands) {
        if (const auto* run = std::get_if<engine::DrawText>(&command); run != nullptr && run->text == text) {
            return true;
        }
    }
    return false;
}

class HudDrawList : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        ASSERT_TRUE(game_tests::StartRun(session, false));
        session.Frames(100);  // the start transition and the HUD's fade are over
    }
    engine::UiSystem& Ui() { return session.Session().GetUi(); }
    std::uint64_t Revision() { return Ui().GetDrawList().revision; }
    void ExpectAsFromScratch() {
        // Copied, not bound by reference, because it must keep the contents from before
        // MarkAllChanged. The revision is left out of the comparison, which looks at commands and
        // glyphs only.
        const engine::UiDrawList retained = Ui().GetDrawList();
        Ui().MarkAllChanged();
        const engine::UiDrawList& scratch = Ui().GetDrawList();
        EXPECT_TRUE(retained.commands == scratch.commands);
        EXPECT_TRUE(retained.glyphs == scratch.glyphs);
    }

    SessionFixture session;
};

TEST_F(HudDrawList, StandingInPlayTheListIsNotMadeAgain) {
    const std::uint64_t steady = Revision();
    for (int frame = 0; frame < 50; ++frame) {
        session.Frames(1);
        ASSERT_EQ(Revision(), steady) << "frame " << frame << ": something on the HUD was set anew";
    }
}

// At 50 frames a second the checks fall 0.4, 0.8 and 2.8 seconds after Show: twice within the
// hold, then past the end of a subtitle given 2.0.
TEST_F(HudDrawList, ASubtitleShowsFadesAndHoldsWithoutDrawingAgain) {
    game::Subtitles& subtitles = *game::Subtitles::GetInstance();
    const std::uint64_t before = Revision();
    subtitles.Show("Someone is in the store", 2.0F);
    session.Frames(20);  // faded in, holding
    EXPECT_NE(Revision(), before);
    EXPECT_TRUE(ShowsText(Ui().GetDrawList(), "Someone is in the store"));
    ExpectAsFromScratch();
    const std::uint64_t holding = Revision();
    session.Frames(20);
    EXPECT_EQ(Revision(), holding) << "a held subtitle is drawn again";
    session.Frames(100);  // faded out
    EXPECT_FALSE(ShowsText(Ui().GetDrawList(), "Someone is in the store"));
    ExpectAsFromScratch();
}

TEST_F(HudDrawList, ANewLanguageShowsAtOnce) {
    ASSERT_TRUE(game::Data::GetInstance()->UpdateLanguage("ru"));
    game::Language::GetInstance()->ApplyLanguage();
    // Taken after the language is stored and applied, so the difference found below comes from
    // TranslateAll alone, with no frame run in between.
    const std::uint64_t before = Revision();
    game::Language::TranslateAll();
    EXPECT_NE(Revision(), before);
    ExpectAsFromScratch();
}

TEST_F(HudDrawList, AResizedWindowLaysTheHudOutAgain) {
    // A copy, since it is compared with the list made after the resize.
    const engine::UiDrawList before = Ui().GetDrawList();
    Ui().SetScreenSize({800.0F, 600.0F});
    session.Frames(1);
    const engine::UiDrawList& after = Ui().GetDrawList();
    EXPECT_NE(after.revision, before.revision);
    EXPECT_EQ(after.screenSize, glm::vec2(800.0F, 600.0F));
    EXPECT_FALSE(after.commands == before.commands);
    ExpectAsFromScratch();
}

}  // namespace
