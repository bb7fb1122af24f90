#ifndef TESTS_ENGINE_RENDER_SCENEFIXTURE_H
#define TESTS_ENGINE_RENDER_SCENEFIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "tests/engine/render/RecordingRenderDevice.h"

namespace render_test {

// A world drawn by a renderer on the game's content, with helpers to place things in it. The renderer
// draws on a recording device unless the test hands in another.
class Scene : public testing::Test {
protected:
    explicit Scene(std::unique_ptr<engine::RenderDevice> device = std::make_unique<RecordingRenderDevice>())
        : renderer(std::move(device), {std::filesystem::path(NS_SOURCE_DIR) / "content", {}}) {
        world.GetServices().renderer = &renderer;
    }

public:
    // Open to the tables of cases that act on the scene.

    engine::Node& Add(const std::string& name, glm::vec3 position, engine::Node* parent = nullptr) {
        engine::Node& node = parent != nullptr ? world.CreateChild(*parent, name) : world.CreateRoot(name);
        node.SetLocalPosition(position);
        return node;
    }
    engine::MeshRenderer& Box(const std::string& name, glm::vec3 position,
                              std::vector<std::string> materials = {"Wall"}, engine::Node* parent = nullptr) {
        auto& mesh = Add(name, position, parent).AddComponent<engine::MeshRenderer>();
        mesh.materials = std::move(materials);
        return mesh;
    }
    engine::Camera& CameraAt(const std::string& name, glm::vec3 position) {
        return Add(name, position).AddComponent<engine::Camera>();
    }
    // What the recording device saw in the last frame.
    RecordingRenderDevice& Device() { return RecordingRenderDevice::Of(renderer); }

    engine::Renderer renderer;
    engine::World world;
};

}  // namespace render_test

#endif
