/*
 * Turns the parsed JSON of a sound recipe into a RecipeBook, checking fields and their ranges on
 * the way. ParseRecipes calls ParseSound for each sound, which calls ParseLayer for each layer,
 * which calls ParseNote for each note. The sound's duration and the layer's wave are handed down,
 * because what a note may hold depends on them, so they must be read before the notes. Each step
 * also passes on its JSON pointer, and the first fault throws RecipeError with it, leaving no
 * partial book.
 */
#include "tools/soundgen/Recipe.h"

#include <cmath>
#include <initializer_list>
#include <string_view>

namespace soundgen {
namespace {

using nlohmann::json;

// Appending through json_pointer escapes the key, so "a/b" becomes "a~1b" and still reads as one
// step. The path given must itself be a valid pointer: empty, or starting with '/'.
std::string Child(const std::string& path, std::string_view key) {
    return (json::json_pointer(path) / std::string(key)).to_string();
}

// An index is digits only and needs no escaping.
std::string Child(const std::string& path, std::size_t index) {
    return path + "/" + std::to_string(index);
}

// Called before a value's fields are read. Without it an empty list would pass for an object with
// no fields, and an envelope written as [] would quietly get all the defaults.
void ExpectObject(const json& value, const std::string& path) {
    if (!value.is_object()) {
        throw RecipeError(path, "expected an object");
    }
}

// Unknown fields are refused: a misspelt "relase" would otherwise be silently ignored.
void OnlyKeys(const json& object, const std::string& path, std::initializer_list<std::string_view> allowed) {
    for (const auto& [key, value] : object.items()) {
        bool known = false;
        for (std::string_view name : allowed) {
            known = known || key == name;
        }
        if (!known) {
            throw RecipeError(Child(path, key), "unknown field");
        }
    }
}

// Reads one numeric field; both limits are allowed values. The fallback is returned as it is,
// without a range check, and has no effect when the field is required.
double Number(const json& object, const std::string& path, std::string_view key, double fallback, double low,
              double high, bool required = false) {
    const auto found = object.find(std::string(key));
    if (found == object.end()) {
        if (required) {
            throw RecipeError(Child(path, key), "missing");
        }
        return fallback;
    }
    if (!found->is_number()) {
        throw RecipeError(Child(path, key), "expected a number");
    }
    const double value = found->get<double>();
    // Written as a negation so that NaN, which fails both comparisons, is refused too.
    if (!(value >= low && value <= high)) {
        throw RecipeError(Child(path, key),
                          "must be between " + json(low).dump() + " and " + json(high).dump());
    }
    return value;
}

// The largest depth is the caller's choice, since tremolo and vibrato differ in it: 1 and 24.
Wobble ParseWobble(const json& object, const std::string& path, double maxDepth) {
    ExpectObject(object, path);
    OnlyKeys(object, path, {"rate", "depth"});
    return {Number(object, path, "rate", 0.0, 0.0, 1000.0, true),
            Number(object, path, "depth", 0.0, 0.0, maxDepth, true)};
}

Envelope ParseEnvelope(const json& object, const std::string& path) {
    ExpectObject(object, path);
    OnlyKeys(object, path, {"attack", "decay", "sustain", "release"});
    Envelope envelope;
    // The fallbacks come from a default Envelope, so the defaults live in that type alone.
    envelope.attack = Number(object, path, "attack", envelope.attack, 0.0, 60.0);
    envelope.decay = Number(object, path, "decay", envelope.decay, 0.0, 60.0);
    envelope.sustain = Number(object, path, "sustain", envelope.sustain, 0.0, 1.0);
    envelope.release = Number(object, path, "release", envelope.release, 0.0, 60.0);
    return envelope;
}

Wave ParseWave(const json& value, const std::string& path) {
    // A value that is not text matches none of the names and ends in the same error as an unknown
    // one.
    const std::string name = value.is_string() ? value.get<std::string>() : "";
    if (name == "sine") {
        return Wave::Sine;
    }
    if (name == "square") {
        return Wave::Square;
    }
    if (name == "saw") {
        return Wave::Saw;
    }
    if (name == "noise") {
        return Wave::Noise;
    }
    throw RecipeError(path, "expected one of \"sine\", \"square\", \"saw\", \"noise\"");
}

// A note, or a note repeated at a fixed interval ("repeat": {"count": 8, "every": 0.5}).
// A note that starts after the sound has ended would never be heard: a mistake in the recipe.
void ParseNote(const json& object, const std::string& path, Wave wave, double duration,
               std::vector<Note>& into) {
    ExpectObject(object, path);
    OnlyKeys(object, path, {"start", "length", "pitch", "frequency", "volume", "repeat"});
    Note note;
    note.start = Number(object, path, "start", 0.0, 0.0, 3600.0, true);
    note.length = Number(object, path, "length", 0.0, 0.0, 3600.0, true);
    note.volume = Number(object, path, "volume", 1.0, 0.0, 1.0);
    // A start equal to the duration is refused as well: in a sound of 2 s, 1.999 passes and 2 does
    // not. The length is not compared, so a note may run past the end.
    if (!(note.start < duration)) {
        throw RecipeError(Child(path, "start"),
                          "starts after the sound ends (" + json(duration).dump() + " s)");
    }
    if (object.contains("pitch") && object.contains("frequency")) {
        throw RecipeError(Child(path, "pitch"), "give either \"pitch\" or \"frequency\", not both");
    }
    if (const auto pitch = object.find("pitch"); pitch != object.end()) {
        try {
            // NoteFrequency knows nothing of the recipe and throws invalid_argument; the catch
            // turns that into an error with a place. Names reach from Cb0, about 15.4 Hz, to B#9,
            // about 16744 Hz, so they stay within the limits set for "frequency" below without a
            // check.
            note.frequency = NoteFrequency(pitch->is_string() ? pitch->get<std::string>() : "");
        } catch (const std::invalid_argument&) {
            throw RecipeError(Child(path, "pitch"),
                              "expected a note name such as \"A4\", \"C#5\" or \"Eb3\"");
        }
    } else {
        // Noise may leave the frequency out and then gets 0; the other waves must give at least 1
        // Hz.
        note.frequency = Number(object, path, "frequency", 0.0, wave == Wave::Noise ? 0.0 : 1.0, 20000.0,
                                wave != Wave::Noise);
    }

    int count = 1;
    double every = 0.0;
    if (const auto repeat = object.find("repeat"); repeat != object.end()) {
        const std::string repeatPath = Child(path, "repeat");
        ExpectObject(*repeat, repeatPath);
        OnlyKeys(*repeat, repeatPath, {"count", "every"});
        // A fraction is cut off, so 2.9 plays the note twice. The count includes the first
        // playing.
        count = static_cast<int>(Number(*repeat, repeatPath, "count", 1.0, 1.0, 10000.0, true));
        every = Number(*repeat, repeatPath, "every", 0.0, 0.0, 3600.0, true);
        // Only the last start needs checking, since "every" is never negative. A start of 1 with 8
        // repeats every 0.5 s gives 1 + 0.5 * 7 = 4.5, so the sound must last longer than 4.5 s.
        if (!(note.start + every * (count - 1) < duration)) {
            throw RecipeError(
                repeatPath, "the last repeat starts after the sound ends (" + json(duration).dump() + " s)");
        }
    }
    for (int i = 0; i < count; ++i) {
        Note copy = note;
        // Multiplying from the first start, rather than adding to the previous one, keeps rounding
        // errors from piling up and makes the last copy land on the time checked above.
        copy.start += every * i;
        into.push_back(copy);
    }
}

Layer ParseLayer(const json& object, const std::string& path, double duration) {
    ExpectObject(object, path);
    OnlyKeys(object, path,
             {"wave", "volume", "envelope", "sweep", "harmonics", "tremolo", "vibrato", "lowpass", "notes"});
    Layer layer;
    // Tested by hand because the lookup with [] below is undefined for a missing key.
    if (!object.contains("wave")) {
        throw RecipeError(Child(path, "wave"), "missing");
    }
    layer.wave = ParseWave(object["wave"], Child(path, "wave"));
    layer.volume = Number(object, path, "volume", 1.0, 0.0, 4.0);
    layer.sweep = Number(object, path, "sweep", 0.0, -96.0, 96.0);
    layer.lowpass = Number(object, path, "lowpass", 0.0, 0.0, 20000.0);
    if (const auto envelope = object.find("envelope"); envelope != object.end()) {
        layer.envelope = ParseEnvelope(*envelope, Child(path, "envelope"));
    }
    if (const auto tremolo = object.find("tremolo"); tremolo != object.end()) {
        layer.tremolo = ParseWobble(*tremolo, Child(path, "tremolo"), 1.0);
    }
    if (const auto vibrato = object.find("vibrato"); vibrato != object.end()) {
        layer.vibrato = ParseWobble(*vibrato, Child(path, "vibrato"), 24.0);
    }
    if (const auto harmonics = object.find("harmonics"); harmonics != object.end()) {
        const std::string harmonicsPath = Child(path, "harmonics");
        if (!harmonics->is_array() || harmonics->empty() || harmonics->size() > 16) {
            throw RecipeError(harmonicsPath, "expected a list of 1 to 16 levels");
        }
        // The recipe's list replaces the levels a new Layer starts with; without this they would
        // stay in front of it.
        layer.harmonics.clear();
        for (std::size_t i = 0; i < harmonics->size(); ++i) {
            const json& level = (*harmonics)[i];
            // The type test comes first, since get<double>() on text would throw the JSON
            // library's own exception instead of a RecipeError.
            if (!level.is_number() || !(level.get<double>() >= 0.0 && level.get<double>() <= 1.0)) {
                throw RecipeError(Child(harmonicsPath, i), "expected a level between 0 and 1");
            }
            layer.harmonics.push_back(level.get<double>());
        }
    }
    const std::string notesPath = Child(path, "notes");
    const auto notes = object.find("notes");
    if (notes == object.end() || !notes->is_array() || notes->empty()) {
        throw RecipeError(notesPath, "expected a list of notes");
    }
    for (std::size_t i = 0; i < notes->size(); ++i) {
        // Repeats are written out as separate notes in the layer, so it can end up with more notes
        // than the recipe lists.
        ParseNote((*notes)[i], Child(notesPath, i), layer.wave, duration, layer.notes);
    }
    return layer;
}

// Stricter than most file systems: with neither dots, separators nor capitals, a name cannot leave
// the folder, and two sounds cannot differ by case alone.
bool IsFileName(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) {
            return false;
        }
    }
    return true;
}

Sound ParseSound(const std::string& name, const json& object, const std::string& path) {
    if (!IsFileName(name)) {
        throw RecipeError(path, "a sound name is made of a-z, 0-9, '_' and '-' (it names the file)");
    }
    ExpectObject(object, path);
    OnlyKeys(object, path, {"duration", "volume", "loop", "seed", "layers"});
    Sound sound;
    sound.name = name;
    // Read before the layers, which need it to check their notes.
    sound.duration = Number(object, path, "duration", 0.0, 0.001, 600.0, true);
    sound.volume = Number(object, path, "volume", 1.0, 0.0, 1.0);
    // The upper limit is 2^32 - 1. A double holds each whole number up to there exactly, so no
    // seed is altered on the way; a fraction is cut off.
    sound.seed = static_cast<std::uint64_t>(Number(object, path, "seed", 1.0, 0.0, 4294967295.0));
    if (const auto loop = object.find("loop"); loop != object.end()) {
        if (!loop->is_boolean()) {
            throw RecipeError(Child(path, "loop"), "expected true or false");
        }
        sound.loop = loop->get<bool>();
    }
    const std::string layersPath = Child(path, "layers");
    const auto layers = object.find("layers");
    if (layers == object.end() || !layers->is_array() || layers->empty()) {
        throw RecipeError(layersPath, "expected a list of layers");
    }
    for (std::size_t i = 0; i < layers->size(); ++i) {
        sound.layers.push_back(ParseLayer((*layers)[i], Child(layersPath, i), sound.duration));
    }
    return sound;
}

}  // namespace

// Reads a capital letter, an optional '#' or 'b' and one octave digit, and throws invalid_argument
// for anything else. The result is in equal temperament with A4 at 440 Hz.
double NoteFrequency(const std::string& name) {
    static constexpr int kSemitoneOfLetter[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') {
        throw std::invalid_argument(name);
    }
    int semitone = kSemitoneOfLetter[name[0] - 'A'];
    std::size_t at = 1;
    // The semitone may leave 0 to 11 here, and the sum below carries it into the next octave: Cb4
    // gives 5 * 12 - 1 = 59, the same as B3.
    if (name[at] == '#') {
        ++semitone;
        ++at;
    } else if (name[at] == 'b') {
        --semitone;
        ++at;
    }
    // For "A#" the position equals the length; substr then returns an empty text, which the digit
    // test refuses.
    const std::string octaveText = name.substr(at);
    const bool digits = octaveText.size() == 1 && octaveText[0] >= '0' && octaveText[0] <= '9';
    if (!digits) {
        throw std::invalid_argument(name);
    }
    // The MIDI number, where C4 is 60. A4 gives (4 + 1) * 12 + 9 = 69, hence exactly 440 Hz; C5
    // gives 72, three semitones up, about 523.25 Hz.
    const int midi = (octaveText[0] - '0' + 1) * 12 + semitone;
    return 440.0 * std::pow(2.0, (midi - 69) / 12.0);
}

RecipeBook ParseRecipes(const json& document) {
    ExpectObject(document, "");
    OnlyKeys(document, "", {"sampleRate", "sounds"});
    RecipeBook book;
    // A fractional rate is cut down to whole samples per second.
    book.sampleRate = static_cast<int>(Number(document, "", "sampleRate", 44100.0, 8000.0, 96000.0));
    const auto sounds = document.find("sounds");
    if (sounds == document.end() || !sounds->is_object() || sounds->empty()) {
        throw RecipeError("/sounds", "expected an object of sounds by name");
    }
    // Sounds come in the sorted order of their names, as nlohmann::json keeps object keys sorted.
    for (const auto& [name, sound] : sounds->items()) {
        book.sounds.push_back(ParseSound(name, sound, Child("/sounds", name)));
    }
    return book;
}

}  // namespace soundgen
