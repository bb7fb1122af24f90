#ifndef ENGINE_CORE_JSONREADER_H
#define ENGINE_CORE_JSONREADER_H

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// Reads JSON text as nlohmann does, except for numbers too large for a double (1e400). nlohmann stops
// at the first of those with an out_of_range that says neither where it was nor lets the rest be read;
// here each one is read as null and listed with its JSON pointer, so a content file can name the
// place and a settings file can drop just that entry.
class JsonReader {
public:
    struct Number {
        std::string place;  // JSON pointer, "/nodes/0/position/0"
        std::string text;   // as written, cut to a line's worth
    };
    struct Result {
        nlohmann::json value;  // discarded when the text is not JSON
        std::string error;     // why not, when discarded
        std::vector<Number> outOfRange;
    };

    // More numbers out of range than this make the text unreadable: each costs a pass over it.
    static constexpr std::size_t kMaxOutOfRange = 64;

    static Result Read(std::string_view text);

    // What a value is, for a message that says what was expected instead: "a string", "an array"...
    static std::string KindName(const nlohmann::json& value);
};

}  // namespace engine

#endif
