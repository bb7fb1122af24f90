/*
 * Keeps settings in three maps in memory and moves them to and from one JSON file. Load empties
 * the maps, parses the file and passes each known section through ReadSection, whose Accept
 * function stores the values that fit and refuses the rest; a file that cannot be used as a whole
 * goes to Unreadable, which tries to move it out of the way. Save builds a fresh document from the
 * maps and hands its text to WriteDurably. Load has to come first, as it sets file_.
 * unreadableKept_ carries a failed move from Load to the next Save, which tries again before
 * writing.
 */
#include "engine/platform/Preferences.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <vector>

#include "engine/core/JsonReader.h"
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

// Appending the key through json_pointer escapes it: the key "a/b" among the ints gives
// "/ints/a~1b". ReadSection looks this text up in the set of too-large places, so both have to be
// spelt the same way.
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

// What a section is read against: the places whose number was too large, read as null.
using Places = std::set<std::string, std::less<>>;

// `accept` both checks and stores: it puts a fitting value into `into` and returns true, or
// returns false and leaves `into` alone. A refusal is noted and the loop goes on, so one bad entry
// costs only itself.
template <typename Map, typename Accept>
void ReadSection(const json& section, std::string_view name, Map& into, Problems& problems,
                 const Places& tooLarge, Accept accept) {
    if (!section.is_object()) {
        problems.Add(
            "/" + std::string(name) +
            (tooLarge.contains("/" + std::string(name)) ? " (number too large)" : " (not an object)"));
        return;
    }
    for (const auto& [key, value] : section.items()) {
        if (!accept(key, value, into)) {
            const std::string place = Pointer(name, key);
            problems.Add(place + (tooLarge.contains(place) ? " (number too large)" : " (wrong type)"));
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
    // nlohmann stores a parsed integer without a minus sign as unsigned, and is_number_integer is
    // true for those too, so this case comes first; reading a huge one as int64 could wrap into
    // range. 3000000000 is above 2147483647 and is refused here, while -5 goes on to the signed
    // branch.
    if (value.is_number_unsigned()) {
        const auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
            return false;
        }
        into[key] = static_cast<int>(number);
        return true;
    }
    // A number written with a fraction or exponent, even 3.0, is a float to the parser and is
    // refused.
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
    // 1e39 is a valid double but too large for a float, where it becomes infinity, so finiteness
    // is tested after narrowing.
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

std::string Reason(int error) {
    return std::generic_category().message(error);
}

// Renames the file to <file>.bad-<n>, beside it, with the first n not taken, so an earlier damaged
// file is never overwritten. Returns the new path, or sets `reason`.
std::optional<fs::path> SetAside(const fs::path& file, std::string& reason) {
    constexpr int kMaxSetAside = 1000;
    for (int n = 1; n <= kMaxSetAside; ++n) {
        fs::path aside = file;
        aside += ".bad-" + std::to_string(n);
        std::error_code error;
        // symlink_status does not follow links, so a dangling link counts as a taken name as well.
        // With .bad-1 present, the loop goes on to .bad-2.
        if (fs::exists(fs::symlink_status(aside, error))) {
            continue;
        }
        fs::rename(file, aside, error);
        if (error) {
            reason = error.message();
            return std::nullopt;
        }
        return aside;
    }
    reason = "every name up to .bad-" + std::to_string(kMaxSetAside) + " is taken";
    return std::nullopt;
}

// write may take only part of the text: of 10 bytes it may accept 6, and the next round sends the
// 4 from offset 6. On false, errno tells the caller why.
bool WriteAll(int descriptor, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(descriptor, text.data() + done, text.size() - done);
        // A signal arrived before anything was written, so the same bytes are tried again.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            if (written == 0) {
                // A return of 0 sets no errno, so one is set here to keep the caller from
                // reporting a stale reason.
                errno = EIO;
            }
            return false;
        }
        done += static_cast<std::size_t>(written);
    }
    return true;
}

// Writes `text` to `temporary`, syncs it, renames it over `file` and syncs the folder, so that after a
// crash or a power cut at any moment the file holds either the old text or the new. Returns what went
// wrong, or nothing.
std::optional<std::string> WriteDurably(const fs::path& file, const fs::path& temporary,
                                        const std::string& text) {
    const int out = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        return "cannot write " + temporary.filename().string() + ": " + Reason(errno);
    }
    // The data is synced before the rename; otherwise a power cut could leave the new name
    // pointing at content that never reached the disk.
    const bool written = WriteAll(out, text) && ::fsync(out) == 0;
    // Kept now because close and the removal below can change errno.
    const int writeError = errno;
    // close stands first so that the descriptor is released even when writing failed.
    if (::close(out) != 0 || !written) {
        const int error = written ? errno : writeError;
        RemoveQuietly(temporary);
        return "cannot write " + temporary.filename().string() + ": " + Reason(error);
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        RemoveQuietly(temporary);
        return "cannot replace the file: " + Reason(error);
    }
    const fs::path folder = file.has_parent_path() ? file.parent_path() : fs::path(".");
    // The rename is a change to the folder, which needs its own sync to survive a power cut.
    const int directory = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (directory < 0) {
        return "cannot sync the folder: " + Reason(errno);
    }
    const bool synced = ::fsync(directory) == 0;
    const int syncError = errno;
    ::close(directory);
    if (!synced) {
        return "cannot sync the folder: " + Reason(syncError);
    }
    return std::nullopt;
}

}  // namespace

void Preferences::Load(const fs::path& folder) {
    file_ = folder / kFileName;
    strings_.clear();
    ints_.clear();
    floats_.clear();
    unreadableKept_ = false;

    std::error_code error;
    const bool exists = fs::exists(file_, error);
    // A missing file gives false with no error; an error means its state could not be determined,
    // and that file is treated as unreadable, not as absent.
    if (!exists && !error) {
        return;
    }
    const std::optional<std::string> text = error ? std::nullopt : ReadFile(file_);
    if (!text) {
        Unreadable("cannot be read");
        return;
    }
    const JsonReader::Result read = JsonReader::Read(*text);
    if (read.value.is_discarded()) {
        Unreadable("not valid JSON (damaged or cut short)");
        return;
    }
    if (!read.value.is_object()) {
        Unreadable("not a JSON object");
        return;
    }

    Places tooLarge;
    for (const JsonReader::Number& number : read.outOfRange) {
        tooLarge.insert(number.place);
    }
    Problems problems;
    for (const auto& [name, section] : read.value.items()) {
        if (name == "strings") {
            ReadSection(section, name, strings_, problems, tooLarge, AcceptString);
        } else if (name == "ints") {
            ReadSection(section, name, ints_, problems, tooLarge, AcceptInt);
        } else if (name == "floats") {
            ReadSection(section, name, floats_, problems, tooLarge, AcceptFloat);
        } else {
            problems.Add("/" + name + " (unknown section)");
        }
    }
    if (problems.count > 0) {
        NS_LOG_WARN(file_.string(), ": ", problems.count, " entr", problems.count == 1 ? "y" : "ies",
                    " dropped (first: ", problems.first, "); the other settings are kept");
    }
}

// Load has already emptied the maps, so returning from here leaves every getter on its fallback.
void Preferences::Unreadable(std::string_view why) {
    std::string reason;
    if (auto aside = SetAside(file_, reason)) {
        NS_LOG_WARN(file_.string(), ": ", why, "; set aside as ", aside->string(),
                    "; using the default settings");
        return;
    }
    // Saving over it would lose whatever it still holds for good.
    unreadableKept_ = true;
    NS_LOG_WARN(file_.string(), ": ", why, " and cannot be set aside (", reason,
                "); using the default settings, which are not saved over it");
}

bool Preferences::Save() const {
    if (file_.empty()) {
        NS_LOG_ERROR("preferences: saved before any Load, so there is no file to write");
        return false;
    }
    // Starts with all three sections, so an empty map is still written as an empty object.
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

    // Second try at moving the damaged file away, since the rename in WriteDurably would replace
    // it. Clearing the flag afterwards keeps later saves from setting aside the good file.
    if (unreadableKept_) {
        std::string reason;
        if (!SetAside(file_, reason)) {
            ReportSaveFailure("the unreadable file is still in the way (" + reason + ")");
            return false;
        }
        unreadableKept_ = false;
    }
    std::error_code error;
    if (file_.has_parent_path()) {
        fs::create_directories(file_.parent_path(), error);
        if (error) {
            ReportSaveFailure("cannot create the folder: " + error.message());
            return false;
        }
    }
    fs::path temporary = file_;
    // Beside the target, so that the rename stays on one file system, where it replaces the file
    // in one step.
    temporary += ".tmp";
    if (auto failure = WriteDurably(file_, temporary, text)) {
        ReportSaveFailure(*failure);
        return false;
    }
    if (saveFailing_) {
        NS_LOG_INFO(file_.string(), ": settings saved again");
        saveFailing_ = false;
    }
    return true;
}

void Preferences::ReportSaveFailure(const std::string& why) const {
    // A settings screen saves on every change: one line until a save works again, not one a change.
    if (!saveFailing_) {
        NS_LOG_ERROR(file_.string(), ": ", why, "; settings not saved (said once until a save works)");
    }
    saveFailing_ = true;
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
    // Keeps infinity and NaN out of floats_, since nlohmann would write them as null, which
    // AcceptFloat refuses at the next Load.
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
    // Found first and erased by iterator, because erasing by a string_view key needs C++23. A key
    // may be in more than one map, so all three are searched.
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
