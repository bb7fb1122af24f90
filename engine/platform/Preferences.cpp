#include "engine/platform/Preferences.h"

#include <array>
#include <charconv>
#include <cmath>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"

namespace engine {
namespace {

using nlohmann::json;
namespace fs = std::filesystem;

// nlohmann writes a float widened to double, which turns 0.1f into 0.10000000149011612. Going through
// the float's shortest decimal text keeps the file readable and still reads back to the same float.
double ShortestDouble(float value) {
    std::array<char, 48> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    double result = value;
    std::from_chars(text.data(), written.ptr, result);
    return result;
}

std::string Pointer(std::string_view section, const std::string& key) {
    return (json::json_pointer("/" + std::string(section)) / key).to_string();
}

// Collects what was wrong with a file so that it is reported in one line.
struct Problems {
    std::size_t count = 0;
    std::string first;

    void Add(std::string where) {
        if (count++ == 0) {
            first = std::move(where);
        }
    }
};

template <typename Map, typename Accept>
void ReadSection(const json& section, std::string_view name, Map& into, Problems& problems, Accept accept) {
    if (!section.is_object()) {
        problems.Add("/" + std::string(name) + " (not an object)");
        return;
    }
    for (const auto& [key, value] : section.items()) {
        if (!accept(key, value, into)) {
            problems.Add(Pointer(name, key) + " (wrong type)");
        }
    }
}

bool AcceptString(const std::string& key, const json& value,
                  std::map<std::string, std::string, std::less<>>& into) {
    if (!value.is_string()) {
        return false;
    }
    into[key] = value.get<std::string>();
    return true;
}

bool AcceptInt(const std::string& key, const json& value, std::map<std::string, int, std::less<>>& into) {
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return false;
        }
        into[key] = static_cast<int>(number);
        return true;
    }
    if (!value.is_number_integer()) {
        return false;
    }
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        return false;
    }
    into[key] = static_cast<int>(number);
    return true;
}

bool AcceptFloat(const std::string& key, const json& value, std::map<std::string, float, std::less<>>& into) {
    if (!value.is_number()) {
        return false;
    }
    const auto number = static_cast<float>(value.get<double>());
    if (!std::isfinite(number)) {
        return false;
    }
    into[key] = number;
    return true;
}

void RemoveQuietly(const fs::path& file) {
    std::error_code ignored;
    fs::remove(file, ignored);
}

}  // namespace

void Preferences::Load(const fs::path& folder) {
    file_ = folder / kFileName;
    strings_.clear();
    ints_.clear();
    floats_.clear();

    std::error_code error;
    const bool exists = fs::exists(file_, error);
    if (!exists && !error) {
        return;
    }
    const std::optional<std::string> text = error ? std::nullopt : ReadFile(file_);
    if (!text) {
        NS_LOG_WARN(file_.string(), ": cannot be read; using the default settings");
        return;
    }
    const json document = json::parse(*text, nullptr, false);
    if (document.is_discarded()) {
        NS_LOG_WARN(file_.string(), ": not valid JSON (damaged or cut short); using the default settings");
        return;
    }
    if (!document.is_object()) {
        NS_LOG_WARN(file_.string(), ": not a JSON object; using the default settings");
        return;
    }

    Problems problems;
    for (const auto& [name, section] : document.items()) {
        if (name == "strings") {
            ReadSection(section, name, strings_, problems, AcceptString);
        } else if (name == "ints") {
            ReadSection(section, name, ints_, problems, AcceptInt);
        } else if (name == "floats") {
            ReadSection(section, name, floats_, problems, AcceptFloat);
        } else {
            problems.Add("/" + name + " (unknown section)");
        }
    }
    if (problems.count > 0) {
        NS_LOG_WARN(file_.string(), ": ", problems.count, " entr", problems.count == 1 ? "y" : "ies",
                    " dropped (first: ", problems.first, "); the other settings are kept");
    }
}

bool Preferences::Save() const {
    if (file_.empty()) {
        NS_LOG_ERROR("preferences: saved before any Load, so there is no file to write");
        return false;
    }
    json document = {{"strings", json::object()}, {"ints", json::object()}, {"floats", json::object()}};
    for (const auto& [key, value] : strings_) {
        document["strings"][key] = value;
    }
    for (const auto& [key, value] : ints_) {
        document["ints"][key] = value;
    }
    for (const auto& [key, value] : floats_) {
        document["floats"][key] = ShortestDouble(value);
    }
    // Text that is not valid UTF-8 cannot go into JSON as it is; replacing the bad bytes beats losing
    // the whole file.
    const std::string text = document.dump(2, ' ', false, json::error_handler_t::replace) + "\n";

    std::error_code error;
    if (file_.has_parent_path()) {
        fs::create_directories(file_.parent_path(), error);
        if (error) {
            NS_LOG_ERROR(file_.string(), ": cannot create the folder (", error.message(),
                         "); settings not saved");
            return false;
        }
    }
    fs::path temporary = file_;
    temporary += ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        out.flush();
        out.close();
        if (!out) {
            NS_LOG_ERROR(file_.string(), ": cannot write ", temporary.filename().string(),
                         "; settings not saved");
            RemoveQuietly(temporary);
            return false;
        }
    }
    fs::rename(temporary, file_, error);
    if (error) {
        NS_LOG_ERROR(file_.string(), ": cannot replace the file (", error.message(), "); settings not saved");
        RemoveQuietly(temporary);
        return false;
    }
    return true;
}

std::string Preferences::GetString(std::string_view key, std::string_view fallback) const {
    const auto found = strings_.find(key);
    return found != strings_.end() ? found->second : std::string(fallback);
}

int Preferences::GetInt(std::string_view key, int fallback) const {
    const auto found = ints_.find(key);
    return found != ints_.end() ? found->second : fallback;
}

float Preferences::GetFloat(std::string_view key, float fallback) const {
    const auto found = floats_.find(key);
    return found != floats_.end() ? found->second : fallback;
}

void Preferences::SetString(std::string_view key, std::string_view value) {
    strings_.insert_or_assign(std::string(key), std::string(value));
}

void Preferences::SetInt(std::string_view key, int value) {
    ints_.insert_or_assign(std::string(key), value);
}

void Preferences::SetFloat(std::string_view key, float value) {
    if (!std::isfinite(value)) {
        NS_LOG_WARN("preferences: ", key, " cannot hold ", value, "; the value is not stored");
        return;
    }
    floats_.insert_or_assign(std::string(key), value);
}

bool Preferences::HasKey(std::string_view key) const {
    return strings_.contains(key) || ints_.contains(key) || floats_.contains(key);
}

void Preferences::DeleteKey(std::string_view key) {
    if (const auto found = strings_.find(key); found != strings_.end()) {
        strings_.erase(found);
    }
    if (const auto found = ints_.find(key); found != ints_.end()) {
        ints_.erase(found);
    }
    if (const auto found = floats_.find(key); found != floats_.end()) {
        floats_.erase(found);
    }
}

}  // namespace engine
