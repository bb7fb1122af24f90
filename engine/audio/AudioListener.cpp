/*
 * Sends the node's world position and right vector to the audio system on activation and at each
 * late frame, and clears the listener on deactivation.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"
#include "engine/scene/Node.h"
#include "engine/scene/World.h"

namespace engine {

void AudioListener::OnActivate() {
    Place();
}

void AudioListener::OnDeactivate() {
    GetWorld().GetAudio().ClearListener();
}

void AudioListener::OnLateFrame(float /*dt*/) {
    Place();
}

void AudioListener::Place() {
    const Node& node = GetNode();
    GetWorld().GetAudio().SetListener(Listener{node.GetWorldPosition(), node.Right()});
}

}  // namespace engine
