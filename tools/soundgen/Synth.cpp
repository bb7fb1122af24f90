#include "tools/soundgen/Synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace soundgen {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// Seconds over which a loop's end is faded into its start.
constexpr double kLoopCrossfade = 0.05;

// SplitMix64: tiny, fast and the same on every machine (unlike the standard distributions).
class Noise {
public:
    explicit Noise(std::uint64_t seed) : state_(seed) {}

    // Uniform in -1..1.
    double Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) / static_cast<double>(1ULL << 52) - 1.0;
    }

private:
    std::uint64_t state_;
};

double Oscillator(Wave wave, double phase) {
    const double cycle = phase - std::floor(phase);
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * cycle);
        case Wave::Square:
            return cycle < 0.5 ? 1.0 : -1.0;
        case Wave::Saw:
            return 2.0 * cycle - 1.0;
        case Wave::Noise:
            return 0.0;
    }
    return 0.0;
}

// The envelope's level `t` seconds into a note held for `length` seconds.
double EnvelopeLevel(const Envelope& envelope, double t, double length) {
    const auto held = [&envelope](double time) {
        if (time < envelope.attack) {
            return time / envelope.attack;
        }
        const double intoDecay = time - envelope.attack;
        if (intoDecay < envelope.decay) {
            return 1.0 - (1.0 - envelope.sustain) * intoDecay / envelope.decay;
        }
        return envelope.sustain;
    };
    if (t < length) {
        return held(t);
    }
    if (envelope.release <= 0.0) {
        return 0.0;
    }
    return held(length) * std::max(0.0, 1.0 - (t - length) / envelope.release);
}

// `period` is the loop's length in samples (0: the sound does not loop); a note's tail past the end of
// `mix` wraps round by it.
void RenderNote(const Layer& layer, const Note& note, int sampleRate, std::size_t period, Noise& noise,
                std::vector<double>& mix) {
    const auto rate = static_cast<double>(sampleRate);
    const auto total = static_cast<long long>(mix.size());
    const bool loop = period > 0;
    const auto first = static_cast<long long>(std::llround(note.start * rate));
    const auto count = static_cast<long long>(std::ceil((note.length + layer.envelope.release) * rate));
    const double smoothing = layer.lowpass > 0.0 ? 1.0 - std::exp(-kTwoPi * layer.lowpass / rate) : 1.0;

    double held = noise.Next();
    const auto raw = [&](double phase, double previous) {
        if (layer.wave == Wave::Noise) {
            // With a frequency, noise is held between steps: lower rates rumble, higher ones hiss.
            if (note.frequency <= 0.0 || std::floor(phase) != std::floor(previous)) {
                held = noise.Next();
            }
            return held;
        }
        double value = 0.0;
        for (std::size_t h = 0; h < layer.harmonics.size(); ++h) {
            value += layer.harmonics[h] * Oscillator(layer.wave, phase * static_cast<double>(h + 1));
        }
        return value;
    };

    // The filter runs for five of its time constants before the note, so that a note that starts at full
    // level (a drone) starts in the filter's steady state: a drone that spans a loop then meets itself
    // at the seam without a click.
    double filtered = 0.0;
    double phase = 0.0;
    if (layer.lowpass > 0.0) {
        const auto preroll = static_cast<long long>(std::ceil(5.0 / (kTwoPi * layer.lowpass) * rate));
        const double step = note.frequency / rate;
        phase = -step * static_cast<double>(preroll);
        for (long long i = 0; i < preroll; ++i) {
            const double previous = phase;
            phase += step;
            filtered += smoothing * (raw(previous, previous - step) - filtered);
        }
        phase = 0.0;
    }
    for (long long i = 0; i < count; ++i) {
        long long index = first + i;
        if (index >= total) {
            if (!loop) {
                break;
            }
            index %= static_cast<long long>(period);
        }
        const double t = static_cast<double>(i) / rate;
        const double now = note.start + t;  // wobbles follow the sound's clock, so they line up across notes
        const double bend = layer.sweep * std::min(note.length > 0.0 ? t / note.length : 1.0, 1.0) +
                            layer.vibrato.depth * std::sin(kTwoPi * layer.vibrato.rate * now);
        const double frequency = note.frequency * std::pow(2.0, bend / 12.0);
        const double previous = phase;
        phase += frequency / rate;
        filtered += smoothing * (raw(previous, previous - frequency / rate) - filtered);
        const double tremolo =
            1.0 - layer.tremolo.depth * (0.5 - 0.5 * std::cos(kTwoPi * layer.tremolo.rate * now));
        const double level =
            EnvelopeLevel(layer.envelope, t, note.length) * layer.volume * note.volume * tremolo;
        mix[static_cast<std::size_t>(index)] += filtered * level;
    }
}

}  // namespace

std::vector<std::int16_t> Render(const Sound& sound, int sampleRate) {
    const auto length = static_cast<std::size_t>(std::max(1.0, std::round(sound.duration * sampleRate)));
    // A loop is rendered a little past its end, the notes held to the end going on, and that overhang is
    // cross-faded over its beginning: the end then runs on into the start, noise and all, without a click.
    const std::size_t overlap =
        sound.loop ? std::min(static_cast<std::size_t>(std::lround(kLoopCrossfade * sampleRate)), length / 4)
                   : 0;
    std::vector<double> mix(length + overlap, 0.0);
    const double end = static_cast<double>(length) / sampleRate;
    for (std::size_t i = 0; i < sound.layers.size(); ++i) {
        Noise noise(sound.seed * 0x100000001B3ULL + i);
        for (Note note : sound.layers[i].notes) {
            if (overlap > 0 && note.start + note.length >= end - 1.0 / sampleRate) {
                note.length += static_cast<double>(overlap) / sampleRate;
            }
            RenderNote(sound.layers[i], note, sampleRate, sound.loop ? length : 0, noise, mix);
        }
    }
    for (std::size_t i = 0; i < overlap; ++i) {
        const double in = static_cast<double>(i) / static_cast<double>(overlap);
        mix[i] = mix[i] * in + mix[length + i] * (1.0 - in);
    }
    mix.resize(length);
    std::vector<std::int16_t> samples(length);
    std::transform(mix.begin(), mix.end(), samples.begin(), [&sound](double value) {
        const double clipped = std::clamp(value * sound.volume, -1.0, 1.0);
        return static_cast<std::int16_t>(std::lround(clipped * 32767.0));
    });
    return samples;
}

}  // namespace soundgen
