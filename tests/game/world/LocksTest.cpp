// The three shutter locks on the real building: the code lock's hidden digit, the display's answer to a
// wrong digit and its timing, the view's way onto the keypad and back, being pulled out; the button
// lock's two presses; the PDA lock; and how each shutter stands when a run starts past its task.
#include "game/world/Codelock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/animation/ClipPlayer.h"
#include "engine/physics/Collider.h"
#include "engine/render/Light.h"
#include "engine/render/Outline.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/Data.h"
#include "game/player/PlayerInput.h"
#include "game/world/ButtonLock.h"
#include "game/world/CodelockWithPDA.h"
#include "tests/game/player/PlayerTestSupport.h"

namespace {

using game_tests::Path;
using game_tests::TheGame;

// Takes the interface, so the address compared is that of the lock's ITickable part, the same kind
// of pointer the list holds.
bool Ticked(game::ITickable& tickable) {
    const auto& list = TheGame().GetTickables();
    return std::find(list.begin(), list.end(), &tickable) != list.end();
}

// Works on the lock of the real building, looked up by path on each call. StepUp is the common
// start: it arms the lock, uses it and waits until the view has arrived, because digits pressed
// earlier are ignored.
class CodeLock : public player_tests::PlayingTest {
protected:
    game::Codelock& lock() { return *Path(session, "World/Locks/Codelock").GetComponent<game::Codelock>(); }
    std::string Display() { return lock().codeText->GetText(); }
    engine::Node& Keypad() { return *lock().codeCanvas; }
    // A digit that does not open the lock.
    int WrongDigit() { return lock().GetSecretDigit() % 9 + 1; }
    // Finds a key by its control name, such as "keypad.4". The search asks for inactive objects
    // too, since the keypad is switched off until the player steps up. A missing key throws, as
    // there is no button to return.
    engine::Button& Key(int digit) {
        std::vector<engine::Button*> buttons;
        Keypad().GetComponentsInChildren<engine::Button>(buttons, true);
        for (engine::Button* button : buttons) {
            if (button->control == "keypad." + std::to_string(digit)) {
                return *button;
            }
        }
        throw std::runtime_error("no key " + std::to_string(digit));
    }
    // Armed as its task arms it, then used: the view is on the keypad once the move has run.
    void StepUp() {
        lock().Enable();
        // Stored before the use, which starts moving the camera. The test of the right digit
        // compares the returned view with it.
        cameraBefore = player().GetCameraRoot()->GetWorldPosition();
        ASSERT_TRUE(lock().OnInteract(player()));
        // Longer than the move, which is still under way at 0.2 s in the tests that interrupt it.
        Seconds(0.5F);
        ASSERT_FALSE(lock().IsMoving());
    }

    glm::vec3 cameraBefore{0.0F};
};

TEST_F(CodeLock, TheDisplayHidesTheLastDigitWhichLiesBetweenOneAndNine) {
    EXPECT_EQ(lock().GetCodeString(), "PIN: 472");
    // The underscore stands in the place of the hidden digit. It belongs to the display only; the
    // code string ends after the three known digits.
    EXPECT_EQ(Display(), "PIN: 472_");
    lock().Enable();
    // Checked after Enable, because the digit is drawn when the lock is armed. Zero is not a
    // possible digit, which is why the loops over guesses run from 1 to 9.
    EXPECT_GE(lock().GetSecretDigit(), 1);
    EXPECT_LE(lock().GetSecretDigit(), 9);
    EXPECT_EQ(lock().ExtraData(), "Codelock");
    EXPECT_EQ(lock().Tip(), "Guess the last digit");
}

TEST_F(CodeLock, SteppingUpTakesTheViewAndTheControlsUntilTheRightDigit) {
    StepUp();
    EXPECT_EQ(player().GetLinkedCodelock(), &lock());
    EXPECT_FALSE(player().IsSubscribed());
    EXPECT_TRUE(Keypad().IsActiveSelf());
    EXPECT_FLOAT_EQ(lock().codeCanvasGroup->GetAlpha(), 1.0F);
    const glm::vec3 screen = lock().cameraPosition->GetWorldPosition();
    const glm::vec3 camera = player().GetCameraRoot()->GetWorldPosition();
    // The camera must stand on the lock's camera position itself, not merely near the keypad; the
    // tolerance covers float rounding.
    EXPECT_NEAR(glm::distance(camera, screen), 0.0F, 1e-4F);
    // Wrong digits never let go.
    for (int i = 0; i < 3; ++i) {
        lock().OnButtonPress(WrongDigit());
        // Presses are ignored while the display answers, which takes two seconds. With a shorter
        // wait the second and third digits would not be tried at all.
        Seconds(2.1F);
    }
    EXPECT_EQ(player().GetLinkedCodelock(), &lock());
    EXPECT_FALSE(player().IsSubscribed());
}

// What the display shows after a wrong digit, by the time since the press.
struct FeedbackCase {
    // Seconds since the first press. It has to be more than 0.3, because the test has already
    // spent that much when it subtracts it.
    float after;
    const char* shown;  // "#" stands for the pressed digit
};

void PrintTo(const FeedbackCase& c, std::ostream* out) {
    *out << "after " << c.after << " s";
}

class CodeLockFeedback : public CodeLock, public ::testing::WithParamInterface<FeedbackCase> {};

TEST_P(CodeLockFeedback, AWrongDigitIsAnsweredOnTheDisplayForTwoSeconds) {
    StepUp();
    // The next digit up, going round from 9 to 1: a secret of 4 gives 4 % 9 + 1 = 5, and a secret
    // of 9 gives 9 % 9 + 1 = 1. It is therefore on the keypad and never the secret.
    const int wrong = WrongDigit();
    lock().OnButtonPress(wrong);
    // Presses while the display answers change nothing, not even its clock.
    Seconds(0.3F);
    // Had the right digit counted, the lock would no longer be armed at the end. Had the wrong one
    // restarted the clock, the 2.1 s case would be only 1.8 s into its answer and not yet back at
    // the prompt.
    lock().OnButtonPress(lock().GetSecretDigit());
    lock().OnButtonPress(wrong);
    Seconds(GetParam().after - 0.3F);
    std::string expected = GetParam().shown;
    // Puts the pressed digit in as a character: with 5 pressed, "PIN: 472#" becomes "PIN: 4725".
    // Texts without the mark stay as they are.
    std::replace(expected.begin(), expected.end(), '#', static_cast<char>('0' + wrong));
    EXPECT_EQ(Display(), expected);
    EXPECT_EQ(lock().GetState(), game::Codelock::kAtKeypad);
    EXPECT_TRUE(lock().IsArmed());
}

// The samples follow one answer through: the digit, the refusal, a blank, the refusal again and
// the prompt. The blank at 1.1 s between two refusals is the blink.
INSTANTIATE_TEST_SUITE_P(Timing, CodeLockFeedback,
                         ::testing::Values(FeedbackCase{0.4F, "PIN: 472#"}, FeedbackCase{0.6F, "Denied!!!"},
                                           FeedbackCase{1.1F, ""}, FeedbackCase{1.6F, "Denied!!!"},
                                           FeedbackCase{2.1F, "PIN: 472_"}));

TEST_F(CodeLock, TheHiddenDigitStaysThroughWrongGuesses) {
    StepUp();
    const int secret = lock().GetSecretDigit();
    // Tries the eight wrong digits one after another, each after the last answer has ended. A
    // digit drawn anew after a failure would make guessing by elimination impossible.
    for (int digit = 1; digit <= 9; ++digit) {
        if (digit != secret) {
            lock().OnButtonPress(digit);
            Seconds(2.1F);
            EXPECT_EQ(lock().GetSecretDigit(), secret);
            EXPECT_EQ(Display(), "PIN: 472_");
        }
    }
    lock().OnButtonPress(secret);
    EXPECT_EQ(Display(), "Allowed!");
}

TEST_F(CodeLock, ADigitDuringTheMoveOntoTheKeypadIsIgnored) {
    lock().Enable();
    ASSERT_TRUE(lock().OnInteract(player()));
    Seconds(0.2F);
    // Makes sure the move is still running; if it became shorter than 0.2 s, the press below would
    // no longer test what it is meant to.
    ASSERT_TRUE(lock().IsMoving());
    // The right digit is used because it has the most to show: if it got through, the display
    // would change and the lock would be disarmed.
    lock().OnButtonPress(lock().GetSecretDigit());
    EXPECT_EQ(Display(), "PIN: 472_");
    EXPECT_TRUE(lock().IsArmed());
}

TEST_F(CodeLock, TheRightDigitOpensTheShutterAndGivesTheViewBackInFourTenths) {
    StepUp();
    lock().OnButtonPress(lock().GetSecretDigit());
    // No time passes between the press and these checks, so the display, light, shutter clip and
    // disarming all have to change within the press itself. Only the view's return takes time.
    EXPECT_EQ(Display(), "Allowed!");
    EXPECT_EQ(lock().successLight->color, game::Codelock::kAllowedColour);
    EXPECT_EQ(lock().rolletDoor->GetClip(), "ShutterOpen");
    EXPECT_TRUE(lock().rolletDoor->IsPlaying());
    EXPECT_FALSE(lock().IsArmed());
    EXPECT_FALSE(lock().interactionTrigger->IsEnabled());
    EXPECT_EQ(lock().GetState(), game::Codelock::kLeavingOpened);

    // The two waits bracket the 0.4 s return: at 0.34 s the player is still linked to the lock, at
    // 0.46 s free again.
    Seconds(0.34F);
    EXPECT_EQ(player().GetLinkedCodelock(), &lock());  // still on its way back
    Seconds(0.12F);
    EXPECT_EQ(player().GetLinkedCodelock(), nullptr);
    EXPECT_TRUE(player().IsSubscribed());
    EXPECT_FALSE(Keypad().IsActiveSelf());
    EXPECT_NEAR(glm::distance(player().GetCameraRoot()->GetWorldPosition(), cameraBefore), 0.0F, 1e-4F);
    // Once the view is back the lock has nothing left to update; the shutter goes on rising
    // through its own clip player.
    EXPECT_FALSE(Ticked(lock()));
    // The shutter has gone up out of the doorway.
    Seconds(3.0F);
    EXPECT_GT(Path(session, "World/Locks/WarehouseShutter/Panel").GetWorldPosition().y, 4.0F);
}

TEST_F(CodeLock, TheKeypadsButtonsReachOnlyTheLockThePlayerStandsAt) {
    lock().Enable();
    // Fires the key's handler directly, with the keypad still off. Even the right digit must do
    // nothing while no player is linked to the lock.
    Key(lock().GetSecretDigit()).onClick.Invoke();
    EXPECT_TRUE(lock().IsArmed());  // nobody at the keypad
    StepUp();
    Key(WrongDigit()).Press();
    EXPECT_TRUE(lock().IsAnswering());
    Seconds(2.1F);
    // The key is looked up from the lock's present digit, as StepUp has armed the lock a second
    // time since the first press.
    ASSERT_TRUE(Key(lock().GetSecretDigit()).Press());
    EXPECT_FALSE(lock().IsArmed());
}

TEST_F(CodeLock, PulledOutTheLockStaysArmedWithTheSameDigit) {
    lock().Enable();
    const int secret = lock().GetSecretDigit();
    ASSERT_TRUE(lock().OnInteract(player()));
    Seconds(0.2F);
    // Called in the middle of the move, so it has to stop the move as well as close the keypad and
    // unlink the player.
    player().UnlinkScreens();
    EXPECT_FALSE(lock().IsMoving());
    EXPECT_FALSE(Keypad().IsActiveSelf());
    EXPECT_EQ(player().GetLinkedCodelock(), nullptr);
    EXPECT_TRUE(lock().IsArmed());
    EXPECT_EQ(lock().GetSecretDigit(), secret);
    // The view stays where the pull left it: the scream owns it now.
    Seconds(0.5F);
    // The controls stay off, unlike after the right digit: being pulled out does not start the
    // return that would hand them back.
    EXPECT_FALSE(player().IsSubscribed());
}

// Out of its task a lock cannot be aimed at: a player who stepped up to the keypad of a lock whose digit
// was never drawn would stand there for good.
TEST_F(CodeLock, EachLockIsOutOfReachUntilItsTaskArmsItInEveryRun) {
    const char* locks[] = {"World/Locks/Codelock", "World/Locks/ButtonLock", "World/Locks/PDALock"};
    // Reads the trigger through the TaskObject base, so one check serves all three kinds of lock.
    const auto reachable = [&](const char* path) {
        return Path(session, path).GetComponent<game::TaskObject>()->interactionTrigger->IsEnabled();
    };
    for (const char* path : locks) {
        EXPECT_FALSE(reachable(path)) << path;
        Path(session, path).GetComponent<game::TaskObject>()->Enable();
        EXPECT_TRUE(reachable(path)) << path;
    }
    // The new run starts with all three locks left armed by the loop above, so triggers found off
    // afterwards were switched off by the run's start.
    TheGame().BeginGame(false);
    // Waits for the second registered task instead of a fixed time, so that the new run has got as
    // far as its task before the triggers are looked at.
    ASSERT_TRUE(session.FramesUntil([&] { return session.TraceEvents("task_registered").size() == 2; }));
    for (const char* path : locks) {
        EXPECT_FALSE(reachable(path)) << path;
    }
}

class ButtonLockTest : public player_tests::PlayingTest {
protected:
    game::ButtonLock& lock() {
        return *Path(session, "World/Locks/ButtonLock").GetComponent<game::ButtonLock>();
    }
    // This lock moves the shutter's node itself, so its height can be read directly, where the
    // code lock plays a clip on its shutter.
    float ShutterHeight() { return lock().rolletDoor->GetWorldPosition().y; }
};

// Each press starts a lift of ten seconds, first to 0.75 and then to 4.0. While it runs the
// trigger and the light are off and the particles play; the state counts the lifts that are
// finished.
TEST_F(ButtonLockTest, TwoPressesLiftTheShutterAndSpendTheButton) {
    lock().Enable();
    EXPECT_EQ(lock().Tip(), "Open the door");
    EXPECT_EQ(lock().ExtraData(), "ButtonLock");
    ASSERT_TRUE(lock().OnInteract(player()));
    EXPECT_FALSE(lock().interactionTrigger->IsEnabled());
    EXPECT_FALSE(lock().successLight->IsEnabled());
    EXPECT_TRUE(lock().particles->IsPlaying());
    Seconds(5.0F);
    // Five of ten seconds on the way from 0 to 0.75 gives 0.375.
    EXPECT_NEAR(ShutterHeight(), 0.375F, 0.01F);  // linear: half-way at half-time
    EXPECT_FALSE(lock().OnInteract(player()));    // refused while moving
    // With the five seconds before, this is 10.1 s, just past the end of the lift. The refused
    // press must not have lengthened it.
    Seconds(5.1F);
    EXPECT_NEAR(ShutterHeight(), 0.75F, 1e-4F);
    EXPECT_TRUE(lock().interactionTrigger->IsEnabled());
    EXPECT_TRUE(lock().successLight->IsEnabled());
    EXPECT_FALSE(lock().particles->IsPlaying());
    EXPECT_EQ(lock().GetState(), 1);

    ASSERT_TRUE(lock().OnInteract(player()));
    EXPECT_FALSE(lock().outline->IsEnabled());
    Seconds(10.1F);
    EXPECT_NEAR(ShutterHeight(), 4.0F, 1e-4F);
    EXPECT_EQ(lock().GetState(), 2);
    EXPECT_FALSE(lock().interactionTrigger->IsEnabled());  // spent for good
    EXPECT_FALSE(lock().outline->IsEnabled());
    EXPECT_TRUE(lock().successLight->IsEnabled());
}

class PdaLock : public player_tests::PlayingTest {
protected:
    game::CodelockWithPDA& lock() {
        return *Path(session, "World/Locks/PDALock").GetComponent<game::CodelockWithPDA>();
    }
};

TEST_F(PdaLock, OpensForThePdaInHandsAndKeepsIt) {
    lock().Enable();
    EXPECT_EQ(lock().Tip(), "");
    // The tip is worked out when the player aims, from what is in hands at that moment. That is
    // why it is empty before this call and why the lock is aimed at again after the pickup.
    lock().OnHighlight(player(), true);
    EXPECT_EQ(lock().Tip(), "You need a PDA");
    EXPECT_FALSE(lock().OnInteract(player()));
    EXPECT_TRUE(lock().IsArmed());

    inventory().PickupItem(game_tests::NewItem(9));
    lock().OnHighlight(player(), true);
    EXPECT_EQ(lock().Tip(), "Connect a PDA");
    ASSERT_TRUE(lock().OnInteract(player()));
    EXPECT_EQ(lock().codeText->GetText(), "Allowed!");
    EXPECT_EQ(lock().successLight->color, game::Codelock::kAllowedColour);
    EXPECT_EQ(lock().rolletDoor->GetClip(), "ShutterOpen");
    EXPECT_FALSE(lock().IsArmed());
    // The PDA is shown to the lock, not used up: it is still in hands once the shutter has opened.
    ASSERT_NE(inventory().GetItemInHands(), nullptr);
    EXPECT_EQ(inventory().GetItemInHands()->item->id, 9);
}

// How the three shutters stand when a run continues at a task: open once the story is past them.
struct ShutterCase {
    // The task at which the saved run continues; the three flags say which shutters must then
    // stand open.
    int taskId;
    bool warehouseOpen;
    bool archiveOpen;
    bool serverOpen;
};

void PrintTo(const ShutterCase& c, std::ostream* out) {
    *out << "task " << c.taskId;
}

// Does not use the playing fixture, because the save has to be written before the run starts.
class ShuttersAtRunStart : public ::testing::TestWithParam<ShutterCase> {};

TEST_P(ShuttersAtRunStart, AShutterIsOpenWhenTheRunStartsPastItsTask) {
    const ShutterCase c = GetParam();
    // Declared before the session that reads from it, so it is destroyed after it.
    game_tests::TestContent content(game_tests::kTaskChain);
    testing_support::SessionFixture session(content.Path());
    session.Load();
    // For task 14 the save reads ">>><<14<<". It has to be in place before StartRun, which is
    // asked to continue from it.
    game::Data::GetInstance()->UpdateSave(">>><<" + std::to_string(c.taskId) + "<<");
    ASSERT_TRUE(game_tests::StartRun(session, true));
    session.Frames(5);
    const auto open = [&](const char* shutter) {
        return Path(session, std::string("World/Locks/") + shutter + "/Panel").GetWorldPosition().y > 4.0F;
    };
    EXPECT_EQ(open("WarehouseShutter"), c.warehouseOpen);
    // Measured at the shutter's own node. The limit lies a little under 4.0 so that a shutter
    // resting at exactly 4.0, as the button lock's does, counts as open.
    EXPECT_EQ(Path(session, "World/Locks/ArchiveShutter").GetWorldPosition().y > 3.9F, c.archiveOpen);
    EXPECT_EQ(open("ServerShutter"), c.serverOpen);
    auto& codelock = *Path(session, "World/Locks/Codelock").GetComponent<game::Codelock>();
    // The lock has to agree with its shutter: past its task it counts as used and shows the
    // success text, or it would ask for a code at an open door.
    EXPECT_EQ(codelock.IsInteracted(), c.warehouseOpen);
    EXPECT_EQ(codelock.codeText->GetText(), c.warehouseOpen ? "Allowed!" : "PIN: 472_");
}

INSTANTIATE_TEST_SUITE_P(SavedTasks, ShuttersAtRunStart,
                         ::testing::Values(ShutterCase{3, false, false, false},
                                           ShutterCase{14, true, false, false},
                                           ShutterCase{23, true, true, true}));

}  // namespace
