#ifndef ENGINE_CORE_TRACEVALUE_H
#define ENGINE_CORE_TRACEVALUE_H

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

// One field of a trace line as the game hands it over: text, a whole number, a number, a flag, or a
// list of whole numbers or of numbers. The trace writes each as the JSON value of the same kind, so
// the game needs no JSON library to say what happened.
class TraceValue {
public:
    using Integers = std::vector<std::int64_t>;
    using Numbers = std::vector<double>;
    using Value = std::variant<std::string, std::int64_t, double, bool, Integers, Numbers>;

    // Implicit on purpose: fields are written as {{"id", task->GetTaskID()}, {"pos", {x, y, z}}}.
    TraceValue(const char* text) : value_(std::string(text)) {}       // NOLINT(google-explicit-constructor)
    TraceValue(std::string_view text) : value_(std::string(text)) {}  // NOLINT(google-explicit-constructor)
    TraceValue(std::string text) : value_(std::move(text)) {}         // NOLINT(google-explicit-constructor)
    TraceValue(bool flag) : value_(flag) {}                           // NOLINT(google-explicit-constructor)
    TraceValue(std::initializer_list<double> numbers) : value_(Numbers(numbers)) {}
    TraceValue(Numbers numbers) : value_(std::move(numbers)) {}  // NOLINT(google-explicit-constructor)

    template <std::integral T>
    requires(!std::same_as<T, bool>) TraceValue(T number)
        : value_(static_cast<std::int64_t>(number)) {}  // NOLINT(google-explicit-constructor)

    template <std::floating_point T>
    TraceValue(T number) : value_(static_cast<double>(number)) {}  // NOLINT(google-explicit-constructor)

    template <std::integral T>
    requires(!std::same_as<T, bool>)
        TraceValue(const std::vector<T>& numbers)  // NOLINT(google-explicit-constructor)
        : value_(Integers(numbers.begin(), numbers.end())) {}

    const Value& Get() const { return value_; }

private:
    Value value_;
};

// A named field of a trace line; the lines keep the fields in the order given.
struct TraceField {
    std::string_view name;
    TraceValue value;
};

}  // namespace engine

#endif
