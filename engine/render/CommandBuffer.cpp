#include "engine/render/CommandBuffer.h"

#include <algorithm>

namespace engine {

template <typename T>
T& CommandBuffer::Next() {
    if (count_ == commands_.size()) {
        commands_.emplace_back(T{});
    }
    Command& slot = commands_[count_];
    if (!std::holds_alternative<T>(slot)) {
        // Passes that take turns with one buffer record different commands in a slot: a spare slot of
        // the kind is swapped in, so that neither kind's strings lose their storage.
        const auto spare =
            std::find_if(commands_.begin() + static_cast<std::ptrdiff_t>(count_) + 1, commands_.end(),
                         [](const Command& command) { return std::holds_alternative<T>(command); });
        if (spare != commands_.end()) {
            std::swap(slot, *spare);
        } else {
            // The new kind's slot goes here, the old kind's to the end.
            Command fresh{T{}};
            std::swap(slot, fresh);
            commands_.push_back(std::move(fresh));
        }
    }
    return std::get<T>(commands_[count_++]);
}

void CommandBuffer::Clear() {
    static const RenderTargetIdentifier kNothing;
    for (std::size_t i = 0; i < count_; ++i) {
        if (auto* blit = std::get_if<BlitCommand>(&commands_[i])) {
            // Copying in an empty identifier keeps the name's storage.
            blit->source = kNothing;
            blit->destination = kNothing;
            blit->material.reset();
        }
    }
    count_ = 0;
}

void CommandBuffer::GetTemporaryRT(std::string_view name, const RenderTextureDescriptor& descriptor,
                                   FilterMode filter) {
    auto& command = Next<GetTemporaryCommand>();
    command.name.assign(name);
    command.descriptor = descriptor;
    command.filter = filter;
}

void CommandBuffer::ReleaseTemporaryRT(std::string_view name) {
    Next<ReleaseTemporaryCommand>().name.assign(name);
}

void CommandBuffer::Blit(const RenderTargetIdentifier& source, const RenderTargetIdentifier& destination,
                         const std::shared_ptr<Material>& material, int pass) {
    auto& command = Next<BlitCommand>();
    command.source = source;
    command.destination = destination;
    command.material = material;
    command.pass = pass;
}

void CommandBuffer::DrawOver(const RenderTargetIdentifier& destination,
                             const std::shared_ptr<Material>& material, int pass) {
    static const RenderTargetIdentifier kNothing;
    Blit(kNothing, destination, material, pass);
}

void CommandBuffer::SetGlobalMatrix(std::string_view name, const glm::mat4& value) {
    auto& command = Next<SetGlobalMatrixCommand>();
    command.name.assign(name);
    command.value = value;
}

}  // namespace engine
