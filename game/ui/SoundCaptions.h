#ifndef GAME_UI_SOUNDCAPTIONS_H
#define GAME_UI_SOUNDCAPTIONS_H

#include <string>
#include <string_view>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/physics/LayerMask.h"
#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "game/ui/CaptionBox.h"

namespace engine {
class CanvasGroup;
class RectTransform;
class Text;
struct Listener;
}  // namespace engine

namespace game {

// Where a sound lies from the listener's view, on the floor's plane: ahead and behind within 45
// degrees of the facing, left and right between.
enum class SoundDirection { Ahead, Right, Behind, Left };

// The direction's plain name ("left") and its label in the language tables ("captions_left").
const char* DirectionName(SoundDirection direction);
const char* DirectionKey(SoundDirection direction);
// A sound at the listener's own place counts as ahead.
SoundDirection DirectionOf(const engine::Listener& listener, const glm::vec3& source);

// The caption line for significant sounds of the world, a line of its own above the subtitles: "[Heavy
// footsteps, left]". Sounds::PlayAt tells it of every sound played in the world; a sound whose clip one
// of `kinds` lists, heard within the kind's reach (and, for a kind that wants it, out of the player's
// sight), is captioned with its direction for `showSeconds`, unless its kind was captioned less than
// `repeatSeconds` ago. Several kinds share the line, oldest first. Off unless the player switched it on
// (Data::AreSoundCaptionsOn); UI ticks it beside the subtitles, on real time. The trace records each
// caption shown ("caption": text, kind, direction).
class SoundCaptions final : public engine::Component {
public:
    static constexpr glm::vec2 kMargin{48.0F, 20.0F};
    static constexpr float kFadeSeconds = 0.2F;
    // A collider this near the sound is the sound's own thing (the door itself), not a wall.
    static constexpr float kOwnColliderDistance = 1.5F;

    struct Kind final : engine::Reflectable {
        std::vector<std::string> clips;
        std::string text;  // a label of the language tables: "captions_steps"
        float reach = 10.0F;
        bool outOfSightOnly = false;
        void DescribeFields(engine::FieldVisitor& fields) override;
    };

    void DescribeFields(engine::FieldVisitor& fields) override;
    void OnCreate() override;

    // A sound of the world played at `position`.
    void Hear(std::string_view clip, const glm::vec3& position);
    void Tick(float deltaTime);
    void ApplyStyle(const CaptionStyle& style) { box_.Apply(style); }
    // Switching off clears the line at once.
    void SetOn(bool on);
    bool IsOn() const { return on_; }

    // The line as it reads now, "" when nothing is captioned.
    const std::string& GetLine() const { return line_; }
    float GetAlpha() const { return alpha_; }

    std::vector<Kind> kinds;
    float showSeconds = 3.0F;
    float repeatSeconds = 5.0F;
    std::vector<std::string> sightLayers{"Default"};
    engine::ComponentRef<engine::Text> label;
    engine::ComponentRef<engine::RectTransform> background;
    engine::ComponentRef<engine::CanvasGroup> canvasGroup;

private:
    struct Shown {
        std::size_t kind = 0;
        std::string text;
        float left = 0.0F;  // seconds until it goes
    };

    const Kind* KindOf(std::string_view clip, std::size_t& index) const;
    bool InSight(const engine::Listener& listener, const glm::vec3& source) const;
    void Show(std::size_t kind, SoundDirection direction);
    void RebuildLine();
    void SetAlpha(float alpha);

    std::vector<Shown> shown_;
    std::vector<float> sinceShown_;  // per kind, seconds since its last caption
    std::string line_;
    engine::LayerMask sightMask_;
    CaptionBox box_;
    float alpha_ = 0.0F;
    bool on_ = false;
};

}  // namespace game

#endif
