// The real game's main menu in a real window: once the opening fade is over, its buttons and their
// labels are drawn over the flying camera's view, and the null device takes the same decisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "app/lib/Session.h"
#include "engine/render/GlWindow.h"
#include "engine/render/GlesRenderDevice.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "tests/render/PixelTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
// 2.4 s: the black opening transition has lifted.
constexpr int kFrames = 120;
constexpr double kStep = 0.02;
// A camera path whose own fade is over by then, so only the menu covers the view.
constexpr std::uint64_t kSeed = 1;

struct ScreenRect {
    glm::ivec2 min{0};
    glm::ivec2 max{0};
};

class MainMenu {
public:
    // A window (hidden) for the GLES device, or none for the null device.
    explicit MainMenu(bool window) {
        if (window) {
            std::string error;
            window_ = engine::GlWindow::Create("main menu test", kWidth, kHeight, error, false);
            EXPECT_NE(window_, nullptr) << error;
        }
        app::SessionConfig config;
        config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
        config.prefsDir = prefs_.Path();
        config.soundsDir = prefs_.Path() / "no-sounds";
        config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
        config.seed = kSeed;
        config.localeSource = [] { return std::vector<std::string>{"en_US"}; };
        if (window_) {
            engine::GlWindow& gl = *window_;
            config.renderDevice = [&gl] { return std::make_unique<engine::GlesRenderDevice>(gl); };
        }
        session_ = std::make_unique<app::Session>(config);
        session_->GetUi().SetScreenSize({kWidth, kHeight});
        session_->LoadFirstScene();
    }
    ~MainMenu() {
        session_.reset();
        window_.reset();
    }
    MainMenu(const MainMenu&) = delete;
    MainMenu& operator=(const MainMenu&) = delete;

    bool HasWindow() const { return window_ != nullptr; }
    app::Session& Session() { return *session_; }

    // The interface draw calls of every frame.
    std::vector<int> Run(int frames) {
        std::vector<int> calls;
        for (int i = 0; i < frames; ++i) {
            session_->Frame(kStep);
            calls.push_back(session_->GetRenderer().GetStats().uiDrawCalls);
        }
        return calls;
    }

    // Where the control is on the screen, in whole pixels inside it.
    ScreenRect RectOf(std::string_view control) {
        const engine::Selectable* found = engine::UiSystem::FindControl(session_->GetWorld(), control);
        EXPECT_NE(found, nullptr) << control;
        if (found == nullptr || found->GetCanvas() == nullptr) {
            return {};
        }
        const engine::Canvas& canvas = *found->GetCanvas();
        const engine::Rect rect = engine::RectTransform::RectOf(found->GetNode());
        const glm::vec2 topLeft = canvas.CanvasToScreen({rect.min.x, rect.max.y});
        const glm::vec2 bottomRight = canvas.CanvasToScreen({rect.max.x, rect.min.y});
        return {glm::ivec2(glm::ceil(topLeft)), glm::ivec2(glm::floor(bottomRight))};
    }

private:
    engine::test::TempDir prefs_{"nightshift-menu-prefs"};
    std::unique_ptr<engine::GlWindow> window_;
    std::unique_ptr<app::Session> session_;
};

float Lum(glm::u8vec4 c) {
    return render_test::Luminance(c);
}

TEST(MainMenuUi, TheButtonsAndTheirLabelsShowOverTheFlyingCamera) {
    if (!render_test::HasDisplay()) {
        GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
    }
    MainMenu menu(true);
    ASSERT_TRUE(menu.HasWindow());
    menu.Run(kFrames);
    engine::Renderer& renderer = menu.Session().GetRenderer();
    const std::optional<engine::Image> shown = renderer.ReadScreen();
    ASSERT_TRUE(shown.has_value());
    const ScreenRect button = menu.RectOf("menu.new");
    ASSERT_GT(button.max.x - button.min.x, 100);
    ASSERT_GT(button.max.y - button.min.y, 30);

    // The same frame again with the interface switched off.
    renderer.SetUiListSource({});
    renderer.Render(menu.Session().GetWorld());
    EXPECT_EQ(renderer.GetStats().uiDrawCalls, 0);
    const std::optional<engine::Image> bare = renderer.ReadScreen();
    ASSERT_TRUE(bare.has_value());

    // Away from the menu (right of the title and the buttons) the interface changes nothing.
    int changed = 0;
    for (int y = 0; y < kHeight; y += 3) {
        for (int x = 800; x < kWidth; x += 3) {
            changed += glm::any(glm::notEqual(shown->At(x, y), bare->At(x, y))) ? 1 : 0;
        }
    }
    EXPECT_EQ(changed, 0);

    // The button's background is its colour #1E1E24 at alpha 0xE6 over the view: straight alpha.
    const float alpha = 230.0F / 255.0F;
    const glm::vec3 background(30.0F, 30.0F, 36.0F);
    float worst = 0.0F;
    for (int y = button.min.y + 2; y < button.min.y + 10; ++y) {  // above the label
        for (int x = button.min.x + 2; x < button.max.x - 2; ++x) {
            const glm::vec3 view(glm::vec4(bare->At(x, y)));
            const glm::vec3 expected = background * alpha + view * (1.0F - alpha);
            const glm::vec3 got(glm::vec4(shown->At(x, y)));
            const glm::vec3 error = glm::abs(got - expected);
            worst = std::max({worst, error.x, error.y, error.z});
        }
    }
    EXPECT_LE(worst, 3.0F);
    // Over the whole button the picture differs clearly from the bare view.
    double difference = 0.0;
    for (int y = button.min.y; y < button.max.y; ++y) {
        for (int x = button.min.x; x < button.max.x; ++x) {
            difference += std::abs(Lum(shown->At(x, y)) - Lum(bare->At(x, y)));
        }
    }
    difference /= static_cast<double>((button.max.x - button.min.x) * (button.max.y - button.min.y));
    // The view behind is the store's wall in lamplight, a little darker where the lamps' shadows fall
    // (19.9 with them): the dark button stands out less from a darker view.
    EXPECT_GT(difference, 18.0);

    // The label: bright glyph pixels, centred in the button ("New game" in white).
    int bright = 0;
    glm::ivec2 low(kWidth, kHeight);
    glm::ivec2 high(0);
    for (int y = button.min.y; y < button.max.y; ++y) {
        for (int x = button.min.x; x < button.max.x; ++x) {
            if (Lum(shown->At(x, y)) > 200.0F && Lum(shown->At(x, y)) > Lum(bare->At(x, y)) + 120.0F) {
                ++bright;
                low = glm::min(low, glm::ivec2(x, y));
                high = glm::max(high, glm::ivec2(x, y));
            }
        }
    }
    EXPECT_GT(bright, 300);
    const glm::vec2 labelCenter = glm::vec2(low + high) * 0.5F;
    const glm::vec2 buttonCenter = glm::vec2(button.min + button.max) * 0.5F;
    EXPECT_NEAR(labelCenter.x, buttonCenter.x, 12.0F);
    EXPECT_NEAR(labelCenter.y, buttonCenter.y, 8.0F);
    EXPECT_GT(high.x - low.x, (button.max.x - button.min.x) / 4) << "a word, not a dot";
    EXPECT_LT(high.y - low.y, button.max.y - button.min.y);
}

// The brightest pixel inside the rectangle.
float Brightest(const engine::Image& image, const ScreenRect& rect) {
    float brightest = 0.0F;
    for (int y = rect.min.y; y < rect.max.y; ++y) {
        for (int x = rect.min.x; x < rect.max.x; ++x) {
            brightest = std::max(brightest, Lum(image.At(x, y)));
        }
    }
    return brightest;
}

// Without a save Continue is disabled, and it looks it: its label is plainly dimmer than an enabled
// button's, and so is its face.
TEST(MainMenuUi, TheDisabledContinueLooksDisabled) {
    if (!render_test::HasDisplay()) {
        GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
    }
    MainMenu menu(true);
    ASSERT_TRUE(menu.HasWindow());
    menu.Run(kFrames);
    const std::optional<engine::Image> shown = menu.Session().GetRenderer().ReadScreen();
    ASSERT_TRUE(shown.has_value());
    const ScreenRect enabled = menu.RectOf("menu.new");
    const ScreenRect disabled = menu.RectOf("menu.continue");
    const float enabledLabel = Brightest(*shown, enabled);
    const float disabledLabel = Brightest(*shown, disabled);
    EXPECT_GT(enabledLabel, 240.0F);
    EXPECT_LT(disabledLabel, enabledLabel * 0.5F) << "the label of a disabled button is dimmed";
}

// The settings and credits panels cover the main menu whole: the picture is the same to the pixel
// with the menu behind the panel as without it.
struct CoverCase {
    const char* panel;
    const char* opening;  // the menu button that opens it
};

void PrintTo(const CoverCase& c, std::ostream* out) {
    *out << c.panel;
}

class MainMenuCovered : public ::testing::TestWithParam<CoverCase> {};

TEST_P(MainMenuCovered, ThePanelHidesTheMenuBehindIt) {
    if (!render_test::HasDisplay()) {
        GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
    }
    MainMenu menu(true);
    ASSERT_TRUE(menu.HasWindow());
    menu.Run(kFrames);
    engine::World& world = menu.Session().GetWorld();
    ASSERT_EQ(menu.Session().GetUi().PressControl(world, GetParam().opening).kind,
              engine::UiSystem::ControlResult::Kind::Done);
    menu.Run(2);
    engine::Renderer& renderer = menu.Session().GetRenderer();
    const std::optional<engine::Image> covered = renderer.ReadScreen();
    ASSERT_TRUE(covered.has_value());
    engine::Node* mainMenu = world.FindPath("UI/MainMenu");
    ASSERT_NE(mainMenu, nullptr);
    ASSERT_TRUE(mainMenu->IsActiveSelf());
    mainMenu->SetActive(false);
    renderer.Render(world);
    const std::optional<engine::Image> alone = renderer.ReadScreen();
    ASSERT_TRUE(alone.has_value());
    int differing = 0;
    float worst = 0.0F;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const float difference = std::abs(Lum(covered->At(x, y)) - Lum(alone->At(x, y)));
            worst = std::max(worst, difference);
            differing += difference > 1.0F ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0) << "the menu shows through by up to " << worst;
}

INSTANTIATE_TEST_SUITE_P(Panels, MainMenuCovered,
                         ::testing::Values(CoverCase{"settings", "menu.settings"},
                                           CoverCase{"credits", "menu.credits"}));

TEST(MainMenuUi, TheNullDeviceTakesTheSameInterfaceDecisionsAsTheWindow) {
    if (!render_test::HasDisplay()) {
        GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
    }
    std::vector<int> windowed;
    {
        MainMenu menu(true);
        ASSERT_TRUE(menu.HasWindow());
        windowed = menu.Run(kFrames);
    }
    MainMenu headless(false);
    const std::vector<int> counted = headless.Run(kFrames);
    EXPECT_EQ(counted, windowed);
    // The menu is a handful of draw calls, not one per glyph (its labels alone are dozens of glyphs).
    EXPECT_GE(counted.back(), 1);
    EXPECT_LE(*std::max_element(counted.begin(), counted.end()), 4);
}

}  // namespace
