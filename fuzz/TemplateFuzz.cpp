// A template file (one node) through the content loader, instantiated as the game instantiates the
// player and the dropped items: it either makes its copy or is refused with a ContentError.
#include "engine/content/ContentLoader.h"
#include "fuzz/FuzzSupport.h"

namespace {

struct Setup {
    std::filesystem::path content;
    std::unique_ptr<app::Session> session;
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
    fuzz::WriteFile(setup.content / "templates" / "Fuzz.json", fuzz::AsText(data, size));
    engine::ContentLoader loader(setup.content, setup.session->GetRegistry());
    fuzz::ScratchWorld scratch(*setup.session, loader);
    engine::World& world = scratch.Get();
    try {
        auto found = world.FindTemplate("Fuzz");
        if (!found) {
            std::abort();  // the file is there
        }
        engine::Node& copy = found->Instantiate(world, nullptr);
        world.RunFrame(1);
        // A second copy of the same template is made from what the first reading kept.
        found->Instantiate(world, &copy);
        world.RunFrame(1);
    } catch (const engine::ContentError& error) {
        if (std::getenv("FUZZ_LOG") != nullptr) {
            NS_LOG_INFO("refused: ", error.what());
        }
        return 0;
    }
    return 0;
}
