/*
 * Turns a dialogue's text resource into frames and frames back into text. Reading goes through
 * Read, which fetches the file by name and locale and hands it to ParseText; both Load methods
 * build on it and differ in what they do when nothing was read. Parsing does not stop at a faulty
 * frame: it keeps all frames and reports the first fault beside them, so that playback can refuse
 * a resource that authoring can still open. Saving joins the frames again with the same
 * separators.
 */
#include "game/cutscenes/StoryEntity.h"

#include "game/base/TextFormat.h"
#include "game/core/Data.h"
#include "game/cutscenes/StorySprites.h"
#include "game/cutscenes/Storyboard.h"

namespace game {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Returns a view into the given text, not a copy, so it lives only as long as that text. For " ab
// " the first and last positions are 1 and 2, which gives the two characters "ab"; text of nothing
// but white space gives an empty view.
std::string_view Trim(std::string_view text) {
    const std::size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) {
        return {};
    }
    const std::size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

}  // namespace

StoryEntity::StoryEntity() = default;
StoryEntity::~StoryEntity() = default;

void StoryEntity::DescribeFields(engine::FieldVisitor& fields) {
    fields("storyboard", storyboard);
    fields("sprites", sprites);
    fields("_name", _name);
}

StoryEntity::Parsed StoryEntity::ParseText(std::string_view data) {
    // Editors on some systems start a UTF-8 file with a byte-order mark; it is no part of the sprites.
    if (data.starts_with(kByteOrderMark)) {
        data.remove_prefix(kByteOrderMark.size());
    }
    Parsed parsed;
    const std::vector<std::string_view> pieces = TextFormat::Split(data, kFrameSeparator);
    parsed.frames.reserve(pieces.size());
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        // Only the outer ends of a piece are trimmed: " a <> B <> c " becomes "a ", " B " and "
        // c", with the inner spaces kept. The first part is read without a check, so Split must
        // return at least one part even for an empty piece.
        const std::vector<std::string_view> parts = TextFormat::Split(Trim(pieces[i]), kPartSeparator);
        StoryFrame& frame = parsed.frames.emplace_back(
            std::string(parts[0]), parts.size() > 1 ? std::string(parts[1]) : std::string(),
            parts.size() > 2 ? std::string(parts[2]) : std::string());
        // Only the first fault is recorded, but the loop runs on so that the later frames are kept
        // as well.
        if (parsed.fault) {
            continue;
        }
        if (parts.size() < 3) {
            parsed.fault = Fault{i + 1, "has " + std::to_string(parts.size()) +
                                            (parts.size() == 1 ? " part" : " parts") +
                                            ", not sprites, speaker and caption separated by \"<>\""};
        } else if (Trim(frame.text).empty()) {
            parsed.fault = Fault{i + 1, "has an empty caption"};
        }
    }
    return parsed;
}

std::string StoryEntity::WriteText(const std::vector<StoryFrame>& frames) {
    std::string text;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const StoryFrame& frame = frames[i];
        if (i > 0) {
            text += kFrameSeparator;
        }
        text += frame.spriteNames;
        text += kPartSeparator;
        text += frame.name;
        text += kPartSeparator;
        text += frame.text;
    }
    return text;
}

std::optional<StoryEntity::Parsed> StoryEntity::Read(const std::string& name, const std::string& locale) {
    const Data* data = Data::GetInstance();
    if (data == nullptr || name.empty() || locale.empty()) {
        return std::nullopt;
    }
    const std::optional<std::string> text = data->ReadFile(name + "/" + locale, std::string(kFolder));
    if (!text) {
        return std::nullopt;
    }
    return ParseText(*text);
}

// Frames come back even if the resource has a fault; a caller that must know about it uses Read.
std::vector<StoryFrame> StoryEntity::Load(const std::string& name, const std::string& locale) {
    std::optional<Parsed> parsed = Read(name, locale);
    return parsed ? std::move(parsed->frames) : std::vector<StoryFrame>{};
}

void StoryEntity::Load(const std::string& locale) {
    if (std::optional<Parsed> parsed = Read(_name, locale)) {
        frames = std::move(parsed->frames);
    }
}

bool StoryEntity::Save(const std::string& locale) const {
    const Data* data = Data::GetInstance();
    // A dialogue is one folder of its own: a name that is empty or reaches into others is refused.
    if (data == nullptr || _name.empty() || _name.find_first_of("/\\") != std::string::npos) {
        return false;
    }
    // Read joins name and locale into one path, while here the locale goes first, the dialogue's
    // name last, and the folder brings its own trailing slash.
    return data->WriteFile(locale, WriteText(frames), std::string(kFolder) + "/", _name);
}

}  // namespace game
