// The building's triggers and ambient pieces: subtitle volumes speaking on every entry, the lamp that
// dies once, the circuit that drops the stun baton, the white-noise wall's strength by the player's
// distance and the lamps that are dim by the player; the failing lamps' buzz and crackle, and the store's
// TVs, whose static is seen and heard only while they are plugged in and have power.
#include "game/world/WhiteNoiseWall.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

#include "engine/audio/SoundEmitter.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/core/Language.h"
#include "game/ui/Subtitles.h"
#include "game/world/DynamicLight.h"
#include "game/world/LampFlicker.h"
#include "game/world/PowerCut.h"
#include "game/world/RoomTone.h"
#include "game/world/SubtitlesTrigger.h"
#include "game/world/TVWithWire.h"
#include "game/world/TvStatic.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game_tests::Path;
using game_tests::TheGame;

// Standing here ends an entry, so the next Put into a volume counts as a new one. It is also far
// enough from the hall light for that lamp to burn at its maxLight.
const glm::vec3 kAway(2.0F, 0.0F, -6.0F);

class Triggers : public player_tests::PlayingTest {
protected:
    // The player is moved in one jump, not walked, so volumes on the way are not entered. The 0.1
    // s afterwards lets the triggers and the components that follow the player act on the new
    // position before anything is checked.
    void Put(const glm::vec3& at) {
        player().SetPosition(at);
        Seconds(0.1F);
    }
    // The trace covers the whole session, so this count only grows. A test that cares about one
    // stretch takes the count before it and subtracts.
    std::size_t Heard(const char* clip) const {
        const std::vector<std::string> clips = game_tests::TraceValues(session, "sound", "clip");
        return static_cast<std::size_t>(std::count(clips.begin(), clips.end(), clip));
    }
};

TEST_F(Triggers, ASubtitleVolumeSpeaksItsLinesInOrderOnEveryEntry) {
    // Out of its task the volume is off and says nothing.
    Put({-7.0F, 0.0F, -10.5F});
    // Leave before the volume is switched on, so the entry after that is a real one and not a
    // player already standing inside.
    Put(kAway);
    EXPECT_TRUE(game_tests::TraceValues(session, "subtitle", "text").empty());
    engine::Node& volume = Path(session, "World/Triggers/WarehouseWords");
    // The building's own volumes have this flag set and would stay silent on the second entry.
    volume.GetComponent<game::SubtitlesTrigger>()->once = false;
    volume.SetActive(true);  // as its task switches it on
    Put({-7.0F, 0.0F, -10.5F});
    Put(kAway);
    Put({-7.0F, 0.0F, -10.5F});
    const std::vector<std::string> once = {"The warehouse shutter has a keypad on it.",
                                           "Somebody must have written the code down somewhere."};
    // Two entries of two lines make four. The first is being spoken and is already in the trace,
    // and the other three wait, so the queue's count leaves out the line on show.
    EXPECT_EQ(game_tests::TraceValues(session, "subtitle", "text"), std::vector<std::string>{once[0]});
    EXPECT_EQ(game::Subtitles::GetInstance()->QueuedCount(), 3U);
    // Long enough for the three waiting lines to be spoken as well.
    Seconds(14.0F);
    // The lines come out in the order they were queued: both of the first entry, then both of the
    // second, with none dropped as a repeat.
    std::vector<std::string> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(game_tests::TraceValues(session, "subtitle", "text"), twice);
}

TEST_F(Triggers, TheStorysVolumesSayTheirHintOnceWhileTheirTaskLasts) {
    // An empty `lines` means that the expected text is taken from the volume itself, so rewording
    // those hints needs no change here.
    struct Case {
        const char* volume;
        glm::vec3 inside;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases{
        {"World/Triggers/WarehouseWords",
         {-7.0F, 0.0F, -10.5F},
         {"The warehouse shutter has a keypad on it.",
          "Somebody must have written the code down somewhere."}},
        {"World/Triggers/ArchiveWords", {11.0F, 0.0F, -12.5F}, {}},
        {"World/Triggers/ServerWords", {11.0F, 0.0F, 2.0F}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        engine::Node& volume = Path(session, c.volume);
        const auto* trigger = volume.GetComponent<game::SubtitlesTrigger>();
        ASSERT_NE(trigger, nullptr);
        EXPECT_TRUE(trigger->once);
        std::vector<std::string> lines = c.lines;
        if (lines.empty()) {
            for (const auto& line : trigger->subtitles) {
                // The trigger holds the text to look up and the trace holds what was shown, so the
                // expected lines must go through the same translation.
                lines.push_back(game::Language::GetTranslation(line.text));
            }
        }
        // Lines of the earlier cases stay in the trace. Their number is kept so that they can be
        // cut off below.
        const std::size_t before = game_tests::TraceValues(session, "subtitle", "text").size();
        volume.SetActive(true);
        for (int pass = 0; pass < 3; ++pass) {  // to and fro through the doorway
            Put(c.inside);
            Put(kAway);
        }
        // The queue has to run empty here, or lines left over would be counted in the next step or
        // the next case.
        Seconds(10.0F);
        std::vector<std::string> said = game_tests::TraceValues(session, "subtitle", "text");
        said.erase(said.begin(), said.begin() + static_cast<std::ptrdiff_t>(before));
        EXPECT_EQ(said, lines);
        EXPECT_EQ(game::Subtitles::GetInstance()->QueuedCount(), 0U);

        // Its task again (a continue, or the task repeated): the volume speaks again.
        volume.SetActive(false);
        // Switching the volume off and on is what lets a `once` volume speak again; walking in and
        // out, as above, does not.
        volume.SetActive(true);
        Put(c.inside);
        Put(kAway);
        Seconds(10.0F);
        said = game_tests::TraceValues(session, "subtitle", "text");
        // Both rounds count: with two lines and nothing said before, the trace must hold 0 + 2 * 2
        // = 4.
        EXPECT_EQ(said.size(), before + 2 * lines.size());
        // Off again, so that this volume cannot add lines to the cases that follow.
        volume.SetActive(false);
    }
}

TEST_F(Triggers, TheDyingLampGoesOutOnceWithItsVolume) {
    engine::Node& lamp = Path(session, "World/Triggers/DyingLamp");
    ASSERT_TRUE(lamp.IsActiveSelf());
    Put({11.0F, 0.0F, -4.5F});
    EXPECT_FALSE(lamp.IsActiveSelf());
    // The volume is a child of the lamp and goes off with it, which is why a second entry finds
    // nothing to set off.
    EXPECT_FALSE(Path(session, "World/Triggers/DyingLamp/Trigger").IsActiveInHierarchy());
    Put(kAway);
    Put({11.0F, 0.0F, -4.5F});
    EXPECT_FALSE(lamp.IsActiveSelf());
}

TEST_F(Triggers, TheCircuitDropsTheStunBatonOnceAndItsLightDies) {
    engine::Node& baton = Path(session, "World/DroppedItems/StunBaton");
    // The baton is switched on by hand, since only an active body can be dropped and have its fall
    // followed.
    baton.SetActive(true);
    Seconds(0.1F);
    const float hung = baton.GetWorldPosition().y;
    // These two are preconditions: it must start well above the floor and be held there as a
    // kinematic body, or the fall below would prove nothing.
    ASSERT_GT(hung, 1.5F);
    ASSERT_TRUE(baton.GetComponent<engine::RigidBody>()->IsKinematic());
    Put({14.5F, 0.0F, -1.0F});
    EXPECT_FALSE(Path(session, "World/Triggers/Circuit").IsActiveSelf());
    EXPECT_FALSE(Path(session, "World/Triggers/CircuitLight").IsActiveSelf());
    // No longer kinematic, the body is left to gravity. Its collider must be on as well, or it
    // would have nothing to land with.
    EXPECT_FALSE(baton.GetComponent<engine::RigidBody>()->IsKinematic());
    EXPECT_TRUE(baton.GetComponent<engine::Collider>()->IsEnabled());
    Seconds(2.0F);
    EXPECT_LT(baton.GetWorldPosition().y, 0.3F);  // on the floor, to be picked up
}

// The white-noise wall's strength by the player's distance: not clamped either way.
struct NoiseCase {
    // In units from the player to the wall; `amount` is the strength expected there.
    float distance;
    float amount;
};

// GoogleTest finds this by its name and argument type and prints a failing case as "5 units"
// instead of raw bytes.
void PrintTo(const NoiseCase& c, std::ostream* out) {
    *out << c.distance << " units";
}

class NoiseWallAmount : public ::testing::TestWithParam<NoiseCase> {};

TEST_P(NoiseWallAmount, FullAtFiveNoneAtFifteen) {
    EXPECT_NEAR(game::WhiteNoiseWall::AmountForDistance(GetParam().distance), GetParam().amount, 1e-6F);
}

INSTANTIATE_TEST_SUITE_P(Distances, NoiseWallAmount,
                         ::testing::Values(NoiseCase{0.0F, 1.5F}, NoiseCase{5.0F, 1.0F},
                                           NoiseCase{10.0F, 0.5F}, NoiseCase{15.0F, 0.0F},
                                           NoiseCase{20.0F, -0.5F}));

TEST_F(Triggers, TheNoiseWallsMaterialFollowsThePlayer) {
    engine::Node& wall = Path(session, "World/Triggers/WhiteNoiseWall");
    const glm::vec3 at = wall.GetWorldPosition();
    // The material is read anew at each call, so each check sees the value of the latest frame.
    const auto amount = [&] {
        return wall.GetComponent<engine::MeshRenderer>()->GetMaterial()->GetFloat("_Amount");
    };
    Put({at.x - 10.0F, 0.0F, at.z});
    // Ten units away gives 1.5 - 1.0 = 0.5. The tolerance of 0.02 stands for about 0.2 units of
    // distance, which leaves room for a small difference in height.
    EXPECT_NEAR(amount(), 0.5F, 0.02F);
    EXPECT_NEAR(wall.GetComponent<game::WhiteNoiseWall>()->GetAmount(), amount(), 1e-6F);
    // In plan this is sqrt(16 + 4), about 4.47 units, so the strength is about 1.05: the material
    // too gets values above 1.
    Put({at.x - 4.0F, 0.0F, at.z - 2.0F});
    EXPECT_GT(amount(), 1.0F);
}

TEST_F(Triggers, ADynamicLightIsDimByThePlayerAndBrightAway) {
    engine::Node& lamp = Path(session, "World/Triggers/HallLight");
    const auto& light = *lamp.GetComponent<engine::Light>();
    const auto& dynamic = *lamp.GetComponent<game::DynamicLight>();
    // The distance is measured to the head, not to the feet, so the heights in the checks below
    // depend on this target.
    ASSERT_EQ(dynamic.GetTarget(), player().GetCameraRoot());
    const glm::vec3 at = lamp.GetWorldPosition();
    Put({at.x, 0.0F, at.z});
    EXPECT_FLOAT_EQ(light.GetIntensity(), dynamic.minLight);  // the head is 1.2 below the lamp
    Put({at.x - 3.0F, 0.0F, at.z - 1.5F});
    const glm::vec3 head = player().GetCameraRoot()->GetWorldPosition();
    // Between its two limits the intensity is the distance itself. Here that is about sqrt(9 +
    // 2.25 + 1.44) = 3.56, with the head 1.2 below the lamp.
    EXPECT_NEAR(light.GetIntensity(), glm::distance(at, head), 1e-3F);
    Put(kAway);
    EXPECT_FLOAT_EQ(light.GetIntensity(), dynamic.maxLight);
}

TEST_F(Triggers, AFailingLampBurnsSteadilyAndStuttersNowAndThen) {
    engine::Node& lamp = Path(session, "World/Lights/Corridors/Lamp1");
    const auto& light = *lamp.GetComponent<engine::Light>();
    const auto& flicker = *lamp.GetComponent<game::LampFlicker>();
    const float bright = flicker.GetBright();
    // With a bright level of 0 the lit and the dim level would be equal and the checks below could
    // not tell them apart.
    ASSERT_GT(bright, 0.0F);
    // 40 s of frames: only its two levels, drops in stutters only, and calm spells in their bounds.
    int stutters = 0;
    int drops = 0;
    float calm = 0.0F;
    bool wasStuttering = false;
    bool wasLit = true;
    for (int frame = 0; frame < 2000; ++frame) {
        session.Frames(1);
        const float now = light.GetIntensity();
        // Comparing floats exactly works because the light is set to one of two levels, not faded
        // between them.
        const bool lit = now == bright;
        ASSERT_TRUE(lit || now == bright * flicker.dimmest) << now;
        ASSERT_TRUE(lit || flicker.IsStuttering());
        // Only the step from lit to dim counts, so a lamp that stays dim for several frames is one
        // drop.
        drops += wasLit && !lit ? 1 : 0;
        if (flicker.IsStuttering() && !wasStuttering) {
            ++stutters;
            // The calm before the first stutter may have begun before the counting did, so its
            // length says nothing and is not checked.
            if (stutters > 1) {
                EXPECT_GE(calm, flicker.calmMin - 0.05F);
                EXPECT_LE(calm, flicker.calmMax + 0.05F);
            }
            calm = 0.0F;
        }
        // One frame is 0.02 s, so 100 calm frames add up to 2 s. The slack of 0.05 s above allows
        // for two and a half frames of rounding.
        calm += flicker.IsStuttering() ? 0.0F : 0.02F;
        wasStuttering = flicker.IsStuttering();
        wasLit = lit;
    }
    EXPECT_GE(stutters, 3);
    EXPECT_GT(drops, stutters) << "a stutter drops the light more than once";
}

TEST_F(Triggers, AFailingLampBuzzesWhileLitCracklesAtEachDropAndIsSilentWhenOff) {
    engine::Node& lamp = Path(session, "World/Triggers/DyingLamp");
    auto& light = *lamp.GetComponent<engine::Light>();
    const auto& flicker = *lamp.GetComponent<game::LampFlicker>();
    const glm::vec3 under(lamp.GetWorldPosition().x, 0.0F, lamp.GetWorldPosition().z);
    Put(under + glm::vec3(0.0F, 0.0F, 2.5F));  // near, out of the volume that puts it out
    EXPECT_TRUE(flicker.IsBuzzing());
    // Through one whole stutter: one crackle for each drop of the light, the buzz on throughout.
    ASSERT_TRUE(session.FramesUntil([&] { return flicker.IsStuttering(); }, 400));
    // The stutter has already begun, so its first crackle is in this number; the + 1 in the
    // comparison below puts it back.
    const std::size_t before = Heard("lamp_crackle");
    // If the light is already down in the stutter's first frame, that drop happened before the
    // loop could see it and is counted here.
    std::size_t drops = light.GetIntensity() < flicker.GetBright() ? 1 : 0;
    bool wasLit = drops == 0;
    while (flicker.IsStuttering()) {
        session.Frames(1);
        const bool lit = light.GetIntensity() == flicker.GetBright();
        drops += wasLit && !lit ? 1 : 0;
        wasLit = lit;
        ASSERT_TRUE(flicker.IsBuzzing());
    }
    EXPECT_GE(drops, 2U);
    // For a stutter of three drops, two crackles come after `before` was taken, and 2 + 1 = 3.
    EXPECT_EQ(Heard("lamp_crackle") - before + 1, drops) << "the stutter's first drop came with it";
    // Off, the tube is silent: its light switched off, or the lamp put out by the player walking under it.
    light.SetEnabled(false);
    // The lamp is given a frame after each switch to notice the change and to stop or start its
    // buzz.
    session.Frames(1);
    EXPECT_FALSE(flicker.IsBuzzing());
    light.SetEnabled(true);
    session.Frames(1);
    EXPECT_TRUE(flicker.IsBuzzing());
    Put(under);
    ASSERT_FALSE(lamp.IsActiveSelf());
    EXPECT_FALSE(flicker.IsBuzzing());
}

TEST_F(Triggers, TheStoresTvsShowAndSoundStaticOnlyPluggedInWithPower) {
    const auto& tvStatic = *Path(session, "Sound/TVStatic").GetComponent<game::TvStatic>();
    const auto& hiss = *Path(session, "Sound/TVStatic").GetComponent<engine::SoundEmitter>();
    engine::Node& store = Path(session, "World/Lights/Store");
    engine::Node& generator = Path(session, "World/TaskObjects/Generator/Generator/Indicator");
    const auto& hum = *Path(session, "Sound/Store").GetComponent<game::RoomTone>();
    // Power comes from either of two places, the store's lights or the generator. The test starts
    // with the first on and the second off, so that each can be tried alone.
    ASSERT_TRUE(store.IsActiveInHierarchy());
    ASSERT_FALSE(generator.IsActiveInHierarchy());
    // The night begins with every set unplugged: dark screens, no hiss, though the grid is up.
    Put({2.0F, 0.0F, -4.0F});
    EXPECT_TRUE(hum.IsPlaying()) << "the store's strip lights";
    EXPECT_EQ(tvStatic.LitCount(), 0);
    EXPECT_FALSE(hiss.IsPlaying());
    // Each set plugged in lights up and adds its hiss.
    float volume = 0.0F;
    for (int i = 1; i <= 3; ++i) {
        SCOPED_TRACE(i);
        auto& tv =
            *Path(session, "World/TaskObjects/TVs/TV" + std::to_string(i)).GetComponent<game::TVWithWire>();
        tv.OnInteract(player());
        Seconds(0.4F);
        // The plug goes in somewhere between 0.4 s and 1 s after the interaction, and until then
        // the set does not count as lit.
        EXPECT_EQ(tvStatic.LitCount(), i - 1) << "the plug is not in yet";
        Seconds(0.6F);
        EXPECT_EQ(tvStatic.LitCount(), i);
        EXPECT_TRUE(hiss.IsPlaying());
        // Each set must make the hiss louder than it was. The start value of 0 makes the first
        // comparison ask for a hiss that can be heard.
        EXPECT_GT(hiss.volume, volume);
        volume = hiss.volume;
    }
    // The grid gives way: dark and silent until the generator runs.
    store.SetActive(false);
    Seconds(0.1F);
    EXPECT_EQ(tvStatic.LitCount(), 0);
    EXPECT_FALSE(hiss.IsPlaying());
    EXPECT_FALSE(hum.IsPlaying()) << "no hum from dark strip lights";
    // The generator's indicator stands for its power here, so switching on that node is enough to
    // bring the sets back.
    generator.SetActive(true);
    Seconds(0.1F);
    EXPECT_EQ(tvStatic.LitCount(), 3);
    EXPECT_TRUE(hiss.IsPlaying());
    // The cut did not unplug the sets, so all three return at the volume kept from the last turn
    // of the loop.
    EXPECT_FLOAT_EQ(hiss.volume, volume);
    EXPECT_FALSE(hum.IsPlaying()) << "the store's lights are still off";
}

TEST_F(Triggers, TheGridGivingWayStuttersEveryLampThenTheGroupsGoDark) {
    engine::Node& cut = Path(session, "Story/PowerCut");
    engine::Node& store = Path(session, "World/Lights/Store");
    const auto& lamp = *Path(session, "World/Lights/Store/Lamp1").GetComponent<engine::Light>();
    // Read before the cut starts, as the light's level changes during the stutter.
    const float bright = lamp.GetIntensity();
    const std::size_t crackles = Heard("lamp_crackle");
    cut.SetActive(true);  // as the last TV does
    float dimmest = bright;
    std::size_t drops = 1;  // it begins with one
    // False, because the drop it begins with is already counted; starting at true would count it
    // twice.
    bool wasLit = false;
    for (int frame = 0; frame < 50; ++frame) {  // 1 s of the 1.2 s stutter
        session.Frames(1);
        dimmest = std::min(dimmest, lamp.GetIntensity());
        const bool lit = lamp.GetIntensity() == bright;
        drops += wasLit && !lit ? 1 : 0;
        wasLit = lit;
        // The group must stay on while it stutters: it goes dark only at the end.
        ASSERT_TRUE(store.IsActiveSelf());
    }
    EXPECT_LT(dimmest, 0.5F * bright);
    EXPECT_EQ(Heard("lamp_crackle") - crackles, drops) << "each drop crackles";
    // This brings the time to 1.5 s, past the 1.2 s the stutter lasts.
    Seconds(0.5F);
    EXPECT_FALSE(store.IsActiveSelf());
    EXPECT_FALSE(Path(session, "World/Lights/Office").IsActiveSelf());
    EXPECT_FALSE(Path(session, "World/Lights/Generator").IsActiveSelf());
    EXPECT_FALSE(cut.IsActiveSelf());
    EXPECT_FLOAT_EQ(lamp.GetIntensity(), bright) << "back on later in the night, the lamps burn full";
}

TEST_F(Triggers, ARunLeftWhileTheGridStuttersLeavesTheLampsLitForTheNext) {
    engine::Node& cut = Path(session, "Story/PowerCut");
    const auto& lamp = *Path(session, "World/Lights/Store/Lamp1").GetComponent<engine::Light>();
    const float bright = lamp.GetIntensity();
    cut.SetActive(true);
    Seconds(0.3F);
    TheGame().ToMainMenu(true);  // the pause panel's main menu, mid-stutter
    // About 0.9 s of the stutter was left, so a cut that went on running after the run ended would
    // have put out the store by now.
    Seconds(1.5F);
    EXPECT_TRUE(Path(session, "World/Lights/Store").IsActiveSelf());
    EXPECT_FLOAT_EQ(lamp.GetIntensity(), bright);
    EXPECT_FALSE(cut.IsActiveSelf());
}

TEST_F(Triggers, ADynamicLightFollowsTheNextRunsPlayer) {
    engine::Node& lamp = Path(session, "World/Triggers/HallLight");
    const auto& dynamic = *lamp.GetComponent<game::DynamicLight>();
    TheGame().BeginGame(false);
    // The trace still holds the first run's event, so the second one marks the new run as under
    // way. Checking sooner could find the old player.
    ASSERT_TRUE(session.FramesUntil([&] { return session.TraceEvents("task_registered").size() == 2; }));
    EXPECT_EQ(dynamic.GetTarget(), player().GetCameraRoot());
    // The old player is gone: the lamp reads the new one's head.
    Put({lamp.GetWorldPosition().x, 0.0F, lamp.GetWorldPosition().z});
    EXPECT_FLOAT_EQ(lamp.GetComponent<engine::Light>()->GetIntensity(), dynamic.minLight);
}

}  // namespace
