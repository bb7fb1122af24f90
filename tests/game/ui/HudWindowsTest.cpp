// The player's HUD: the tip, popup and task windows fit their backgrounds to their text, the popup's
// timing, and the HUD's fade.
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/player/Player.h"
#include "game/ui/GameUI.h"
#include "game/ui/InteractionWindow.h"
#include "game/ui/PopupWindow.h"
#include "game/ui/TaskWindow.h"
#include "tests/game/core/TestContent.h"

namespace {

using game_tests::Path;
using game_tests::TheGame;
using testing_support::SessionFixture;

class HudWindows : public ::testing::Test {
protected:
    void SetUp() override {
        session.Load();
        ASSERT_TRUE(game_tests::StartRun(session, false));
    }
    template <typename T>
    T& Hud(std::string_view path) {
        return *Path(session, path.empty() ? std::string("Player/HUD") : "Player/HUD/" + std::string(path))
                    .GetComponent<T>();
    }
    glm::vec2 BackgroundOf(std::string_view window) {
        return Hud<engine::RectTransform>(window).GetRect().Size();
    }
    glm::vec2 LabelOf(std::string_view window) {
        return Hud<engine::Text>(std::string(window) + "/Label").GetRenderedSize();
    }

    // The background against the label's rendered size and a margin.
    void ExpectFitted(std::string_view window, glm::vec2 margin) {
        const glm::vec2 background = BackgroundOf(window);
        const glm::vec2 label = LabelOf(window);
        EXPECT_NEAR(background.x, label.x + margin.x, 1e-3F) << window;
        EXPECT_NEAR(background.y, label.y + margin.y, 1e-3F) << window;
    }

    SessionFixture session;
};

TEST_F(HudWindows, EachWindowFitsItsBackgroundToItsText) {
    auto& tip = Hud<game::InteractionWindow>("InteractionWindow");
    auto& crosshair = Hud<engine::CanvasGroup>("Crosshair");
    tip.SetText("Press to open");
    ExpectFitted("InteractionWindow", {40, 20});
    EXPECT_GT(LabelOf("InteractionWindow").x, 100.0F);
    EXPECT_FLOAT_EQ(crosshair.GetAlpha(), 0.0F);
    tip.SetText("Press to open the shutter");  // a tip that changed while aimed at
    ExpectFitted("InteractionWindow", {40, 20});
    tip.SetText("");
    EXPECT_EQ(BackgroundOf("InteractionWindow"), glm::vec2(40, 20));
    tip.emptySize = {8, 8};
    tip.HideText();
    EXPECT_EQ(BackgroundOf("InteractionWindow"), glm::vec2(8, 8));
    EXPECT_FLOAT_EQ(crosshair.GetAlpha(), 1.0F);

    // The task text is rich text over lines: the background takes its rendered size too.
    auto& tasks = *TheGame().GetPlayer()->GetTaskWindow();
    tasks.SetText("Take the broom<br><size=80%>Sweep the store</size>");
    ExpectFitted("TaskWindow", {40, 20});
    EXPECT_GT(LabelOf("TaskWindow").y, 60.0F);
    EXPECT_EQ(game_tests::TraceValues(session, "task_text", "text").back(),
              "Take the broom<br><size=80%>Sweep the store</size>");
}

TEST_F(HudWindows, APopupShowsASecondThenFadesAndANewOneStartsOver) {
    auto& popup = Hud<game::PopupWindow>("PopupWindow");
    popup.ShowPopup("Broom");
    ExpectFitted("PopupWindow", {40, 20});
    popup.Tick(0.5F);
    popup.ShowPopup("Soda");  // a second pickup half a second later
    popup.Tick(0.5F);         // the first would be fading from here on
    popup.Tick(0.5F);         // the second's full second is over; its fade begins
    EXPECT_FLOAT_EQ(popup.GetAlpha(), 1.0F);
    popup.Tick(0.2F);
    EXPECT_NEAR(popup.GetAlpha(), 0.125F, 1e-5F);  // cubic ease out at half way
    popup.Tick(0.2F);
    EXPECT_FLOAT_EQ(popup.GetAlpha(), 0.0F);

    popup.ShowPopup("PDA");
    popup.HidePopup();  // an empty slot chosen: gone at once
    EXPECT_FLOAT_EQ(popup.GetAlpha(), 0.0F);
    popup.Tick(0.5F);
    EXPECT_FLOAT_EQ(popup.GetAlpha(), 0.0F);
}

TEST_F(HudWindows, TheHudFadesAsAWholeAndCatchesTouchesOnlyWhileShown) {
    game::GameUI& hud = *Path(session, "Player/HUD").GetComponent<game::GameUI>();
    auto& group = Hud<engine::CanvasGroup>("");
    hud.Hide();
    EXPECT_FALSE(group.blocksRaycasts);
    hud.Tick(0.05F);
    EXPECT_NEAR(group.GetAlpha(), 0.5F, 1e-5F);
    hud.Tick(0.05F);
    EXPECT_FLOAT_EQ(group.GetAlpha(), 0.0F);
    EXPECT_FALSE(hud.IsFading());
    hud.Show();
    EXPECT_TRUE(group.blocksRaycasts);
    TheGame().GetPlayer()->Tick(0.05F);  // the player ticks its HUD
    TheGame().GetPlayer()->Tick(0.05F);
    EXPECT_FLOAT_EQ(group.GetAlpha(), 1.0F);
}

TEST_F(HudWindows, TheHintButtonOffersTheHint) {
    session.Frames(100);  // the start transition is over
    EXPECT_EQ(session.Session().GetUi().PressControl(session.World(), "hud.hint").kind,
              engine::UiSystem::ControlResult::Kind::Done);
    EXPECT_TRUE(Path(session, "UI/Hint").IsActiveSelf());
    EXPECT_EQ(session.Session().GetUi().PressControl(session.World(), "hint.close").kind,
              engine::UiSystem::ControlResult::Kind::Done);
    EXPECT_FALSE(Path(session, "UI/Hint").IsActiveSelf());
}

}  // namespace
