#ifndef ENGINE_AUDIO_AUDIOLISTENER_H
#define ENGINE_AUDIO_AUDIOLISTENER_H

#include "engine/scene/Component.h"

namespace engine {

// The ears of the scene, on the player's camera: the sounds in the world are panned and faded from its
// node's place and facing. With several, the one updated last in a frame is heard from.
class AudioListener final : public Component {
public:
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLateFrame(float dt) override;

private:
    void Place();
};

}  // namespace engine

#endif
