#ifndef GAME_CUTSCENES_STORYENTITY_H
#define GAME_CUTSCENES_STORYENTITY_H

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/cutscenes/StoryFrame.h"

namespace game {

class Storyboard;
class StorySprites;

// A dialogue's text resource, "Language/Story/<name>/<locale>": frames separated by ">>", each
// "<sprites><><speaker><><caption>" with the white space around it dropped. StoryEntity reads and writes
// that format; as a scene object it holds one dialogue for authoring (load, change, save).
class StoryEntity final : public engine::Component {
public:
    static constexpr std::string_view kFolder = "Language/Story";
    static constexpr std::string_view kFrameSeparator = ">>";
    static constexpr std::string_view kPartSeparator = "<>";

    // What makes a resource unplayable: the first faulty frame (counted from 1) and what is wrong.
    struct Fault {
        std::size_t frame = 0;
        std::string message;
    };

    // A resource's frames in order. A frame with fewer than three parts keeps what it has (the rest
    // empty), so that authoring loses nothing; `fault` names the first frame the playback cannot show.
    struct Parsed {
        std::vector<StoryFrame> frames;
        std::optional<Fault> fault;
    };

    // Out of line: the references' types are complete only there.
    StoryEntity();
    ~StoryEntity() override;

    void DescribeFields(engine::FieldVisitor& fields) override;

    // The text parsed: split at every ">>" (an empty piece is a frame too), each piece trimmed of white
    // space and split at every "<>" into sprites, speaker and caption (further parts are ignored). A
    // frame with fewer than three parts, or whose caption is empty or only white space, is a fault.
    static Parsed ParseText(std::string_view data);
    // The frames written back: "sprites<>speaker<>caption" joined by ">>".
    static std::string WriteText(const std::vector<StoryFrame>& frames);
    // The dialogue's resource for the locale, parsed; nullopt when there is none.
    static std::optional<Parsed> Read(const std::string& name, const std::string& locale);
    // The dialogue's frames for the locale; none when the resource is missing.
    static std::vector<StoryFrame> Load(const std::string& name, const std::string& locale);

    const std::vector<StoryFrame>& GetFrames() const { return frames; }
    // Reads this dialogue's resource into `frames`; leaves them as they are when it is missing.
    void Load(const std::string& locale);
    void Parse(std::string_view data) { frames = ParseText(data).frames; }
    // Writes the frames as <app data>/Resources/Language/Story/<name>/<locale>.txt; false when the
    // name or locale is refused as a path or the write fails.
    bool Save(const std::string& locale) const;

    engine::ComponentRef<Storyboard> storyboard;
    engine::ComponentRef<StorySprites> sprites;
    std::string _name;
    std::vector<StoryFrame> frames;
};

}  // namespace game

#endif
