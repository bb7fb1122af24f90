/*
 * Picks the back end: the null device when asked for, otherwise the SDL device, with the null one
 * again if opening fails, so callers get a device either way.
 */
#include "engine/audio/AudioDevice.h"

#include "engine/audio/NullAudioDevice.h"
#include "engine/audio/SdlAudioDevice.h"
#include "engine/core/Log.h"

namespace engine {

std::unique_ptr<AudioDevice> CreateAudioDevice(AudioBackend backend) {
    if (backend == AudioBackend::Null) {
        return std::make_unique<NullAudioDevice>();
    }
    std::string error;
    if (std::unique_ptr<SdlAudioDevice> device = SdlAudioDevice::Open(error)) {
        return device;
    }
    NS_LOG_INFO("audio: no sound device (", error, "); the game runs silent");
    return std::make_unique<NullAudioDevice>();
}

}  // namespace engine
