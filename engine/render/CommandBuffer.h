#ifndef ENGINE_RENDER_COMMANDBUFFER_H
#define ENGINE_RENDER_COMMANDBUFFER_H

#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/render/RenderTypes.h"
#include "engine/render/Texture.h"

namespace engine {

class Material;

// Names an image a pass reads or writes: the current camera's colour target, a global texture by its
// shader name, or a render texture given directly.
class RenderTargetIdentifier {
public:
    enum class Kind { None, CameraTarget, Named, Texture };

    RenderTargetIdentifier() = default;
    static RenderTargetIdentifier CameraTarget() {
        return RenderTargetIdentifier(Kind::CameraTarget, {}, nullptr);
    }
    static RenderTargetIdentifier Named(std::string name) {
        return RenderTargetIdentifier(Kind::Named, std::move(name), nullptr);
    }
    // A texture given directly; an empty pointer names nothing (Kind::None).
    static RenderTargetIdentifier Of(std::shared_ptr<RenderTexture> texture) {
        return texture ? RenderTargetIdentifier(Kind::Texture, {}, std::move(texture))
                       : RenderTargetIdentifier();
    }

    Kind GetKind() const { return kind_; }
    const std::string& GetName() const { return name_; }
    const std::shared_ptr<RenderTexture>& GetTexture() const { return texture_; }

    // Same kind and same name or texture.
    bool operator==(const RenderTargetIdentifier& other) const {
        return kind_ == other.kind_ && name_ == other.name_ && texture_ == other.texture_;
    }

private:
    RenderTargetIdentifier(Kind kind, std::string name, std::shared_ptr<RenderTexture> texture)
        : kind_(kind), name_(std::move(name)), texture_(std::move(texture)) {}

    Kind kind_ = Kind::None;
    std::string name_;
    std::shared_ptr<RenderTexture> texture_;
};

// A named render texture handle a pass allocates for the frame.
struct RenderTargetHandle {
    std::string name;
    void Init(std::string shaderName) { name = std::move(shaderName); }
    // Kept, so a pass asking for it every frame builds no string.
    const RenderTargetIdentifier& Identifier() const {
        if (identifier_.GetKind() != RenderTargetIdentifier::Kind::Named || identifier_.GetName() != name) {
            identifier_ = RenderTargetIdentifier::Named(name);
        }
        return identifier_;
    }

private:
    mutable RenderTargetIdentifier identifier_;
};

// Commands a pass records; the renderer carries them out, in order, when the buffer is executed.
class CommandBuffer {
public:
    struct GetTemporaryCommand {
        std::string name;
        RenderTextureDescriptor descriptor;
        FilterMode filter = FilterMode::Point;
    };
    struct ReleaseTemporaryCommand {
        std::string name;
    };
    struct BlitCommand {
        RenderTargetIdentifier source;  // nothing (Kind::None) with a material: drawn over the destination
        RenderTargetIdentifier destination;
        std::shared_ptr<Material> material;  // empty: a plain copy
        int pass = 0;                        // -1: every pass of the material in turn
    };
    struct SetGlobalMatrixCommand {
        std::string name;
        glm::mat4 value{1.0F};
    };
    using Command =
        std::variant<GetTemporaryCommand, ReleaseTemporaryCommand, BlitCommand, SetGlobalMatrixCommand>;

    explicit CommandBuffer(std::string label = {}) : label_(std::move(label)) {}

    const std::string& GetLabel() const { return label_; }
    // Keeps the label's storage, so a pooled buffer relabelled every frame does not allocate.
    void SetLabel(std::string_view label) { label_.assign(label); }

    // A render texture of the descriptor for this frame, reachable as a global texture by `name`.
    void GetTemporaryRT(std::string_view name, const RenderTextureDescriptor& descriptor, FilterMode filter);
    void ReleaseTemporaryRT(std::string_view name);
    // Draws `source` through the material (or copies it) over all of `destination`.
    void Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
              const std::shared_ptr<Material>& material = nullptr, int pass = 0);
    // Draws the material over all of `destination` without reading any picture: for materials that blend
    // with what is there. Recorded as a blit with no source.
    void DrawOver(const RenderTargetIdentifier& destination, const std::shared_ptr<Material>& material,
                  int pass = 0);
    // A matrix every shader sees under `name` from now on.
    void SetGlobalMatrix(std::string_view name, const glm::mat4& value);

    std::span<const Command> GetCommands() const { return {commands_.data(), count_}; }
    // Forgets the commands (the pool does so when a buffer is taken). Their slots stay, with their
    // strings' storage, for the next commands recorded; what they held alive is let go.
    void Clear();

private:
    // The next slot, holding a command of that kind (its strings keep their storage when it already did).
    template <typename T>
    T& Next();

    std::string label_;
    std::vector<Command> commands_;  // the first count_ are recorded
    std::size_t count_ = 0;
};

}  // namespace engine

#endif
