/*
 * Turns events into JSON objects, one per line, on whichever stream is current. SetOutput or
 * OpenFile picks the stream and SetTime sets the stamp; Emit then builds an ordered object, passes
 * each field through ToJson, and writes the finished line.
 */
#include "engine/core/Trace.h"

#include <cmath>
#include <iostream>
#include <nlohmann/json.hpp>
#include <type_traits>

namespace engine {
namespace {

nlohmann::ordered_json ToJson(const TraceValue& value) {
    return std::visit(
        [](const auto& held) {
            using Held = std::decay_t<decltype(held)>;
            if constexpr (std::is_same_v<Held, TraceValue::Integers> ||
                          std::is_same_v<Held, TraceValue::Numbers>) {
                nlohmann::ordered_json list = nlohmann::ordered_json::array();
                for (const auto number : held) {
                    list.push_back(number);
                }
                return list;
            } else {
                return nlohmann::ordered_json(held);
            }
        },
        value.Get());
}

}  // namespace

bool Trace::OpenFile(const std::string& path) {
    if (path == "-") {
        SetOutput(&std::cout);
        return true;
    }
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*file) {
        return false;
    }
    // The raw pointer is taken before the move, which leaves file empty. Assigning file_ closes an
    // earlier file. When opening fails, neither member has changed, so the previous output stays
    // in use.
    out_ = file.get();
    file_ = std::move(file);
    return true;
}

void Trace::Emit(std::string_view event, std::initializer_list<TraceField> fields) {
    if (out_ == nullptr) {
        return;
    }
    nlohmann::ordered_json line = nlohmann::ordered_json::object();
    // Milliseconds are plenty for a run-time stamp and keep the lines short ("t":0.8, not 0.800000001).
    line["t"] = std::round(time_ * 1000.0) / 1000.0;
    line["ev"] = event;
    for (const TraceField& field : fields) {
        line[std::string(field.name)] = ToJson(field.value);
    }
    *out_ << line.dump() << '\n';
    // Flushed per line, so a later crash does not lose events still sitting in the buffer.
    out_->flush();
}

}  // namespace engine
