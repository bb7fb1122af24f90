/*
 * Plays a room's sound at a volume set by how far the listener is from the room's box. OnCreate
 * builds a silent source, and OnLateFrame turns DistanceTo and ShareAt into a volume, starting or
 * stopping the source as needed.
 */
#include "game/world/RoomTone.h"

#include <algorithm>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundSource.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"
#include "game/core/Sounds.h"

namespace game {

RoomTone::RoomTone() = default;
RoomTone::~RoomTone() = default;

void RoomTone::DescribeFields(engine::FieldVisitor& fields) {
    fields("clip", clip);
    fields("volume", volume);
    fields("size", size);
    fields("reach", reach);
    fields("surface", surface);
    fields("lights", lights);
}

void RoomTone::OnCreate() {
    engine::AudioSystem* audio = GetWorld().GetServices().audio;
    if (audio == nullptr || clip.empty()) {
        return;
    }
    const Sounds* sounds = Sounds::GetInstance();
    source_ =
        std::make_unique<engine::SoundSource>(audio->Device(), audio->GetClip(clip),
                                              sounds != nullptr ? sounds->soundsGroup : "sounds", true, 0.0F);
}

void RoomTone::OnDeactivate() {
    if (source_) {
        source_->Stop();
    }
}

float RoomTone::DistanceTo(const glm::vec3& point) const {
    // Measured along the world axes, so the node's rotation has no effect. For a width of 4, a
    // point 5 units out along x gives 5 - 2 = 3; negative axes count as 0.
    const glm::vec3 offset = glm::abs(point - GetNode().GetWorldPosition()) - 0.5F * glm::abs(size);
    return glm::length(glm::max(offset, glm::vec3(0.0F)));
}

float RoomTone::ShareAt(float distance) const {
    if (distance <= 0.0F) {
        return 1.0F;
    }
    // With reach 3, a distance of 1.5 gives 0.5. A reach of 0 avoids the division and is silent
    // outside.
    return reach > 0.0F ? std::clamp(1.0F - distance / reach, 0.0F, 1.0F) : 0.0F;
}

bool RoomTone::IsPlaying() const {
    return source_ && source_->IsPlaying();
}

void RoomTone::OnLateFrame(float /*dt*/) {
    if (!source_) {
        return;
    }
    const engine::AudioSystem& audio = GetWorld().GetAudio();
    // A tone that names no lights counts as powered.
    const bool powered = !lights || lights->IsActiveInHierarchy();
    const float share =
        powered && audio.HasListener() ? ShareAt(DistanceTo(audio.GetListener().position)) : 0.0F;
    if (share <= 0.0F) {
        if (source_->IsPlaying()) {
            source_->Stop();
        }
        return;
    }
    // Set before Play, so the tone starts at its right loudness.
    source_->SetVolume(volume * share);
    if (!source_->IsPlaying()) {
        source_->Play();
    }
}

}  // namespace game
