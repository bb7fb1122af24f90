#ifndef TOOLS_SOUNDGEN_SYNTH_H
#define TOOLS_SOUNDGEN_SYNTH_H

#include <cstdint>
#include <vector>

#include "tools/soundgen/Recipe.h"

namespace soundgen {

// Renders a sound as mono 16-bit samples, duration x sampleRate of them. The same recipe always gives
// the same samples: noise comes from a generator seeded by the sound's seed and the layer's index.
std::vector<std::int16_t> Render(const Sound& sound, int sampleRate);

}  // namespace soundgen

#endif
