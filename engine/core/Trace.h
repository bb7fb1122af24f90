#ifndef ENGINE_CORE_TRACE_H
#define ENGINE_CORE_TRACE_H

#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <ostream>
#include <string>
#include <string_view>

namespace engine {

// Game events as JSON lines: {"t": <run time>, "ev": "<name>", ...fields}. Without an output every
// call does nothing, so callers never check first.
class Trace {
public:
    using Fields = nlohmann::ordered_json;

    // Writes to the stream (not owned). nullptr switches the trace off.
    void SetOutput(std::ostream* out) {
        file_.reset();
        out_ = out;
    }
    // "-" is standard output. Returns false when the file cannot be opened.
    bool OpenFile(const std::string& path);
    bool IsEnabled() const { return out_ != nullptr; }

    // The run time stamped on the following lines (the loop sets it every frame).
    void SetTime(double seconds) { time_ = seconds; }
    double GetTime() const { return time_; }

    // One line. `fields` is an object whose members follow "t" and "ev" in their order.
    void Emit(std::string_view event, const Fields& fields = Fields::object());

private:
    std::ostream* out_ = nullptr;
    std::unique_ptr<std::ofstream> file_;
    double time_ = 0.0;
};

}  // namespace engine

#endif
