#ifndef ENGINE_CORE_TRACE_H
#define ENGINE_CORE_TRACE_H

#include <fstream>
#include <initializer_list>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/core/TraceValue.h"

namespace engine {

// Game events as JSON lines: {"t": <run time>, "ev": "<name>", ...fields}. Without an output every
// call does nothing, so callers never check first.
class Trace {
public:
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

    // One line; the fields follow "t" and "ev" in their order, a later one of the same name replacing
    // an earlier one: Emit("state", {{"from", 1}, {"to", 2}}).
    void Emit(std::string_view event, std::initializer_list<TraceField> fields = {});

private:
    std::ostream* out_ = nullptr;
    std::unique_ptr<std::ofstream> file_;
    double time_ = 0.0;
};

}  // namespace engine

#endif
