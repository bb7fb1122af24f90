// A drawn frame of each room's fixed view (the level's Views, as tools/room-views.sh pictures them) at
// 1280x720 through the GLES renderer, the night at the save of task 5 with every lamp on, HUD and
// passes as play has them. The goal is a frame within 16.7 ms on llvmpipe with 8 cores. Run under a
// display:
//   xvfb-run -a -s "-screen 0 1920x1080x24" build/release/bench/nightshift_bench
//   --benchmark_filter=RoomView
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "app/lib/Session.h"
#include "app/lib/ViewSpot.h"
#include "bench/BenchSession.h"
#include "engine/render/RenderDevice.h"
#include "tests/support/RoomViews.h"

namespace {

// The level's views, one benchmark each (a view the level lacks is reported as skipped).
constexpr std::array<const char*, 8> kViews = {"Store",   "Office", "Generator",    "Warehouse",
                                               "Archive", "Server", "WestCorridor", "Hall"};

void BM_RoomViewFrame(benchmark::State& state, const std::string& view) {
    app::SessionConfig config = bench::SessionConfig();
    config.prefsDir = std::filesystem::temp_directory_path() / "nightshift-bench-room-views";
    testing_support::WriteSavedNight(config.prefsDir, testing_support::kEveryLightOnSave);
    auto window = bench::OpenWindow(state, "room view bench", config);
    if (!window) {
        return;
    }
    {
        app::Session session(config);
        session.GetUi().SetScreenSize({1280.0F, 720.0F});
        session.LoadFirstScene();
        session.StartAtFirstFrame(true);
        app::ViewSpot spot(view);
        // Into the run and past its fade, then stood at the view.
        for (int i = 0; i < 100 && !spot.IsPlaced(); ++i) {
            if (auto error = spot.BeforeFrame(session.GetWorld())) {
                state.SkipWithError(error->c_str());
                break;
            }
            session.Frame(0.02);
        }
        if (spot.IsPlaced()) {
            bench::TimeWindowFrames(state, session, *window, 60);
            const engine::RenderStats& stats = session.GetRenderer().GetStats();
            state.counters["draw_calls"] = stats.drawCalls;
        } else if (!state.error_occurred()) {
            state.SkipWithError("the run did not start");
        }
    }
    window.reset();
}

[[maybe_unused]] const bool kRegistered = [] {
    for (const char* view : kViews) {
        benchmark::RegisterBenchmark((std::string("BM_RoomViewFrame/") + view).c_str(), BM_RoomViewFrame,
                                     std::string(view))
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    return true;
}();

}  // namespace
