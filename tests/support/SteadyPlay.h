#ifndef TESTS_SUPPORT_STEADYPLAY_H
#define TESTS_SUPPORT_STEADYPLAY_H

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

#include "app/lib/Session.h"
#include "engine/input/InputScript.h"
#include "game/core/Game.h"
#include "game/player/Player.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerInput.h"
#include "game/ui/Subtitles.h"
#include "game/world/DroppedItem.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestSupport.h"

namespace testing_support {

// The real game in the stretch of play that must not allocate: the HUD up after the opening fade, the
// player strafing to and fro beside the broom through the input script while aiming at it (so the tip
// window shows and the broom's outline is lit), and a caption on screen. Warm-up frames first, then
// each measured frame is counted alone, with the call sites of what it allocated.
class SteadyPlay {
public:
    static constexpr double kStep = 0.02;
    static constexpr int kWarmUpFrames = 100;
    static constexpr int kMeasuredFrames = 300;

    // `renderDevice` empty: the null device.
    explicit SteadyPlay(std::function<std::unique_ptr<engine::RenderDevice>()> renderDevice = {}) {
        app::SessionConfig config;
        config.contentDir = std::filesystem::path(NS_SOURCE_DIR) / "content";
        config.prefsDir = prefs_.Path();
        config.soundsDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "sounds";
        config.texturesDir = std::filesystem::path(NS_BINARY_DIR) / "assets" / "textures";
        config.localeSource = [] { return std::vector<std::string>{"en_US"}; };
        config.seed = 1;
        config.renderDevice = std::move(renderDevice);
        session_ = std::make_unique<app::Session>(config);
        session_->GetUi().SetScreenSize({1280, 720});
    }

    app::Session& Session() { return *session_; }
    // Run after each frame; for the window's swap.
    std::function<void()> afterFrame;

    // A new run until the view has faded in, the player placed beside the broom and turned down onto
    // it, a caption shown and the walk started. Fails the test when any of it does not happen.
    void GetReady() {
        session_->LoadFirstScene();
        session_->StartAtFirstFrame(false);
        Until([] { return game::Game::GetInstance()->GetState() == game::Game::kPlaying; });
        Until([&] { return session_->RunTime() >= kFadedIn; });
        game::Player& player = Player();
        player.SetPosition(kStand);
        player.SetRotation(glm::angleAxis(glm::radians(kYaw), glm::vec3(0.0F, 1.0F, 0.0F)));
        Frames(5);
        // Looks down a degree a frame across the broom, then back up to the middle of where it was aimed at.
        game::PlayerInput& input = *player.GetInput();
        input.OnLook({0.0F, 1.0F});
        ASSERT_TRUE(Until([&] { return player.GetTip().shown; })) << "the broom never came under the aim";
        const float first = Pitch();
        ASSERT_TRUE(Until([&] { return !player.GetTip().shown; }));
        const int back = static_cast<int>((Pitch() - first) / 2.0F + 1.0F);
        input.OnLook({0.0F, -1.0F});
        Frames(back);
        input.OnLook({0.0F, 0.0F});
        Frames(2);
        ASSERT_TRUE(player.GetTip().shown) << "aimed at " << Pitch() << " degrees down";
        game::Subtitles::GetInstance()->Show("Someone left the lights on in the store.", 600.0F);
        session_->SetInputScript(WalkScript(session_->RunTime()));
        Frames(kWarmUpFrames);
    }

    // Gives the item under the aim another name (its tip), and plays a few frames so the tip shows it.
    void RenameAimedItem(const std::string& name) {
        auto* item = dynamic_cast<game::DroppedItem*>(Player().GetLastInteractable());
        ASSERT_NE(item, nullptr) << "nothing is aimed at";
        item->Name = name;
        expectedTip_ = name;
        Frames(5);
    }

    // What the measured frames allocated.
    struct Result {
        std::size_t allocations = 0;  // ours
        std::size_t apart = 0;        // inside the libraries counted apart
        std::size_t framesAllocating = 0;
        std::string callSites;  // each way a frame allocated (the first few), with its call sites
        std::string lostSight;  // the first frame where the scene was not as meant, if any
    };

    Result Measure(engine::test::AllocationCounter& counter) {
        Result result;
        counter.RecordCallSites(kSitesPerFrame);
        for (int frame = 0; frame < kMeasuredFrames; ++frame) {
            counter.Start();
            Frame();
            const std::size_t count = counter.Stop();
            result.allocations += count;
            result.apart += counter.Apart();
            if (count > 0) {
                ++result.framesAllocating;
                Note(frame, count, counter);
            }
            if (result.lostSight.empty()) {
                result.lostSight = CheckScene(frame);
            }
        }
        counter.RecordCallSites(0);
        result.callSites = DescribeWays();
        return result;
    }

private:
    // One way a frame allocated: its call sites, the first frame that allocated so, how many did.
    struct Way {
        std::string sites;
        std::size_t digest = 0;
        int firstFrame = 0;
        std::size_t allocations = 0;
        int frames = 0;
    };

    // Keeps each way of allocating once (the first few ways).
    void Note(int frame, std::size_t count, const engine::test::AllocationCounter& counter) {
        const std::size_t digest = counter.CallSitesDigest();
        for (Way& way : ways_) {
            if (way.digest == digest) {
                ++way.frames;
                return;
            }
        }
        if (ways_.size() < kWaysDescribed) {
            ways_.push_back({counter.DescribeCallSites(), digest, frame, count, 1});
        }
    }
    std::string DescribeWays() const {
        std::string text;
        for (const Way& way : ways_) {
            text += std::to_string(way.frames) + " frame(s) allocated so, the first frame " +
                    std::to_string(way.firstFrame) + " with " + std::to_string(way.allocations) +
                    " allocation(s):\n" + way.sites;
        }
        return text;
    }

    // The broom lies at (2, 0.1, -4) along (cos 30°, 0, -sin 30°); the player stands 1.4 m off its
    // middle, square to it.
    static constexpr glm::vec3 kStand{1.3F, 0.0F, -5.21F};
    static constexpr float kYaw = 30.0F;
    std::string expectedTip_ = "Broom";
    static constexpr double kFadedIn = 2.6;
    static constexpr double kLeg = 0.12;
    static constexpr std::size_t kSitesPerFrame = 16;
    static constexpr std::size_t kWaysDescribed = 6;

    static game::Player& Player() { return *game::Game::GetInstance()->GetPlayer(); }
    static float Pitch() { return Player().GetController()->GetPitch(); }

    // Strafes right and left along the broom, a short leg each way, for longer than the frames run.
    static engine::InputScript WalkScript(double from) {
        std::ostringstream text;
        const double seconds = (kWarmUpFrames + kMeasuredFrames) * kStep + 2.0;
        const int legs = static_cast<int>(seconds / kLeg);
        // The first leg is half as long, so that the walk swings about where the player stands.
        text << from + kStep << " move 1 0\n";
        for (int leg = 1; leg <= legs; ++leg) {
            text << from + kStep + kLeg * (leg - 0.5) << (leg % 2 == 0 ? " move 1 0\n" : " move -1 0\n");
        }
        auto parsed = engine::InputScript::Parse(text.str(), "steady walk");
        if (auto* error = std::get_if<engine::ParseError>(&parsed)) {
            ADD_FAILURE() << error->message;
            return std::get<engine::InputScript>(engine::InputScript::Parse("", "empty"));
        }
        return std::get<engine::InputScript>(std::move(parsed));
    }

    // Empty while the frame shows what the stretch is about: play, the HUD, the tip, the caption.
    std::string CheckScene(int frame) {
        const game::Player& player = Player();
        std::string wrong;
        if (game::Game::GetInstance()->GetState() != game::Game::kPlaying) {
            wrong = "the game left play";
        } else if (!player.GetTip().shown || player.GetTip().text != expectedTip_) {
            wrong = "the aim left the broom";
        } else if (!game::Subtitles::GetInstance()->IsShow()) {
            wrong = "the caption went away";
        } else if (player.GetState() != game::Player::PlayerState::Walk) {
            wrong = "the player stopped walking";
        }
        return wrong.empty() ? wrong : "frame " + std::to_string(frame) + ": " + wrong;
    }

    void Frame() {
        session_->Frame(kStep);
        if (afterFrame) {
            afterFrame();
        }
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            Frame();
        }
    }
    template <typename Done>
    bool Until(Done done, int limit = 1000) {
        for (int i = 0; i < limit && !done(); ++i) {
            Frame();
        }
        return done();
    }

    engine::test::TempDir prefs_{"nightshift-steady"};
    std::vector<Way> ways_;
    std::unique_ptr<app::Session> session_;
};

}  // namespace testing_support

#endif
