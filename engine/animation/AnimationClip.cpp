/*
 * Turns a clip's JSON into tracks of parallel key arrays and puts the values of those tracks on
 * nodes. ParseAnimationClip checks the clip's own fields and hands each entry of "tracks" to
 * ParseTrack, which fills the times and the one value array that fits the track's property. Sample
 * indexes these arrays without checking them, so it depends on what parsing ensures: at least one
 * key, times that never go back, and as many values as times. Tracks built in any other way must
 * keep the same rules.
 */
#include "engine/animation/AnimationClip.h"

#include "engine/animation/AnimationClipJson.h"

#include <algorithm>
#include <cmath>

#include "engine/content/ContentError.h"
#include "engine/core/Smoothing.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {

using Json = nlohmann::json;

// A missing or non-text value becomes an empty name, matches nothing and ends in the same error as
// a misspelt one.
AnimationTrack::Property ParseProperty(const Json& value, const std::string& file, const std::string& place) {
    const std::string name = value.is_string() ? value.get<std::string>() : std::string();
    if (name == "position") {
        return AnimationTrack::Property::Position;
    }
    if (name == "rotation") {
        return AnimationTrack::Property::Rotation;
    }
    if (name == "scale") {
        return AnimationTrack::Property::Scale;
    }
    if (name == "active") {
        return AnimationTrack::Property::Active;
    }
    throw ContentError(file, place,
                       "\"property\" must be \"position\", \"rotation\", \"scale\" or \"active\"");
}

glm::vec3 ParseVector(const Json& value, const std::string& file, const std::string& place) {
    // The size is checked before the elements are indexed. Whole numbers count as numbers too, so
    // [0, 40, 0] is accepted and converted to floats.
    if (!value.is_array() || value.size() != 3 ||
        !std::all_of(value.begin(), value.end(), [](const Json& v) { return v.is_number(); })) {
        throw ContentError(file, place, "a key value must be three numbers");
    }
    return {value[0].get<float>(), value[1].get<float>(), value[2].get<float>()};
}

AnimationTrack ParseTrack(const Json& json, const std::string& file, const std::string& place) {
    if (!json.is_object()) {
        throw ContentError(file, place, "a track must be an object");
    }
    AnimationTrack track;
    if (auto path = json.find("path"); path != json.end()) {
        if (!path->is_string()) {
            throw ContentError(file, place + ".path", "must be a text");
        }
        track.path = path->get<std::string>();
    }
    // Read before the keys, because the property decides how each key's value is parsed. An absent
    // one is passed on as JSON null, which ParseProperty rejects.
    track.property = ParseProperty(json.value("property", Json()), file, place + ".property");
    const auto keys = json.find("keys");
    // An empty list is refused because Locate reads the first and last time of every track.
    if (keys == json.end() || !keys->is_array() || keys->empty()) {
        throw ContentError(file, place + ".keys", "needs at least one key");
    }
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const std::string at = place + ".keys[" + std::to_string(i) + "]";
        const Json& key = (*keys)[i];
        if (!key.is_array() || key.size() != 2 || !key[0].is_number()) {
            throw ContentError(file, at, "a key must be [time, value]");
        }
        const float time = key[0].get<float>();
        // Equal times are allowed and make a jump: with times 0, 0.5, 0.5 and 1, the value nears
        // the second key's until 0.5 and is the third key's from 0.5 on.
        if (!track.times.empty() && time < track.times.back()) {
            throw ContentError(file, at, "keys must come in time order");
        }
        track.times.push_back(time);
        switch (track.property) {
            case AnimationTrack::Property::Position:
            case AnimationTrack::Property::Scale:
                track.vectors.push_back(ParseVector(key[1], file, at));
                break;
            case AnimationTrack::Property::Rotation:
                // Converted once here, so that sampling interpolates quaternions and not angles.
                track.rotations.push_back(FromEulerDegrees(ParseVector(key[1], file, at)));
                break;
            case AnimationTrack::Property::Active:
                if (!key[1].is_boolean()) {
                    throw ContentError(file, at, "an active key's value must be true or false");
                }
                track.switches.push_back(key[1].get<bool>());
                break;
        }
    }
    return track;
}

// The key before `time` and how far toward the next one it is, in [0, 1].
std::pair<std::size_t, float> Locate(const std::vector<float>& times, float time) {
    // The two end cases also protect the search below: past them, `time` lies strictly between the
    // first and last key, so both `index` and `index + 1` are valid.
    if (time <= times.front()) {
        return {0, 0.0F};
    }
    if (time >= times.back()) {
        return {times.size() - 1, 0.0F};
    }
    // Finds the first key later than `time`; the one before it is the key wanted. For times 0, 0.6
    // and 1.2 and time 0.9 it finds 1.2 at position 2, so the index is 1 and the fraction (0.9 -
    // 0.6) / 0.6 = 0.5.
    const auto next = std::upper_bound(times.begin(), times.end(), time);
    const std::size_t index = static_cast<std::size_t>(next - times.begin()) - 1;
    const float span = times[index + 1] - times[index];
    return {index, span > 0.0F ? (time - times[index]) / span : 0.0F};
}

}  // namespace

// Stops at the first fault by throwing, so a caller never gets a half-read clip. "length" and
// "loop" may be left out and then keep the struct's defaults, while "tracks" is required but may
// be empty.
AnimationClip ParseAnimationClip(const Json& json, const std::string& name, const std::string& file) {
    if (!json.is_object()) {
        throw ContentError(file, "", "a clip must be a JSON object");
    }
    AnimationClip clip;
    clip.name = name;
    if (auto length = json.find("length"); length != json.end()) {
        // Zero must be refused because ClipTime takes the remainder by this length. The test is on
        // the converted float, so a number so small that it becomes 0 is refused as well.
        if (!length->is_number() || length->get<float>() <= 0.0F) {
            throw ContentError(file, "length", "must be a number above 0");
        }
        clip.length = length->get<float>();
    }
    if (auto loop = json.find("loop"); loop != json.end()) {
        if (!loop->is_boolean()) {
            throw ContentError(file, "loop", "must be true or false");
        }
        clip.loop = loop->get<bool>();
    }
    const auto tracks = json.find("tracks");
    if (tracks == json.end() || !tracks->is_array()) {
        throw ContentError(file, "tracks", "must be a list of tracks");
    }
    for (std::size_t i = 0; i < tracks->size(); ++i) {
        clip.tracks.push_back(ParseTrack((*tracks)[i], file, "tracks[" + std::to_string(i) + "]"));
    }
    return clip;
}

// With a length of 1.2, 3.0 played seconds give 0.6 when looping and 1.2 when not. A looping clip
// played for exactly its length is back at 0, and negative time holds the start.
float AnimationClip::ClipTime(float played) const {
    if (played <= 0.0F) {
        return 0.0F;
    }
    return loop ? std::fmod(played, length) : std::min(played, length);
}

// Paths are looked up on every call, so nodes may come and go between calls. Tracks are applied in
// list order; if two drive the same property of one node, the later one wins.
void AnimationClip::Sample(float time, Node& root) const {
    for (const AnimationTrack& track : tracks) {
        Node* node = track.path.empty() ? &root : root.Find(track.path);
        if (node == nullptr) {
            continue;
        }
        const auto [index, t] = Locate(track.times, time);
        // On the last key `next` is that key itself, so the blend below stays inside the arrays
        // and gives its value.
        const std::size_t next = std::min(index + 1, track.times.size() - 1);
        switch (track.property) {
            case AnimationTrack::Property::Position:
                node->SetLocalPosition(glm::mix(track.vectors[index], track.vectors[next], t));
                break;
            case AnimationTrack::Property::Scale:
                node->SetLocalScale(glm::mix(track.vectors[index], track.vectors[next], t));
                break;
            case AnimationTrack::Property::Rotation:
                node->SetLocalRotation(Slerp(track.rotations[index], track.rotations[next], t));
                break;
            case AnimationTrack::Property::Active:
                // The fraction is ignored: a switch has no value in between and changes only when
                // its next key is reached.
                node->SetActive(track.switches[index]);
                break;
        }
    }
}

}  // namespace engine
