#include "engine/core/Trace.h"

#include <cmath>
#include <iostream>

namespace engine {

bool Trace::OpenFile(const std::string& path) {
    if (path == "-") {
        SetOutput(&std::cout);
        return true;
    }
    auto file = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::trunc);
    if (!*file) {
        return false;
    }
    out_ = file.get();
    file_ = std::move(file);
    return true;
}

void Trace::Emit(std::string_view event, const Fields& fields) {
    if (out_ == nullptr) {
        return;
    }
    Fields line = Fields::object();
    // Milliseconds are plenty for a run-time stamp and keep the lines short ("t":0.8, not 0.800000001).
    line["t"] = std::round(time_ * 1000.0) / 1000.0;
    line["ev"] = event;
    if (fields.is_object()) {
        for (const auto& [key, value] : fields.items()) {
            line[key] = value;
        }
    }
    *out_ << line.dump() << '\n';
    out_->flush();
}

}  // namespace engine
