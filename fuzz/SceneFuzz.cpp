// A scene file through the content loader, loaded beside nothing else into a world with every engine
// service, as the game loads its scenes: it either loads (its components created and activated) or is
// refused with a ContentError. Anything else escaping, or a crash, is a fault.
#include "engine/content/ContentLoader.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct Setup {
    std::filesystem::path content;
    std::unique_ptr<app::Session> session;  // owns the services the fuzzed world points at
};

Setup& TheSetup() {
    // Never destroyed, as the continue target's session (see there).
    static Setup& setup = *[] {
        fuzz::QuietLog();
        auto made = std::make_unique<Setup>();
        made->content = fuzz::MirrorContent();
        made->session = fuzz::MakeSession(made->content);
        return made.release();
    }();
    return setup;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    TheSetup();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Setup& setup = TheSetup();
    fuzz::WriteFile(setup.content / "scenes" / "Fuzz.json", fuzz::AsText(data, size));
    // A world and a loader of its own each time: nothing of one input is left for the next.
    engine::ContentLoader loader(setup.content, setup.session->GetRegistry());
    fuzz::ScratchWorld scratch(*setup.session, loader);
    engine::World& world = scratch.Get();
    try {
        world.LoadSceneAdditive("Fuzz");
        world.RunFrame(1);
    } catch (const engine::ContentError& error) {
        if (std::getenv("FUZZ_LOG") != nullptr) {
            NS_LOG_INFO("refused: ", error.what());
        }
        return 0;
    }
    return 0;
}
