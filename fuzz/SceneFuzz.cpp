// A scene file through the content loader, loaded beside nothing else into a world with every engine
// service, as the game loads its scenes: it either loads (its components created and activated) or is
// refused with a ContentError.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fuzz::SharedContentSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::LoadFuzzedContent("scenes", data, size, [](engine::World& world) {
        world.LoadSceneAdditive("Fuzz");
        world.RunFrame(1);
    });
}
