#ifndef ENGINE_ANIMATION_ANIMATIONCLIP_H
#define ENGINE_ANIMATION_ANIMATIONCLIP_H

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace engine {

class Node;

// One animated property of one node below the animated root.
struct AnimationTrack {
    enum class Property { Position, Rotation, Scale, Active };
    std::string path;  // from the animated root, "" for the root itself
    Property property = Property::Position;
    std::vector<float> times;          // ascending
    std::vector<glm::vec3> vectors;    // position and scale keys
    std::vector<glm::quat> rotations;  // rotation keys (given in content as Euler degrees)
    std::vector<bool> switches;        // active keys: they hold until the next key
};

// Keyframed local transforms and switches of a node and its children, played by an Animator, a
// ClipPlayer or a Timeline; AnimationClipJson.h reads one. In content (content/animations/<name>.json):
//   {"length": 1.2, "loop": true, "tracks": [
//     {"path": "Arm", "property": "rotation", "keys": [[0, [0, 0, 0]], [0.6, [40, 0, 0]]]},
//     {"path": "Face", "property": "active", "keys": [[0, true], [1.0, false]]}]}
// "property" is "position", "rotation" (Euler degrees), "scale" or "active". Between keys vectors are
// interpolated linearly and rotations along the shorter arc; before the first key a track holds its
// first value, after the last its last.
struct AnimationClip {
    std::string name;
    float length = 1.0F;
    bool loop = false;
    std::vector<AnimationTrack> tracks;

    // The clip's time for `played` seconds of playing: wrapped when it loops, else held at the end.
    float ClipTime(float played) const;
    // Puts every track's value at `time` (seconds into the clip) on the nodes below `root`; tracks whose
    // node is missing are skipped.
    void Sample(float time, Node& root) const;
};

}  // namespace engine

#endif
