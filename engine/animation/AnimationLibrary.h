#ifndef ENGINE_ANIMATION_ANIMATIONLIBRARY_H
#define ENGINE_ANIMATION_ANIMATIONLIBRARY_H

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/animation/AnimationClip.h"

namespace engine {

// The animation clips of the content, read from <folder>/<name>.json when first asked for and kept.
// The program makes one and puts it in the world's services (Services::animations).
class AnimationLibrary {
public:
    explicit AnimationLibrary(std::filesystem::path folder);

    // The clip of that name, or nullptr after one error naming the clip, its file, the place in it and
    // `user` (who asked) when it is missing or faulty; asking again does not repeat the error.
    std::shared_ptr<const AnimationClip> Get(std::string_view name, std::string_view user);

private:
    std::filesystem::path folder_;
    std::map<std::string, std::shared_ptr<const AnimationClip>, std::less<>> clips_;
};

}  // namespace engine

#endif
