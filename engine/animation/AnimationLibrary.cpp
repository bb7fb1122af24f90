/*
 * Loads clips on first request and keeps every outcome by name, failures included. Get looks in
 * the map first, then reads the file, parses its text and lets ParseAnimationClip build the clip.
 * A ContentError is caught and logged here, so callers see a faulty clip only as nullptr. Since
 * that nullptr is kept too, a file corrected later is not read again by the same library.
 */
#include "engine/animation/AnimationLibrary.h"

#include <optional>

#include "engine/animation/AnimationClipJson.h"
#include "engine/content/ContentError.h"
#include "engine/core/JsonReader.h"
#include "engine/core/Log.h"
#include "engine/core/ReadFile.h"

namespace engine {

AnimationLibrary::AnimationLibrary(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::shared_ptr<const AnimationClip> AnimationLibrary::Get(std::string_view name, std::string_view user) {
    if (auto found = clips_.find(name); found != clips_.end()) {
        return found->second;
    }
    std::shared_ptr<const AnimationClip> clip;
    const std::string file = "animations/" + std::string(name) + ".json";
    // A clip's name stays inside the animations folder.
    const bool inside = !name.empty() && name.find("..") == std::string_view::npos && name.front() != '/';
    // A name that fails the check above is handled as a missing file, without touching the disk.
    const std::optional<std::string> text =
        inside ? ReadFile(folder_ / (std::string(name) + ".json")) : std::nullopt;
    if (!text) {
        NS_LOG_ERROR("animation clip '", name, "' named by ", user, " does not exist (", file,
                     "); nothing plays");
    } else {
        const JsonReader::Result read = JsonReader::Read(*text);
        try {
            if (read.value.is_discarded()) {
                throw ContentError(file, "", "not valid JSON");
            }
            if (!read.outOfRange.empty()) {
                throw ContentError(file, read.outOfRange[0].place,
                                   "the number " + read.outOfRange[0].text + " is too large");
            }
            clip = std::make_shared<const AnimationClip>(
                ParseAnimationClip(read.value, std::string(name), file));
        } catch (const ContentError& error) {
            NS_LOG_ERROR("animation clip named by ", user, ": ", error.what(), "; nothing plays");
        }
    }
    // Reached after failures too: `clip` is assigned only once parsing has succeeded, so otherwise
    // a nullptr is stored, and the lookup at the top returns it next time.
    clips_.emplace(std::string(name), clip);
    return clip;
}

}  // namespace engine
