// An animation clip file as the animation library reads it when a clip is first asked for: it either
// gives a clip, which then samples on a small hierarchy at any time, or nothing with one error.
#include <cmath>

#include "engine/animation/AnimationLibrary.h"
#include "engine/scene/World.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = fuzz::ScratchDir() / "animations";
    fuzz::WriteFile(folder / "Fuzz.json", fuzz::AsText(data, size));
    engine::AnimationLibrary library(folder);
    const auto clip = library.Get("Fuzz", "the fuzzer");
    if (!clip) {
        return 0;
    }
    engine::World world;
    engine::Node& root = world.CreateRoot("Root");
    engine::Node& arm = world.CreateChild(root, "Arm");
    world.CreateChild(arm, "Hand");
    world.CreateChild(root, "Face");
    for (float played : {0.0F, 0.25F, clip->length * 0.5F, clip->length, clip->length * 3.5F, 1e6F}) {
        clip->Sample(clip->ClipTime(played), root);
    }
    return 0;
}
