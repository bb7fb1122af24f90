#ifndef TESTS_ENGINE_RENDER_RECORDINGRENDERDEVICE_H
#define TESTS_ENGINE_RENDER_RECORDINGRENDERDEVICE_H

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"

namespace render_test {

// A device that makes no graphics call but, unlike the null device, is one the renderer draws with: it
// takes every decision it takes with a window, and this device writes down each draw, so a test reads
// what was drawn, where, with what and in which order.
class RecordingRenderDevice final : public engine::RenderDevice {
public:
    struct Drawn {
        std::string target;
        std::string mesh;  // "full screen" for a full-screen pass
        std::string shader;
        int pass = 0;
        glm::vec3 position{0.0F};  // the model matrix's translation, for an object
        int lights = 0;            // lights the draw is lit by
        glm::vec3 ambient{0.0F};
    };

    explicit RecordingRenderDevice(glm::ivec2 screenSize = {640, 360}) : screenSize_(screenSize) {}

    // The device of a renderer made with one.
    static RecordingRenderDevice& Of(engine::Renderer& renderer) {
        return static_cast<RecordingRenderDevice&>(renderer.GetDevice());
    }

    bool IsNull() const override { return false; }
    glm::ivec2 GetScreenSize() const override { return screenSize_; }
    void SetTarget(const engine::RenderTexture& target) override { target_ = target.GetName(); }
    void Clear(bool color, bool depthStencil, const glm::vec4& colorValue) override {
        (void)color;
        (void)depthStencil;
        (void)colorValue;
    }
    void PrepareShader(const engine::Shader& shader) override { (void)shader; }
    bool Draw(const engine::DeviceDraw& draw) override {
        if (draw.pass < 0 || draw.pass >= draw.shader->GetPassCount()) {
            return false;
        }
        if (recording_) {
            Record(draw);
        }
        return true;
    }
    void Present(const engine::RenderTexture& screen) override { (void)screen; }
    std::optional<engine::Image> ReadPixels(const engine::RenderTexture& target) override {
        (void)target;
        return std::nullopt;
    }

    // Starts writing down from an empty list; Pause stops, so a test can count allocations.
    void Record() {
        draws.clear();
        recording_ = true;
    }
    void Pause() { recording_ = false; }
    // The positions of the draws of one shader, in the order drawn.
    std::vector<glm::vec3> PositionsOf(const std::string& shader) const {
        std::vector<glm::vec3> out;
        for (const Drawn& draw : draws) {
            if (draw.shader == shader) {
                out.push_back(draw.position);
            }
        }
        return out;
    }

    std::vector<Drawn> draws;

private:
    void Record(const engine::DeviceDraw& draw) {
        Drawn entry{target_, draw.mesh != nullptr ? draw.mesh->GetName() : "full screen",
                    draw.shader->GetName(), draw.pass};
        if (draw.mesh != nullptr && draw.uniforms != nullptr) {
            if (auto model = draw.uniforms->Find("u_Model")) {
                entry.position = glm::vec3(std::get<glm::mat4>(*model)[3]);
            }
            if (auto count = draw.uniforms->Find("u_LightCount")) {
                entry.lights = std::get<int>(*count);
            }
            if (auto ambient = draw.uniforms->Find("u_Ambient")) {
                entry.ambient = std::get<glm::vec3>(*ambient);
            }
        }
        draws.push_back(std::move(entry));
    }

    glm::ivec2 screenSize_;
    std::string target_;
    bool recording_ = true;
};

}  // namespace render_test

#endif
