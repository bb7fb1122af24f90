/*
 * Turns sounds heard in the world into written captions with a direction. Hear matches a clip to a
 * kind, filters it by repeat time, distance and, for some kinds, visibility, and passes it to
 * Show, which adds a timed entry and rebuilds the shared line of text. Tick ages the entries and
 * fades the line in or out. OnCreate has to run first, as it sizes the per-kind timers that Hear
 * checks.
 */
#include "game/ui/SoundCaptions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Spatial.h"
#include "engine/core/Trace.h"
#include "engine/physics/LayerMask.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/World.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Data.h"
#include "game/core/Language.h"

namespace game {
namespace {

struct DirectionWords {
    const char* name;
    const char* key;
};

// Indexed by the numeric value of SoundDirection, so the rows must keep the order of its
// enumerators.
constexpr DirectionWords kDirections[] = {{"ahead", "captions_ahead"},
                                          {"right", "captions_right"},
                                          {"behind", "captions_behind"},
                                          {"left", "captions_left"}};

const DirectionWords& WordsOf(SoundDirection direction) {
    return kDirections[static_cast<int>(direction)];
}

// Room for a few captions on the line, so that building it does not allocate.
constexpr std::size_t kLineCapacity = 256;

// Aimed at a door's or a figure's middle rather than its foot, which the floor would hide.
constexpr float kSightHeight = 1.0F;

}  // namespace

const char* DirectionName(SoundDirection direction) {
    return WordsOf(direction).name;
}

const char* DirectionKey(SoundDirection direction) {
    return WordsOf(direction).key;
}

// Works on the ground plane, ignoring height. Forward is derived from the listener's right vector,
// which stays level when the head only tilts up or down. With right along +x, forward is +z: a
// source at (2, 0, 5) from the listener has along 5 and across 2 and is Ahead, while one at (5, 0,
// 2) is Right.
SoundDirection DirectionOf(const engine::Listener& listener, const glm::vec3& source) {
    const glm::vec3 right = glm::vec3(listener.right.x, 0.0F, listener.right.z);
    const glm::vec3 way = glm::vec3(source.x - listener.position.x, 0.0F, source.z - listener.position.z);
    // A source straight above or below, or a right vector with no level part, gives no usable
    // direction, so Ahead is returned before the normalize below could divide by zero.
    if (glm::length(right) < 1e-6F || glm::length(way) < 1e-4F) {
        return SoundDirection::Ahead;
    }
    const glm::vec3 side = glm::normalize(right);
    const glm::vec3 forward{-side.z, 0.0F, side.x};
    const float along = glm::dot(way, forward);
    const float across = glm::dot(way, side);
    if (std::abs(across) <= along) {
        return SoundDirection::Ahead;
    }
    if (std::abs(across) <= -along) {
        return SoundDirection::Behind;
    }
    return across > 0.0F ? SoundDirection::Right : SoundDirection::Left;
}

void SoundCaptions::Kind::DescribeFields(engine::FieldVisitor& fields) {
    fields("clips", clips);
    fields("text", text);
    fields("reach", reach);
    fields("outOfSightOnly", outOfSightOnly);
}

void SoundCaptions::DescribeFields(engine::FieldVisitor& fields) {
    fields("kinds", kinds);
    fields("showSeconds", showSeconds);
    fields("repeatSeconds", repeatSeconds);
    fields("sightLayers", sightLayers);
    fields("label", label);
    fields("background", background);
    fields("canvasGroup", canvasGroup);
}

void SoundCaptions::OnCreate() {
    const Data* data = Data::GetInstance();
    on_ = data != nullptr && data->AreSoundCaptionsOn();
    // Infinity lets the first sound of each kind through, whatever repeatSeconds is.
    sinceShown_.assign(kinds.size(), std::numeric_limits<float>::infinity());
    shown_.reserve(kinds.size());
    line_.reserve(kLineCapacity);
    sightMask_ = engine::LayerMask::FromNames(GetWorld(), sightLayers);
    box_.Bind(label.get(), background.get(), kMargin);
    box_.Apply(CaptionStyle::Stored(data));
    SetAlpha(0.0F);
}

void SoundCaptions::SetOn(bool on) {
    on_ = on;
    if (!on) {
        shown_.clear();
        std::fill(sinceShown_.begin(), sinceShown_.end(), std::numeric_limits<float>::infinity());
        RebuildLine();
        SetAlpha(0.0F);
    }
}

const SoundCaptions::Kind* SoundCaptions::KindOf(std::string_view clip, std::size_t& index) const {
    for (index = 0; index < kinds.size(); ++index) {
        const std::vector<std::string>& clips = kinds[index].clips;
        if (std::find(clips.begin(), clips.end(), clip) != clips.end()) {
            return &kinds[index];
        }
    }
    return nullptr;
}

void SoundCaptions::Hear(std::string_view clip, const glm::vec3& position) {
    if (!on_) {
        return;
    }
    std::size_t index = 0;
    const Kind* kind = KindOf(clip, index);
    const engine::AudioSystem* audio = GetWorld().GetServices().audio;
    // Refused sounds leave the timer alone, as it restarts only in Show. With repeatSeconds at 3,
    // a kind shown 2 s ago stays silent.
    if (kind == nullptr || audio == nullptr || !audio->HasListener() || index >= sinceShown_.size() ||
        sinceShown_[index] < repeatSeconds) {
        return;
    }
    const engine::Listener& listener = audio->GetListener();
    if (glm::distance(listener.position, position) > kind->reach) {
        return;
    }
    if (kind->outOfSightOnly && InSight(listener, position)) {
        return;
    }
    Show(index, DirectionOf(listener, position));
}

bool SoundCaptions::InSight(const engine::Listener& listener, const glm::vec3& source) const {
    if (DirectionOf(listener, source) != SoundDirection::Ahead) {
        return false;
    }
    const engine::PhysicsWorld* physics = GetWorld().GetServices().physics;
    if (physics == nullptr) {
        return true;
    }
    const glm::vec3 target = source + glm::vec3(0.0F, kSightHeight, 0.0F);
    const auto hit = physics->Linecast(listener.position, target, sightMask_, engine::QueryTriggers::Ignore);
    // A hit close to the target is taken for the source's own collider, which does not hide it.
    return !hit.has_value() || glm::distance(hit->point, target) <= kOwnColliderDistance;
}

void SoundCaptions::Show(std::size_t kind, SoundDirection direction) {
    sinceShown_[kind] = 0.0F;
    std::string text = "[" + Language::GetTranslation(kinds[kind].text) + ", " +
                       Language::GetTranslation(DirectionKey(direction)) + "]";
    // Emitted before the text is moved into the entry, which would leave its content unspecified.
    // The trace carries the untranslated kind and direction beside the translated text.
    GetWorld().GetTrace().Emit(
        "caption", {{"text", text}, {"kind", kinds[kind].text}, {"direction", DirectionName(direction)}});
    shown_.push_back({kind, std::move(text), showSeconds});
    RebuildLine();
}

void SoundCaptions::RebuildLine() {
    line_.clear();
    for (const Shown& shown : shown_) {
        if (!line_.empty()) {
            line_ += "   ";
        }
        line_ += shown.text;
    }
    // An empty line leaves the label as it was, so the last caption stays readable while it fades
    // out.
    if (!line_.empty() && label) {
        label->SetText(line_);
        box_.Fit();
    }
}

void SoundCaptions::Tick(float deltaTime) {
    for (float& since : sinceShown_) {
        since += deltaTime;
    }
    // The predicate also ages the entry; remove_if calls it exactly once per entry, so no time is
    // counted twice.
    const auto gone = std::remove_if(shown_.begin(), shown_.end(), [deltaTime](Shown& shown) {
        shown.left -= deltaTime;
        return shown.left <= 0.0F;
    });
    if (gone != shown_.end()) {
        shown_.erase(gone, shown_.end());
        RebuildLine();
    }
    const float target = shown_.empty() ? 0.0F : 1.0F;
    if (alpha_ != target) {
        const float step = kFadeSeconds > 0.0F ? deltaTime / kFadeSeconds : 1.0F;
        // The clamp makes alpha land exactly on the target, so the test above ends the fade: 0.9
        // plus a step of 0.2 gives 1, not 1.1.
        SetAlpha(target > alpha_ ? std::min(target, alpha_ + step) : std::max(target, alpha_ - step));
    }
}

void SoundCaptions::SetAlpha(float alpha) {
    alpha_ = alpha;
    if (canvasGroup) {
        canvasGroup->SetAlpha(alpha);
    }
}

}  // namespace game
