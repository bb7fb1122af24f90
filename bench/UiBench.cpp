// The interface's cost per frame: listing for the renderer what the main menu and the HUD draw, in a
// steady frame (changed 0: the canvases keep their lists) and in one where every canvas changed
// (changed 1: a new screen size or font, the worst case), laying out a task text when it changes, and
// drawing the font's atlas.
#include <benchmark/benchmark.h>

#include "app/lib/Session.h"
#include "bench/BenchSession.h"
#include "engine/ui/Font.h"
#include "engine/ui/RichText.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiDrawList.h"
#include "engine/ui/UiSystem.h"

namespace {

void Frames(app::Session& session, int count) {
    for (int i = 0; i < count; ++i) {
        session.Frame(0.02);
    }
}

void TimeDrawList(benchmark::State& state, engine::UiSystem& ui) {
    const bool changed = state.range(0) != 0;
    const engine::UiDrawList* list = &ui.GetDrawList();
    for (auto _ : state) {
        if (changed) {
            ui.MarkAllChanged();
        }
        list = &ui.GetDrawList();
        benchmark::DoNotOptimize(list->commands.data());
    }
    state.counters["commands"] = static_cast<double>(list->commands.size());
    state.counters["glyphs"] = static_cast<double>(list->glyphs.size());
}

// The main menu over the flying camera's fade, at 1920 by 1080.
void BM_MainMenuDrawList(benchmark::State& state) {
    bench::QuietLog();
    app::Session session(bench::SessionConfig());
    session.GetUi().SetScreenSize({1920.0F, 1080.0F});
    session.LoadFirstScene();
    Frames(session, 60);  // the opening fade is over
    TimeDrawList(state, session.GetUi());
}
BENCHMARK(BM_MainMenuDrawList)->Arg(0)->Arg(1)->ArgNames({"changed"})->Unit(benchmark::kMicrosecond);

// The HUD of a run, with the touch panel shown (a phone's frame), at 1920 by 1080.
void BM_HudDrawList(benchmark::State& state) {
    bench::QuietLog();
    app::SessionConfig config = bench::SessionConfig();
    config.touch = state.range(1) != 0;
    app::Session session(config);
    session.GetUi().SetScreenSize({1920.0F, 1080.0F});
    session.LoadFirstScene();
    session.StartAtFirstFrame(false);
    Frames(session, 200);  // playing, the start transition over
    TimeDrawList(state, session.GetUi());
}
BENCHMARK(BM_HudDrawList)
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->ArgNames({"changed", "touch"})
    ->Unit(benchmark::kMicrosecond);

// A task list of four rich-text lines laid out from scratch, as when the task text changes.
void BM_TaskTextLayout(benchmark::State& state) {
    engine::UiSystem ui;
    ui.LoadFont("/usr/share/fonts/truetype/dejavu");
    const std::string text =
        "Take the broom<br><size=80%>Sweep the trash in the store <color=#FFFF00>(3/5)</color></size><br>"
        "<b>Fuel the generator</b><br><i>Find the keypad code</i>";
    for (auto _ : state) {
        const engine::TextLayout layout = engine::LayOutText(
            engine::ParseRichText(text, engine::TextStyle{32.0F}, true), ui.GetFont(), 700.0F);
        benchmark::DoNotOptimize(layout.width);
    }
}
BENCHMARK(BM_TaskTextLayout)->Unit(benchmark::kMicrosecond);

// The font's atlas from scratch, its glyphs placed: what the first frame that shows a text pays once
// headless, where nothing draws the bitmap.
void BM_FontAtlasPlaced(benchmark::State& state) {
    for (auto _ : state) {
        engine::Font font;
        font.Load("/usr/share/fonts/truetype/dejavu");
        benchmark::DoNotOptimize(font.GetAtlas().width);
    }
}
BENCHMARK(BM_FontAtlasPlaced)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Placed and drawn: what the first frame pays on a device that shows the text.
void BM_FontAtlas(benchmark::State& state) {
    for (auto _ : state) {
        engine::Font font;
        font.Load("/usr/share/fonts/truetype/dejavu");
        benchmark::DoNotOptimize(font.GetAtlas().draw().data());
    }
}
BENCHMARK(BM_FontAtlas)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
