#ifndef TESTS_RENDER_BLITPASSTESTSUPPORT_H
#define TESTS_RENDER_BLITPASSTESTSUPPORT_H

// What the blit pass tests share: a context that records what a pass executes, the camera it draws for,
// materials, a readable line per command and one pass set up between two targets.

#include <memory>
#include <span>
#include <string>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/Shader.h"
#include "game/rendering/BlitRendererFeature.h"

namespace blit_test {

using engine::CommandBuffer;
using engine::RenderTargetIdentifier;
using game::Target;

// Keeps what the pass executes.
class RecordingContext final : public engine::RenderContext {
public:
    engine::CommandBuffer& GetCommandBuffer(std::string_view label) override {
        buffer_.Clear();
        buffer_.SetLabel(std::string(label));
        ++taken;
        return buffer_;
    }
    void ExecuteCommandBuffer(engine::CommandBuffer& buffer) override {
        labels.push_back(buffer.GetLabel());
        commands.insert(commands.end(), buffer.GetCommands().begin(), buffer.GetCommands().end());
    }
    void ReleaseCommandBuffer(engine::CommandBuffer& buffer) override {
        (void)buffer;
        ++released;
    }

    std::vector<CommandBuffer::Command> commands;
    std::vector<std::string> labels;
    int taken = 0;
    int released = 0;

private:
    engine::CommandBuffer buffer_;
};

inline std::shared_ptr<engine::Material> MaterialWithPasses(int passes) {
    auto shader = std::make_shared<engine::Shader>("Test", "shaders/Test.json");
    for (int i = 0; i < passes; ++i) {
        shader->AddPass(engine::ShaderPass{});
    }
    return std::make_shared<engine::Material>(shader, "Test", "materials/Test.json");
}

inline engine::RenderingData Camera() {
    engine::RenderingData data;
    data.cameraData.cameraTargetDescriptor = {640, 360, engine::GraphicsFormat::R8G8B8A8_UNorm, 24};
    data.cameraData.cameraToWorld = glm::translate(glm::mat4(1.0F), glm::vec3(1, 2, 3));
    return data;
}

// One pass between the two targets a case names, its render-texture object on either side "Monitor".
// The pass reads its settings as they are at each frame, so a test may change them between frames.
class OnePass {
public:
    OnePass(std::shared_ptr<engine::Material> material, Target src, const char* srcId, Target dst,
            const char* dstId) {
        settings.blitMaterial = std::move(material);
        settings.srcType = src;
        settings.dstType = dst;
        if (srcId != nullptr) {
            settings.srcTextureId = srcId;
        }
        if (dstId != nullptr) {
            settings.dstTextureId = dstId;
        }
        settings.srcTextureObject = monitor;
        settings.dstTextureObject = monitor;
    }
    OnePass(const OnePass&) = delete;
    OnePass& operator=(const OnePass&) = delete;

    // The pass, set up for a camera as the renderer does each frame.
    game::BlitPass& Make(engine::RenderPassEvent event, const char* tag) {
        pass = std::make_unique<game::BlitPass>(event, settings, tag);
        pass->Setup(cameraRenderer);
        return *pass;
    }

    std::shared_ptr<engine::RenderTexture> monitor =
        std::make_shared<engine::RenderTexture>("Monitor", engine::RenderTextureDescriptor{});
    game::BlitSettings settings;
    engine::CameraRenderer cameraRenderer;
    std::unique_ptr<game::BlitPass> pass;
};

// A readable line per command.
inline std::vector<std::string> Describe(std::span<const CommandBuffer::Command> commands) {
    auto target = [](const RenderTargetIdentifier& id) -> std::string {
        switch (id.GetKind()) {
            case RenderTargetIdentifier::Kind::None:
                return "none";
            case RenderTargetIdentifier::Kind::CameraTarget:
                return "camera";
            case RenderTargetIdentifier::Kind::Named:
                return id.GetName();
            case RenderTargetIdentifier::Kind::Texture:
                return "object:" + id.GetTexture()->GetName();
        }
        return "?";
    };
    std::vector<std::string> lines;
    for (const auto& command : commands) {
        if (const auto* get = std::get_if<CommandBuffer::GetTemporaryCommand>(&command)) {
            lines.push_back("get " + get->name);
        } else if (const auto* release = std::get_if<CommandBuffer::ReleaseTemporaryCommand>(&command)) {
            lines.push_back("release " + release->name);
        } else if (const auto* blit = std::get_if<CommandBuffer::BlitCommand>(&command)) {
            lines.push_back(
                "blit " + target(blit->source) + " > " + target(blit->destination) +
                (blit->material ? " with material pass " + std::to_string(blit->pass) : " plain"));
        } else if (const auto* matrix = std::get_if<CommandBuffer::SetGlobalMatrixCommand>(&command)) {
            lines.push_back("matrix " + matrix->name);
        }
    }
    return lines;
}

// A full-screen effect whose strength "_Amount" leaves the picture unchanged at 0.
inline std::shared_ptr<engine::Material> Effect(float amount) {
    auto shader = std::make_shared<engine::Shader>("Effect", "shaders/Effect.json");
    shader->AddProperty({"_Amount", engine::PropertyType::Float});
    shader->AddPassThroughWhenZero("_Amount");
    shader->AddPass(engine::ShaderPass{});
    auto material = std::make_shared<engine::Material>(shader, "Effect", "materials/Effect.json");
    material->SetFloat("_Amount", amount);
    return material;
}

}  // namespace blit_test

#endif
