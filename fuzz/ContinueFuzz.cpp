// The whole continue path: a stored save string, Continue from the main menu, a few frames of play,
// and back to the menu. One session serves every input, as the game itself goes from menu to run
// and back; each run rebuilds the player and the world's items from the save.
#include <cstdlib>

#include "fuzz/FuzzSupport.h"
#include "game/core/Data.h"
#include "game/core/Game.h"

namespace {

constexpr double kFrame = 0.1;  // the longest frame the clock takes: the fewest frames a second
constexpr int kFramesToStart = 20;
constexpr int kFramesPlayed = 3;

// Made once and never destroyed: the fuzzer ends the process from wherever it is, and the order in
// which static objects go at exit is not the game's (the program ends its session before main returns).
app::Session& TheSession() {
    static app::Session* const session = [] {
        fuzz::QuietLog();
        auto made = fuzz::MakeSession(fuzz::SourceContent());
        made->LoadFirstScene();
        made->Frame(kFrame);
        return made.release();
    }();
    return *session;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    TheSession();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
    app::Session& session = TheSession();
    game::Game* game = game::Game::GetInstance();
    game::Data* data = game::Data::GetInstance();
    if (game == nullptr || data == nullptr) {
        std::abort();  // the real content has both, and nothing of a save removes them
    }
    data->UpdateSave(std::string(fuzz::AsText(bytes, size)));
    game->BeginGame(true);
    int frames = 0;
    while (game->GetState() != game::Game::kPlaying && frames++ < kFramesToStart) {
        session.Frame(kFrame);
    }
    if (game->GetState() != game::Game::kPlaying) {
        std::abort();  // any save, read or refused, starts a run
    }
    for (int i = 0; i < kFramesPlayed; ++i) {
        session.Frame(kFrame);
    }
    game->ToMainMenu(false);
    session.Frame(kFrame);
    return 0;
}
