/*
 * Lets a test draw a small scene in a hidden window and judge the picture by its pixels. The
 * fixture builds window, renderer and world in that order, and a test then adds nodes, meshes and
 * a camera to the world. Rendering a frame reads the screen back as an image, and the free
 * functions reduce a rectangle of it to mean brightness and spread. Measuring around a world point
 * goes through the fixture's camera, so the camera has to be placed first.
 */
#ifndef TESTS_RENDER_PIXELTESTSUPPORT_H
#define TESTS_RENDER_PIXELTESTSUPPORT_H

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/render/Camera.h"
#include "engine/render/GlWindow.h"
#include "engine/render/GlesRenderDevice.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace render_test {

inline bool HasDisplay() {
    // An empty DISPLAY counts as no display, the same as an unset one; the null test has to come
    // before the dereference.
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

inline float Luminance(glm::u8vec4 c) {
    // The weights add up to 1, so the result stays on the 0 to 255 scale of the channels: white
    // gives 255, pure green about 182. Alpha plays no part.
    return 0.2126F * c.r + 0.7152F * c.g + 0.0722F * c.b;
}

struct Stats {
    float mean = 0.0F;
    float deviation = 0.0F;
};

// Luminance over the rectangle [x0, x1) x [y0, y1) of the picture (rows from the top).
inline Stats Region(const engine::Image& image, int x0, int y0, int x1, int y1) {
    // One pass gathers both the sum and the sum of squares, which is enough for mean and
    // deviation. The rectangle must hold at least one pixel, because both are divided by the
    // count.
    double sum = 0.0;
    double squares = 0.0;
    int count = 0;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const double l = Luminance(image.At(x, y));
            sum += l;
            squares += l * l;
            ++count;
        }
    }
    const double mean = sum / count;
    // Deviation is the root of the mean square less the squared mean: luminances 10 and 30 give
    // 500 - 400 = 100, so 10. On an even area rounding can push the difference just below zero,
    // and the clamp keeps the root from becoming NaN.
    return {static_cast<float>(mean),
            static_cast<float>(std::sqrt(std::max(0.0, squares / count - mean * mean)))};
}

// A small real window (hidden) with the GLES renderer on the game's content, and an empty world.
class PixelTest : public testing::Test {
protected:
    static constexpr int kWidth = 320;
    static constexpr int kHeight = 240;

    void SetUp() override {
        if (!HasDisplay()) {
            GTEST_SKIP() << "needs a display: run through ctest, which uses xvfb-run";
        }
        std::string error;
        window_ = engine::GlWindow::Create("render test", kWidth, kHeight, error, false);
        ASSERT_NE(window_, nullptr) << error;
        engine::RendererConfig config;
        config.contentRoot = ContentRoot();
        renderer_ =
            std::make_unique<engine::Renderer>(std::make_unique<engine::GlesRenderDevice>(*window_), config);
        world_ = std::make_unique<engine::World>();
        world_->GetServices().renderer = renderer_.get();
    }
    void TearDown() override {
        // The reverse of the building order: the world's services point at the renderer, and the
        // renderer's device was made on the window. After a skipped SetUp the pointers are null
        // and the resets do nothing.
        world_.reset();
        renderer_.reset();
        window_.reset();
    }
    virtual std::filesystem::path ContentRoot() const {
        return std::filesystem::path(NS_SOURCE_DIR) / "content";
    }

    engine::World& World() { return *world_; }
    engine::Renderer& Renderer() { return *renderer_; }

    engine::Node& Add(const std::string& name, glm::vec3 position, glm::vec3 scale = glm::vec3(1.0F)) {
        engine::Node& node = world_->CreateRoot(name);
        node.SetLocalPosition(position);
        node.SetLocalScale(scale);
        return node;
    }
    // A mesh with a material of its own on the shader, coloured.
    engine::MeshRenderer& Mesh(const std::string& name, const std::string& mesh, glm::vec3 position,
                               glm::vec3 scale, const std::string& shader, glm::vec4 color) {
        auto& renderer = Add(name, position, scale).AddComponent<engine::MeshRenderer>();
        renderer.SetMesh(renderer_->GetResources().GetMesh(mesh, {"a test", ""}));
        auto material = renderer_->GetResources().CreateMaterial(shader, name);
        material->SetColor("_Color", color);
        renderer.SetMaterials({material});
        return renderer;
    }
    engine::Camera& CameraLookingAt(glm::vec3 position, glm::vec3 target) {
        engine::Node& node = Add("Camera", position);
        // The target must differ from the position, or there is no direction to normalize.
        node.SetLocalRotation(glm::quatLookAtLH(glm::normalize(target - position), glm::vec3(0, 1, 0)));
        camera_ = &node.AddComponent<engine::Camera>();
        return *camera_;
    }
    // Where a world point lands in the picture.
    glm::ivec2 Project(glm::vec3 point) const {
        const glm::vec4 clip = camera_->GetProjectionMatrix(static_cast<float>(kWidth) / kHeight) *
                               camera_->GetViewMatrix() * glm::vec4(point, 1.0F);
        // After the divide the view spans -1 to 1 with y up, while picture rows count from the
        // top, hence the flipped y: (0.5, 0.5) lands at pixel (240, 60).
        const glm::vec2 ndc = glm::vec2(clip) / clip.w;
        return {static_cast<int>((ndc.x * 0.5F + 0.5F) * kWidth),
                static_cast<int>((0.5F - ndc.y * 0.5F) * kHeight)};
    }
    Stats Around(const engine::Image& image, glm::vec3 point, int half = 3) const {
        const glm::ivec2 p = Project(point);
        // The end of the region is exclusive, so the + 1 keeps the point centred: a half of 3
        // measures 7 x 7 pixels.
        return Region(image, p.x - half, p.y - half, p.x + half + 1, p.y + half + 1);
    }
    engine::Image Frame() {
        renderer_->Render(*world_);
        auto image = renderer_->ReadScreen();
        EXPECT_TRUE(image.has_value());
        // A failed read has already marked the test as failed; an image of the window's size lets
        // the caller's pixel reads go on.
        return image ? *image : engine::Image(kWidth, kHeight);
    }

private:
    std::unique_ptr<engine::GlWindow> window_;
    std::unique_ptr<engine::Renderer> renderer_;
    std::unique_ptr<engine::World> world_;
    engine::Camera* camera_ = nullptr;
};

}  // namespace render_test

#endif
