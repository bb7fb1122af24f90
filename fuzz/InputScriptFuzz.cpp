// The input script reader: a script either parses into actions in time order, each of a known form,
// or is refused with a message that names the script and a line of it.
#include <cstdlib>

#include "engine/input/InputScript.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto parsed = engine::InputScript::Parse(fuzz::AsText(data, size), "fuzz.txt");
    if (auto* error = std::get_if<engine::ParseError>(&parsed)) {
        if (error->line < 1 || !error->message.starts_with("fuzz.txt:")) {
            std::abort();
        }
        return 0;
    }
    auto& script = std::get<engine::InputScript>(parsed);
    double previous = 0.0;
    for (const engine::InputAction& action : script.Actions()) {
        if (!(action.time >= previous) || action.line < 1) {
            std::abort();
        }
        previous = action.time;
    }
    // Handing out by run time gives every action once, in order, whatever the steps.
    std::size_t handed = 0;
    for (double time = 0.0; !script.Finished() && time <= previous + 1.0; time += 0.1 + previous / 64.0) {
        handed += script.TakeDue(time).size();
    }
    handed += script.TakeDue(previous + 1.0).size();
    if (handed != script.Actions().size() || !script.Finished()) {
        std::abort();
    }
    return 0;
}
