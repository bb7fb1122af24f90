#ifndef TOOLS_SOUNDGEN_RECIPE_H
#define TOOLS_SOUNDGEN_RECIPE_H

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/common/RecipeError.h"

namespace soundgen {

enum class Wave { Sine, Square, Saw, Noise };

// Attack, decay and release in seconds; sustain is the level (0..1) held after the decay.
struct Envelope {
    double attack = 0.005;
    double decay = 0.0;
    double sustain = 1.0;
    double release = 0.05;
};

// A slow periodic change: of the level (tremolo, depth 0..1) or of the pitch (vibrato, depth in
// semitones). Rate in Hz; a depth of 0 means none.
struct Wobble {
    double rate = 0.0;
    double depth = 0.0;
};

struct Note {
    double start = 0.0;      // seconds from the start of the sound
    double length = 0.0;     // seconds the note is held; the release follows
    double frequency = 0.0;  // Hz; for noise the rate of new random values, 0 = every sample
    double volume = 1.0;
};

// One instrument: an oscillator with its envelope, playing a list of notes.
struct Layer {
    Wave wave = Wave::Sine;
    double volume = 1.0;
    Envelope envelope;
    double sweep = 0.0;  // semitones the pitch slides over each note's length (negative falls)
    std::vector<double> harmonics{1.0};  // level of the 1st, 2nd, ... multiple of the note's frequency
    Wobble tremolo;
    Wobble vibrato;
    double lowpass = 0.0;  // cut-off in Hz of a one-pole low-pass filter; 0 = none
    std::vector<Note> notes;
};

struct Sound {
    std::string name;
    double duration = 1.0;
    double volume = 1.0;
    // A looping sound wraps the tails of its last notes round to its beginning, so the loop is seamless.
    bool loop = false;
    std::uint64_t seed = 1;
    std::vector<Layer> layers;
};

struct RecipeBook {
    int sampleRate = 44100;
    std::vector<Sound> sounds;
};

// A recipe that cannot be made (tools/common): Where() is the JSON path of the fault.
using RecipeError = recipes::RecipeError;

// Reads the recipe book; throws RecipeError for a missing, unknown or out-of-range field.
RecipeBook ParseRecipes(const nlohmann::json& document);

// The frequency in Hz of a note name such as "A4" (440), "C#5" or "Eb3"; throws std::invalid_argument.
double NoteFrequency(const std::string& name);

}  // namespace soundgen

#endif
