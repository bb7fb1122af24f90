#include "engine/render/CommandBuffer.h"

namespace engine {

void CommandBuffer::GetTemporaryRT(std::string name, const RenderTextureDescriptor& descriptor,
                                   FilterMode filter) {
    commands_.emplace_back(GetTemporaryCommand{std::move(name), descriptor, filter});
}

void CommandBuffer::ReleaseTemporaryRT(std::string name) {
    commands_.emplace_back(ReleaseTemporaryCommand{std::move(name)});
}

void CommandBuffer::Blit(RenderTargetIdentifier source, RenderTargetIdentifier destination,
                         std::shared_ptr<Material> material, int pass) {
    commands_.emplace_back(BlitCommand{std::move(source), std::move(destination), std::move(material), pass});
}

void CommandBuffer::SetGlobalMatrix(std::string name, const glm::mat4& value) {
    commands_.emplace_back(SetGlobalMatrixCommand{std::move(name), value});
}

}  // namespace engine
