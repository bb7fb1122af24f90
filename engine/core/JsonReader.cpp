/*
 * Parses JSON while tracking where each value sits, so that a number too large for a double is
 * reported by place instead of ending the read. Read runs the parser over the whole text; when it
 * stops at such a number, Read records it, overwrites it with null in its own copy and parses
 * again from the start. A pass that succeeds, another kind of error or a full list ends the loop.
 */
#include "engine/core/JsonReader.h"

#include <optional>

namespace engine {
namespace {

using nlohmann::json;
using DomParser = nlohmann::detail::json_sax_dom_parser<json>;

// nlohmann's code for a number that does not fit a double.
constexpr int kNumberOverflow = 406;
constexpr std::size_t kQuotedLength = 80;

std::string Cut(const std::string& text) {
    return text.size() <= kQuotedLength ? text : text.substr(0, kQuotedLength) + "...";
}

// Builds the document as nlohmann's own parser does and keeps the JSON pointer of the value being read.
class PlaceTrackingParser : public DomParser {
public:
    // False turns off the base parser's exceptions: an error then makes parse_error return false,
    // which stops the pass and leaves Read to decide what follows.
    explicit PlaceTrackingParser(json& result) : DomParser(result, false) {}

    // The base methods are not virtual. sax_parse is a template on the handler's type, so these
    // versions run because Read passes a pointer to this class.
    bool null() { return Value(DomParser::null()); }
    bool boolean(bool value) { return Value(DomParser::boolean(value)); }
    bool number_integer(json::number_integer_t value) { return Value(DomParser::number_integer(value)); }
    bool number_unsigned(json::number_unsigned_t value) { return Value(DomParser::number_unsigned(value)); }
    bool number_float(json::number_float_t value, const std::string& text) {
        return Value(DomParser::number_float(value, text));
    }
    bool string(std::string& value) { return Value(DomParser::string(value)); }
    bool binary(json::binary_t& value) { return Value(DomParser::binary(value)); }
    bool start_object(std::size_t size) {
        frames_.push_back({false, 0, {}});
        return DomParser::start_object(size);
    }
    bool key(std::string& name) {
        // The name stays in the frame until the next key replaces it, so an overflow inside this
        // value is placed under it.
        frames_.back().key = name;
        return DomParser::key(name);
    }
    bool end_object() { return Close(DomParser::end_object()); }
    bool start_array(std::size_t size) {
        frames_.push_back({true, 0, {}});
        return DomParser::start_array(size);
    }
    bool end_array() { return Close(DomParser::end_array()); }

    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        if (error.id == kNumberOverflow) {
            overflow_ = Overflow{Place(), token, position};
        } else {
            message_ = error.what();
        }
        return DomParser::parse_error(position, token, error);
    }

    struct Overflow {
        std::string place;
        std::string token;
        std::size_t end = 0;  // offset just past the number
    };
    const std::optional<Overflow>& GetOverflow() const { return overflow_; }
    const std::string& GetMessage() const { return message_; }

private:
    struct Frame {
        bool array = false;
        std::size_t index = 0;
        std::string key;
    };

    // An element is counted only once it is complete, so the index is its own while it is being
    // read: in [5, 1e400] the 5 moves the index to 1 and the failing number is placed at "/1".
    bool Value(bool result) {
        if (!frames_.empty() && frames_.back().array) {
            ++frames_.back().index;
        }
        return result;
    }
    // A closed container is itself a value of its parent, so its frame must go before the parent's
    // index advances.
    bool Close(bool result) {
        frames_.pop_back();
        return Value(result);
    }

    std::string Place() const {
        json::json_pointer pointer;
        for (const Frame& frame : frames_) {
            pointer /= frame.array ? std::to_string(frame.index) : frame.key;
        }
        return pointer.to_string();
    }

    std::vector<Frame> frames_;
    std::optional<Overflow> overflow_;
    std::string message_;
};

}  // namespace

JsonReader::Result JsonReader::Read(std::string_view text) {
    Result result;
    std::string patched;
    std::string_view current = text;
    while (true) {
        // A pass that stopped early leaves a partly built tree, so each one starts from an empty
        // value.
        result.value = json();
        PlaceTrackingParser parser(result.value);
        if (json::sax_parse(current.begin(), current.end(), &parser)) {
            return result;
        }
        const auto& overflow = parser.GetOverflow();
        // The two length tests keep the unsigned subtractions below, size - 4 and end - size, from
        // wrapping.
        if (!overflow || overflow->token.size() < 4 || overflow->token.size() > overflow->end ||
            result.outOfRange.size() >= kMaxOutOfRange) {
            result.value = json(json::value_t::discarded);
            result.error = overflow ? "more than " + std::to_string(kMaxOutOfRange) + " numbers too large"
                                    : parser.GetMessage();
            return result;
        }
        result.outOfRange.push_back({overflow->place, Cut(overflow->token)});
        // A number too large is at least five characters ("1e309"), so null fits in its place and
        // every later offset stays where it was.
        if (patched.empty()) {
            patched.assign(text);
        }
        // In "[1e400, 2]" the token ends at offset 6 and is 5 long, so it starts at 1 and becomes
        // "null" plus one space.
        const std::size_t start = overflow->end - overflow->token.size();
        patched.replace(start, overflow->token.size(), "null" + std::string(overflow->token.size() - 4, ' '));
        current = patched;
    }
}

std::string JsonReader::KindName(const nlohmann::json& value) {
    using Type = nlohmann::json::value_t;
    switch (value.type()) {
        case Type::null:
            return "null";
        case Type::boolean:
            return "a boolean";
        case Type::number_integer:
        case Type::number_unsigned:
            return "an integer";
        case Type::number_float:
            return "a number";
        case Type::string:
            return "a string";
        case Type::array:
            return "an array";
        case Type::object:
            return "an object";
        // Binary and discarded values end up here.
        default:
            return "something else";
    }
}

}  // namespace engine
