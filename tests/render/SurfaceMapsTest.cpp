// The lit shader's surface maps: a normal map changes how a wall takes a light from the side, the
// player's surface detail caps what is drawn, and a material without maps keeps its flat colour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>

#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Texture.h"
#include "tests/render/PixelTestSupport.h"

namespace {

using render_test::Region;

constexpr glm::vec4 kGrey{0.5F, 0.5F, 0.5F, 1.0F};

// A wall facing the camera, a light low on its left that grazes it, and pictures made here: an even
// grey albedo and a normal map of upright stripes, half leaning left and half leaning right, matte.
class SurfaceMaps : public render_test::PixelTest {
protected:
    void SetUp() override {
        PixelTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        auto& settings = Add("Settings", {}).AddComponent<engine::RenderSettings>();
        settings.ambientColor = {0.05F, 0.05F, 0.05F, 1.0F};
        settings.fog = false;
        wall = &Mesh("Wall", "box", {0, 0, 2}, {4, 3, 0.2F}, "Lit", kGrey);
        auto& light = Add("Light", {-2.5F, 0, 1.2F}).AddComponent<engine::Light>();
        light.range = 8.0F;
        light.intensity = 4.0F;
        CameraLookingAt({0, 0, -1.5F}, {0, 0, 2});

        engine::Image albedo(16, 16, {128, 128, 128, 255});
        engine::Image stripes(16, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // 0.7 of the way toward +x or -x, facing out of the picture; roughness 1 (no highlight).
                stripes.Set(x, y, x < 8 ? glm::u8vec4(218, 128, 218, 255) : glm::u8vec4(38, 128, 218, 255));
            }
        }
        albedoMap = std::make_shared<engine::Texture>("test albedo", std::move(albedo));
        normalMap = std::make_shared<engine::Texture>("test stripes", std::move(stripes));
    }

    // The wall's material: flat grey (surface 0), the albedo map alone (1), or both maps (2), repeating
    // every metre.
    void UseSurface(float surface) {
        auto& material = *wall->GetMaterials().front();
        material.SetFloat("_Surface", surface);
        material.SetFloat("_WorldTile", 1.0F);
        material.SetTexture("_AlbedoMap", albedoMap);
        material.SetTexture("_NormalMap", normalMap);
    }

    // The middle of the wall, where every picture is the lit wall.
    static render_test::Stats Middle(const engine::Image& frame) {
        return Region(frame, kWidth / 2 - 60, kHeight / 2 - 40, kWidth / 2 + 60, kHeight / 2 + 40);
    }

    // The mean change of luminance from one pixel to the next along the rows of the wall's middle.
    static float Roughness(const engine::Image& frame) {
        double sum = 0.0;
        int count = 0;
        for (int y = kHeight / 2 - 40; y < kHeight / 2 + 40; ++y) {
            for (int x = kWidth / 2 - 60; x < kWidth / 2 + 60; ++x) {
                sum += std::abs(render_test::Luminance(frame.At(x + 1, y)) -
                                render_test::Luminance(frame.At(x, y)));
                ++count;
            }
        }
        return static_cast<float>(sum / count);
    }

    static int LargestDifference(const engine::Image& a, const engine::Image& b) {
        int largest = 0;
        for (std::size_t i = 0; i < a.pixels.size() && i < b.pixels.size(); ++i) {
            largest = std::max(largest, std::abs(int(a.pixels[i]) - int(b.pixels[i])));
        }
        return largest;
    }

    engine::MeshRenderer* wall = nullptr;
    std::shared_ptr<engine::Texture> albedoMap;
    std::shared_ptr<engine::Texture> normalMap;
};

TEST_F(SurfaceMaps, ANormalMapLitFromTheSideBreaksTheWallIntoStripes) {
    UseSurface(1.0F);
    const engine::Image plain = Frame();
    UseSurface(2.0F);
    const engine::Image mapped = Frame();

    EXPECT_GT(Middle(plain).mean, 30.0F) << "the light reaches the wall";
    // Without the map the wall only fades away from the light; with it, the stripes that lean toward
    // the light are bright and the others dark, with a step at each edge.
    const float without = Roughness(plain);
    const float with = Roughness(mapped);
    EXPECT_GT(with, without * 2.5F) << "plain " << without << ", mapped " << with;
}

// Both pictures go to the device in the wall's first draw; each must stay on its own sampler, so the
// grey albedo does not show the normal map's colours.
TEST_F(SurfaceMaps, PicturesFirstUploadedInOneDrawKeepTheirOwnSamplers) {
    UseSurface(1.0F);
    const engine::Image first = Frame();
    const glm::ivec2 middle{kWidth / 2, kHeight / 2};
    for (const glm::ivec2 at : {middle, middle + glm::ivec2(-40, 0), middle + glm::ivec2(40, 0)}) {
        const glm::u8vec4 pixel = first.At(at.x, at.y);
        EXPECT_GT(pixel.g, 10) << at.x << " is lit";
        EXPECT_NEAR(pixel.r, pixel.g, 2)
            << at.x << ": " << int(pixel.r) << " " << int(pixel.g) << " " << int(pixel.b);
        EXPECT_NEAR(pixel.b, pixel.g, 2)
            << at.x << ": " << int(pixel.r) << " " << int(pixel.g) << " " << int(pixel.b);
    }
}

struct DetailCase {
    const char* name;
    int detail;       // the player's surface detail
    float surface;    // the material's
    float looksLike;  // the material's surface at full detail whose picture it gives
};

void PrintTo(const DetailCase& c, std::ostream* out) {
    *out << c.name;
}

class SurfaceDetail : public SurfaceMaps, public testing::WithParamInterface<DetailCase> {};

TEST_P(SurfaceDetail, CapsWhatTheMaterialDraws) {
    const DetailCase& c = GetParam();
    UseSurface(c.looksLike);
    Renderer().SetSurfaceDetail(2);
    const engine::Image expected = Frame();
    UseSurface(c.surface);
    Renderer().SetSurfaceDetail(c.detail);
    const engine::Image drawn = Frame();
    EXPECT_LE(LargestDifference(expected, drawn), 1);
}

// The flat grey of surface 0 and the grey albedo map give the same wall, so a material drawn at a
// lower detail, or one without maps, looks as it did before it had any.
INSTANTIATE_TEST_SUITE_P(
    Levels, SurfaceDetail,
    testing::Values(DetailCase{"OffDrawsTheFlatColour", 0, 2.0F, 0.0F},
                    DetailCase{"LowLeavesOutTheNormalMap", 1, 2.0F, 1.0F},
                    DetailCase{"AMaterialWithoutMapsIsItsFlatColourAtHigh", 2, 0.0F, 1.0F}),
    [](const testing::TestParamInfo<DetailCase>& param) { return std::string(param.param.name); });

}  // namespace
