// The soak: the built-in player plays the night again and again in one process, headless, for as long
// as asked, with a person's stray presses mixed in (jumps, crouches, glances, slot changes, sprints).
// Each frame it checks the player's position (a NaN, or a place outside the building); each night it
// notes how it ended (finished, or stuck on a task: the built-in player's failure); every report period
// it prints the process's resident memory, which must not grow from night to night.
//   build/release/bench/nightshift_soak [--minutes M] [--seed N] [--presses-per-minute P] [--report S]
// Not a test: it runs for an hour by default. Exit status 1 when anything went wrong.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "app/autoplay/Autoplay.h"
#include "app/lib/Session.h"
#include "engine/core/Log.h"
#include "engine/input/InputScript.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/tasks/Task.h"
#include "game/tasks/Tasks.h"

namespace {

struct SoakOptions {
    double minutes = 60.0;
    unsigned seed = 1;
    double pressesPerMinute = 20.0;
    double reportSeconds = 60.0;
};

// The building's floor plan, with a margin: a player outside it has fallen through or been flung out.
bool InsideTheBuilding(const glm::vec3& at) {
    return std::abs(at.x) < 21.0F && std::abs(at.z) < 16.0F && at.y > -1.0F && at.y < 4.0F;
}

bool Finite(const glm::vec3& at) {
    return std::isfinite(at.x) && std::isfinite(at.y) && std::isfinite(at.z);
}

// Resident memory of this process in megabytes (Linux), or -1.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    if (!(statm >> pages >> resident)) {
        return -1.0;
    }
    return static_cast<double>(resident) * 4096.0 / (1024.0 * 1024.0);
}

// The first current task's id, or -1 between runs.
int CurrentTask() {
    const game::Tasks* tasks = game::Tasks::GetInstance();
    if (tasks == nullptr || tasks->GetCurrentTasks().empty()) {
        return -1;
    }
    return tasks->GetCurrentTasks().front()->GetTaskID();
}

engine::InputAction Action(std::string name, std::vector<std::string> words = {},
                           std::vector<float> numbers = {}) {
    engine::InputAction action;
    action.name = std::move(name);
    action.words = std::move(words);
    action.numbers = std::move(numbers);
    return action;
}

// A stray press and, for a held control, its release after a moment: a person lets go of what they
// press, and a control left held for good would be a fault of the soak, not of the game.
struct StrayPress {
    engine::InputAction press;
    std::optional<engine::InputAction> release;
};

// The stray presses: what a restless person does that a run must survive.
std::vector<StrayPress> StrayPresses() {
    return {{Action("jump"), std::nullopt},
            {Action("crouch", {"on"}), Action("crouch", {"off"})},
            {Action("sprint", {"on"}), Action("sprint", {"off"})},
            {Action("look", {}, {120.0F, 0.0F}), std::nullopt},
            {Action("look", {}, {-120.0F, 40.0F}), std::nullopt},
            {Action("slot", {}, {1.0F}), std::nullopt},
            {Action("slot", {}, {2.0F}), std::nullopt},
            {Action("slot", {}, {3.0F}), std::nullopt}};
}

std::optional<SoakOptions> ReadOptions(int argc, char** argv) {
    SoakOptions options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        const char* value = argv[++i];
        if (option == "--minutes") {
            options.minutes = std::atof(value);
        } else if (option == "--seed") {
            options.seed = static_cast<unsigned>(std::strtoul(value, nullptr, 10));
        } else if (option == "--presses-per-minute") {
            options.pressesPerMinute = std::atof(value);
        } else if (option == "--report") {
            options.reportSeconds = std::atof(value);
        } else {
            return std::nullopt;
        }
    }
    return options;
}

app::SessionConfig SoakConfig(unsigned seed) {
    app::SessionConfig config;
    config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
    config.prefsDir = std::filesystem::temp_directory_path() / "nightshift-soak-prefs";
    config.soundsDir = std::filesystem::temp_directory_path() / "nightshift-soak-no-sounds";
    config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
    config.localeSource = [] { return std::vector<std::string>{"en_US"}; };
    config.seed = seed;
    return config;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<SoakOptions> options = ReadOptions(argc, argv);
    if (!options) {
        std::fprintf(
            stderr,
            "usage: nightshift_soak [--minutes M] [--seed N] [--presses-per-minute P] [--report S]\n");
        return 2;
    }
    engine::Log::SetMinimumLevel(engine::LogLevel::Error);
    std::filesystem::remove_all(std::filesystem::temp_directory_path() / "nightshift-soak-prefs");
    app::Session session(SoakConfig(options->seed));
    session.LoadFirstScene();

    constexpr double kDt = 0.05;
    std::mt19937 random(options->seed);
    const std::vector<StrayPress> presses = StrayPresses();
    std::uniform_int_distribution<std::size_t> pick(0, presses.size() - 1);
    std::uniform_real_distribution<double> holdFor(0.2, 1.5);
    std::optional<engine::InputAction> pendingRelease;
    double releaseAt = 0.0;
    std::bernoulli_distribution pressNow(options->pressesPerMinute / 60.0 * kDt);
    const auto feed = [&session](const engine::InputAction& action) { return session.ApplyInput(action); };

    int nights = 0;
    int good = 0;
    int faults = 0;
    auto player = std::make_unique<app::Autoplay>(session.GetWorld(), feed, app::Autoplay::Settings{});
    const double end = options->minutes * 60.0;
    double played = 0.0;
    double nextReport = 0.0;
    std::printf("%10s %7s %6s %7s %6s %10s\n", "game s", "nights", "good", "faults", "task", "rss MB");
    int lastTask = -2;
    int lastNights = -1;
    while (played < end) {
        if (played >= nextReport) {
            const int task = CurrentTask();
            // A whole report period on one task, with no night ended, is a stall.
            if (task == lastTask && nights == lastNights) {
                std::printf("at %.0f s: no progress on task %d for %.0f s\n", played, task,
                            options->reportSeconds);
                ++faults;
            }
            lastTask = task;
            lastNights = nights;
            std::printf("%10.0f %7d %6d %7d %6d %10.1f\n", played, nights, good, faults, task,
                        ResidentMegabytes());
            std::fflush(stdout);
            nextReport += options->reportSeconds;
        }
        player->BeforeFrame();
        const auto stray = [&](const engine::InputAction& action) {
            if (std::optional<std::string> fault = session.ApplyInput(action)) {
                std::printf("press refused: %s\n", fault->c_str());
                ++faults;
            }
        };
        if (pendingRelease && played >= releaseAt) {
            stray(*pendingRelease);
            pendingRelease.reset();
        }
        if (!pendingRelease && pressNow(random)) {
            const StrayPress& press = presses[pick(random)];
            stray(press.press);
            pendingRelease = press.release;
            releaseAt = played + holdFor(random);
        }
        session.Frame(kDt);
        played += kDt;

        const game::Game* game = game::Game::GetInstance();
        const game::Player* body = game != nullptr ? game->GetPlayer() : nullptr;
        if (body != nullptr && game->GetState() == game::Game::kPlaying) {
            const glm::vec3 at = body->GetPosition();
            if (!Finite(at) || !InsideTheBuilding(at)) {
                std::printf("at %.0f s: the player is at %g, %g, %g\n", played, at.x, at.y, at.z);
                ++faults;
            }
        }
        const bool stuck = player->GetFailure().has_value();
        if (stuck || player->IsFinished()) {
            ++nights;
            if (stuck) {
                std::printf("at %.0f s: %s\n", played, player->GetFailure()->c_str());
                ++faults;
            } else if (game != nullptr && game->GetEndingType() == 1) {
                ++good;
            }
            // A fresh player for the next night, from the menu (or from where the stuck one stood).
            player = std::make_unique<app::Autoplay>(session.GetWorld(), feed, app::Autoplay::Settings{});
        }
    }
    std::printf("%10.0f %7d %6d %7d %6d %10.1f\n", played, nights, good, faults, CurrentTask(),
                ResidentMegabytes());
    return faults == 0 ? 0 : 1;
}
