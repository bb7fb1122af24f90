// The interface's draw list on the GLES device: pictures the right way up, clips where the list puts
// them, straight alpha, missing sprites in their colour and glyphs from the atlas.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/render/GlWindow.h"
#include "engine/render/GlesRenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/World.h"
#include "engine/ui/Font.h"
#include "tests/render/PixelTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::DrawClip;
using engine::DrawQuad;

// No camera: the screen is cleared black and the interface is drawn over it.
class UiPixels : public testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    // GoogleTest calls TearDown even when this skips or an assertion here ends it early, so the
    // three pointers may still be null there; resetting a null unique_ptr does nothing.
    void SetUp() override {
        if (!render_test::HasDisplay()) {
            GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
        }
        // A 4 x 4 picture in quarters: red, green on top; blue, white below.
        engine::Image quarters(4, 4);
        // Each quarter has its own colour, so a picture drawn upside down or mirrored puts a wrong
        // colour at every sampled point: flipped top to bottom, the red corner would read blue.
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool right = x >= 2;
                const bool bottom = y >= 2;
                quarters.Set(x, y,
                             !bottom
                                 ? (right ? glm::u8vec4(0, 255, 0, 255) : glm::u8vec4(255, 0, 0, 255))
                                 : (right ? glm::u8vec4(255, 255, 255, 255) : glm::u8vec4(0, 0, 255, 255)));
            }
        }
        // The first test asks for this picture by its file name without the extension.
        ASSERT_TRUE(quarters.WritePng(textures_.Path() / "quarters.png"));
        std::string error;
        window_ = engine::GlWindow::Create("interface test", kWidth, kHeight, error, false);
        ASSERT_NE(window_, nullptr) << error;
        engine::RendererConfig config;
        config.contentRoot = std::filesystem::path(NS_SOURCE_DIR) / "content";
        config.textureFolders = {textures_.Path()};
        // The device is built on a reference to the window, so the window has to outlive the
        // renderer that owns the device.
        renderer_ =
            std::make_unique<engine::Renderer>(std::make_unique<engine::GlesRenderDevice>(*window_), config);
        world_ = std::make_unique<engine::World>();
        world_->GetServices().renderer = renderer_.get();
        list_.screenSize = {kWidth, kHeight};
        // The source hands out the address of the fixture's own list, so a test changes what the
        // next frame draws by editing list_ in place, without registering anything again.
        renderer_->SetUiListSource([this](engine::World& world) {
            (void)world;
            return &list_;
        });
    }
    // Users go before what they use: the world's services point at the renderer, and the
    // renderer's device refers to the window.
    void TearDown() override {
        world_.reset();
        renderer_.reset();
        window_.reset();
    }

    void Quad(glm::vec2 min, glm::vec2 max, glm::vec4 color, std::string_view sprite = {}) {
        DrawQuad quad;
        quad.min = min;
        quad.max = max;
        quad.color = color;
        quad.sprite = sprite;
        list_.commands.emplace_back(quad);
    }
    // A failed read is recorded as a test failure but still gives a picture of the full size, so
    // the pixel checks that follow stay within its bounds.
    engine::Image Frame() {
        renderer_->Render(*world_);
        auto image = renderer_->ReadScreen();
        EXPECT_TRUE(image.has_value());
        return image ? *image : engine::Image(kWidth, kHeight);
    }
    // Alpha is dropped and the bytes are widened to int before subtracting, so a channel one below
    // the expected value differs by 1 rather than wrapping round to 255. The tolerance holds for
    // each channel separately.
    static void ExpectColor(const engine::Image& image, int x, int y, glm::ivec3 expected,
                            int tolerance = 3) {
        const glm::ivec3 got(glm::ivec4(image.At(x, y)));
        EXPECT_LE(glm::abs(got - expected).x, tolerance) << "at " << x << ", " << y;
        EXPECT_LE(glm::abs(got - expected).y, tolerance) << "at " << x << ", " << y;
        EXPECT_LE(glm::abs(got - expected).z, tolerance) << "at " << x << ", " << y;
    }

    engine::UiDrawList list_;
    engine::Renderer& Renderer() { return *renderer_; }

private:
    engine::test::TempDir textures_{"nightshift-ui-textures"};
    std::unique_ptr<engine::GlWindow> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::World> world_;
};

TEST_F(UiPixels, ASpriteShowsItsPictureTheRightWayUpAndWhiteItsColour) {
    // 4 texels over 80 pixels make 20 pixels a texel, with the seams at 60. The samples at 40 and
    // 80 lie a whole texel from them, where smooth filtering mixes in no neighbouring colour.
    Quad({20, 20}, {100, 100}, glm::vec4(1.0F), "quarters");
    Quad({120, 20}, {200, 100}, {0.0F, 1.0F, 1.0F, 1.0F}, "white");
    const engine::Image image = Frame();
    ExpectColor(image, 40, 40, {255, 0, 0});
    ExpectColor(image, 80, 40, {0, 255, 0});
    ExpectColor(image, 40, 80, {0, 0, 255});
    ExpectColor(image, 80, 80, {255, 255, 255});
    ExpectColor(image, 160, 60, {0, 255, 255});
    ExpectColor(image, 110, 60, {0, 0, 0});  // between the two: untouched
}

TEST_F(UiPixels, AClipKeepsWhatFollowsInsideItsRectangleUntilTheNextClip) {
    // The quad sticks out of the clip on all four sides, and each black sample below tests one of
    // them. The clip is off centre in height: measured from the bottom of the screen, as GL does,
    // its rows 20 to 60 would land at 180 to 220 and the white sample would fail.
    list_.commands.emplace_back(DrawClip{true, {140, 20}, {180, 60}});
    Quad({120, 10}, {220, 110}, glm::vec4(1.0F));
    list_.commands.emplace_back(DrawClip{});
    Quad({20, 150}, {60, 190}, glm::vec4(1.0F));
    const engine::Image image = Frame();
    ExpectColor(image, 160, 40, {255, 255, 255});
    ExpectColor(image, 130, 40, {0, 0, 0});
    ExpectColor(image, 200, 40, {0, 0, 0});
    ExpectColor(image, 160, 15, {0, 0, 0});
    ExpectColor(image, 160, 80, {0, 0, 0});
    ExpectColor(image, 40, 170, {255, 255, 255});  // after the clip is lifted
    // The clip lasts for the interface only: the next frame clears the whole screen again.
    list_.commands.clear();
    ExpectColor(Frame(), 40, 170, {0, 0, 0});
    EXPECT_EQ(Renderer().GetStats().uiDrawCalls, 0);
}

// Half red over white gives 255 in red and 0.5 * 255, about 128, in the others; quarter blue over
// black gives about 64. Premultiplied blending would leave that blue at 255, and painting the
// white quad last would hide the red.
TEST_F(UiPixels, ColoursAreStraightAlphaPaintedInListOrder) {
    Quad({20, 20}, {100, 100}, glm::vec4(1.0F));
    Quad({20, 20}, {100, 100}, {1.0F, 0.0F, 0.0F, 0.5F});
    Quad({120, 20}, {200, 100}, {0.0F, 0.0F, 1.0F, 0.25F});
    const engine::Image image = Frame();
    ExpectColor(image, 60, 60, {255, 128, 128});
    ExpectColor(image, 160, 60, {0, 0, 64});
}

TEST_F(UiPixels, GlyphsTakeTheirCoverageFromTheAtlasAndTheirColourFromTheList) {
    // Left half covered, right half empty.
    engine::GlyphAtlas atlas;
    atlas.width = 8;
    atlas.height = 8;
    atlas.generation = 1;
    int drawn = 0;
    // The callback and list_ refer to locals of this test, so every frame that uses the atlas must
    // be drawn before the test returns.
    atlas.draw = [&drawn] {
        ++drawn;
        std::vector<std::uint8_t> pixels(64, 0);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 4; ++x) {
                pixels[(static_cast<std::size_t>(y) * 8) + static_cast<std::size_t>(x)] = 255;
            }
        }
        return pixels;
    };
    list_.atlas = &atlas;
    engine::DrawGlyph glyph;
    // 8 texels over 80 pixels make 10 pixels a texel, so coverage ends at x = 80. The samples at
    // 55 and 105 fall in the middle of texels 1 and 6, clear of that edge.
    glyph.min = {40, 40};
    glyph.max = {120, 120};
    glyph.uvMin = {0.0F, 0.0F};
    glyph.uvMax = {1.0F, 1.0F};
    glyph.color = {1.0F, 1.0F, 0.0F, 1.0F};
    list_.glyphs.push_back(glyph);
    list_.commands.emplace_back(engine::DrawText{0, 1, {40, 40}, 80.0F, glyph.color, "A"});
    const engine::Image image = Frame();
    ExpectColor(image, 55, 80, {255, 255, 0});
    ExpectColor(image, 105, 80, {0, 0, 0});
    EXPECT_EQ(Renderer().GetStats().uiDrawCalls, 1);

    // The device holds the atlas; no copy stays on this side, and a change of filter afterwards keeps
    // what the device holds.
    const auto& texture = Renderer().GetUiBatcher().GetAtlasTexture();
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->GetCoverage().empty());
    texture->SetFilter(engine::FilterMode::Point);
    list_.revision = 0;  // built again
    const engine::Image again = Frame();
    ExpectColor(again, 55, 80, {255, 255, 0});
    ExpectColor(again, 105, 80, {0, 0, 0});
    // The generation stayed at 1, so the second frame did not ask for the pixels again, although
    // the list was rebuilt and the filter changed.
    EXPECT_EQ(drawn, 1);
}

}  // namespace
