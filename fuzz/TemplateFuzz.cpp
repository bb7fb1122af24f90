// A template file (one node) through the content loader, instantiated as the game instantiates the
// player and the dropped items: it either makes its copy or is refused with a ContentError.
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    fuzz::SharedContentSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    return fuzz::LoadFuzzedContent("templates", data, size, [](engine::World& world) {
        auto found = world.FindTemplate("Fuzz");
        if (!found) {
            std::abort();  // the file is there
        }
        engine::Node& copy = found->Instantiate(world, nullptr);
        world.RunFrame(1);
        // A second copy of the same template is made from what the first reading kept.
        found->Instantiate(world, &copy);
        world.RunFrame(1);
    });
}
