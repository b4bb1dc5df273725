// The PIN door's guard against guessing: the lock after five wrong PINs in a row and its growth, what the
// door shows meanwhile, and a lock that outlives the app and the device's clock set either way.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "parent/PinDoorTestSupport.h"
#include "parent/PinGuessGuard.h"
#include "platform/device/DeviceClock.h"
#include "platform/device/TrustedClock.h"
#include "support/TempDir.h"

namespace {

// Checks how the PIN door slows down guessing: wrong PINs in a row are counted, the fifth locks
// the keys, and further ones lengthen the lock. The tests move two clocks by hand, the engine's
// for a lock in the running app and the device's for one read back after a restart. Count, lock
// end and lock length live in the preferences, so a door built again over the same store continues
// where the last one stopped. The feedback text and the keys' state are the visible results.
class PinGuessGuardTest : public PinDoorTest {
protected:
    PinGuessGuardTest() {
        // The manual clock has to be in place before Restart, so that the trusted clock begins its
        // run from it.
        singletons.UseClock(clock);
        plat::TrustedClock::Restart();
    }
    // Another restart keeps this test's clock readings from reaching the next test.
    ~PinGuessGuardTest() override { plat::TrustedClock::Restart(); }

    PinDoorControllerTMP* CreateDoorWithFeedback() {
        feedback = eng::SceneObject::CreateWith<eng::RectTransform>("Feedback")->AddComponent<eng::Text>();
        return CreateDoor(4, [this](PinDoorControllerTMP& d) { d.feedbackText = feedback; });
    }
    void TypeWrong(int times) {
        for (int i = 0; i < times; ++i) {
            Type("1111");
            FinishCheck();
        }
    }
    // Moves real time on without a frame per millisecond, then lets the door see it.
    void Wait(double seconds) {
        engine.clock().Advance(seconds);
        // The device clock takes whole seconds, so the fraction is dropped: Wait(10.2) moves the
        // engine by 10.2 s and the device by 10 s.
        clock->Pass(static_cast<std::int64_t>(seconds));
        engine.RunFrames(1);
    }
    std::string Message() const { return feedback->GetText(); }

    std::shared_ptr<plat::ManualDeviceClock> clock = std::make_shared<plat::ManualDeviceClock>();
    eng::Text* feedback = nullptr;
};

TEST_F(PinGuessGuardTest, FiveWrongPinsLockTheKeysForThirtySecondsWithTheWaitShown) {
    CreateDoorWithFeedback();
    TypeWrong(4);
    EXPECT_FALSE(door->IsLocked());
    EXPECT_TRUE(KeysInteractable());
    EXPECT_EQ(Message(), "Code incorrect");

    TypeWrong(1);
    EXPECT_TRUE(door->IsLocked());
    EXPECT_FALSE(KeysInteractable());
    EXPECT_EQ(Message(), "Réessaie dans 0:30");
    // This is the right PIN, so it would open the door if the keys still accepted digits.
    Type("5870");
    engine.RunFrames(1);
    EXPECT_EQ(door->Entered(), "") << "digits are ignored while locked";

    Wait(10.2);
    // 19.8 s remain and are shown rounded up as 0:20, so the text does not reach zero while the
    // keys are still locked.
    EXPECT_EQ(Message(), "Réessaie dans 0:20");
    // Engine time now reaches 30 s, while the device clock has moved 10 + 19 = 29 s. The lock of a
    // running app therefore ends by engine time.
    Wait(19.8);
    EXPECT_FALSE(door->IsLocked());
    EXPECT_TRUE(KeysInteractable());
    EXPECT_EQ(Message(), "");
}

TEST_F(PinGuessGuardTest, EachFurtherWrongPinDoublesTheLockUpToFifteenMinutes) {
    CreateDoorWithFeedback();
    TypeWrong(4);
    // With four wrong PINs already counted, the first pass is the fifth and locks for 30 s. The
    // tenth would double 480 to 960 and is cut to 900, where the eleventh stays.
    for (int expected : {30, 60, 120, 240, 480, 900, 900}) {
        TypeWrong(1);
        ASSERT_TRUE(door->IsLocked());
        EXPECT_EQ(Message(), eng::Format("Réessaie dans {0}:{1:00}", expected / 60, expected % 60));
        // Checking one second before the end and again at the end pins the lock's length from both
        // sides.
        Wait(expected - 1);
        EXPECT_TRUE(door->IsLocked()) << expected;
        Wait(1);
        EXPECT_FALSE(door->IsLocked()) << expected;
    }
}

TEST_F(PinGuessGuardTest, ARightPinClearsTheCount) {
    CreateDoorWithFeedback();
    TypeWrong(4);
    Type("5870");
    FinishCheck();
    ASSERT_EQ(successes.size(), 1u);
    EXPECT_EQ(Message(), "");
    // Eight wrong PINs in all, but four on either side of a right one: the count covers wrong PINs
    // in a row, and the stored value is 4, not 8.
    TypeWrong(4);
    EXPECT_FALSE(door->IsLocked());
    EXPECT_EQ(prefs().GetInt(PinGuessGuard::PP_FAILED_TRIES), 4);
}

TEST_F(PinGuessGuardTest, AWallClockChangeDuringTheRunDoesNotShortenTheLock) {
    CreateDoorWithFeedback();
    TypeWrong(5);
    // The wall clock jumps an hour while one second really passes, so the wait drops from 30 to
    // 29.
    clock->MoveWallClock(3600);
    Wait(1);
    EXPECT_TRUE(door->IsLocked());
    EXPECT_EQ(Message(), "Réessaie dans 0:29");
}

// The door built again over the same preferences file, as after quitting or killing the app.
class PinGuessGuardRestartTest : public PinGuessGuardTest {
protected:
    // `folder` is already constructed when this body runs, so its path can be used here.
    PinGuessGuardRestartTest() { OpenPrefsFile(); }
    ~PinGuessGuardRestartTest() override { singletons.UseMemoryPrefs(); }  // closed before its folder goes

    void OpenPrefsFile() { singletons.UsePrefsFile(folder / "prefs.sqlite3"); }
    PinDoorControllerTMP* RestartDoor() {
        eng::DestroyImmediate(door->GameObject());
        OpenPrefsFile();
        plat::TrustedClock::Restart();
        // The door comes last because it reads the stored count and lock when created, and needs
        // the reopened file and the restarted clock for that.
        return CreateDoorWithFeedback();
    }

    testing_support::TempDir folder;
};

// What the child does to the device between the two runs, and what the door shows after the restart.
TEST_F(PinGuessGuardRestartTest, TheLockAndTheCountOutliveTheAppAndTheClockMovedMeanwhile) {
    using Clock = plat::ManualDeviceClock;
    struct Case {
        const char* name;
        std::function<void(Clock&)> meanwhile;
        const char* message;
    };
    // Each lock starts at 30 s. Within one boot, time really passed counts and wall clock changes
    // do not: ten seconds leave 20 whether or not the date was moved a day.
    const Case cases[] = {
        {"ten seconds later", [](Clock& c) { c.Pass(10); }, "Réessaie dans 0:20"},
        {"clock set forward an hour", [](Clock& c) { c.MoveWallClock(3600); }, "Réessaie dans 0:30"},
        {"date set forward a day", [](Clock& c) { c.MoveWallClock(86400); }, "Réessaie dans 0:30"},
        {"clock set back an hour", [](Clock& c) { c.MoveWallClock(-3600); }, "Réessaie dans 0:30"},
        {"forward a day, ten seconds later",
         [](Clock& c) {
             c.MoveWallClock(86400);
             c.Pass(10);
         },
         "Réessaie dans 0:20"},
        {"after the lock's end", [](Clock& c) { c.Pass(31); }, ""},
        // A new boot of the device: the wall clock is all there is, and the lock lasts at most its length.
        {"new boot ten seconds later", [](Clock& c) { c.Reboot(10); }, "Réessaie dans 0:20"},
        {"new boot, clock set back a day",
         [](Clock& c) {
             c.Reboot(10);
             // The stored end now lies about a day ahead of the wall clock, so the wait is cut to
             // the lock's own length, 30 s.
             c.MoveWallClock(-86400);
         },
         "Réessaie dans 0:30"},
    };
    for (const Case& c : cases) {
        // Without this, the five wrong PINs of the previous case would still be counted and
        // lengthen the next lock.
        plat::Prefs::Instance().DeleteAll();
        *clock = plat::ManualDeviceClock();
        // The manual clock was overwritten in place, so the trusted clock has to start again from
        // its new readings.
        plat::TrustedClock::Restart();
        CreateDoorWithFeedback();
        TypeWrong(5);
        c.meanwhile(*clock);
        RestartDoor();
        engine.RunFrames(1);
        EXPECT_EQ(Message(), c.message) << c.name;
        EXPECT_EQ(KeysInteractable(), std::string(c.message).empty()) << c.name;
        // The count survives even in the case where the lock has run out; a right PIN is what
        // clears it.
        EXPECT_EQ(prefs().GetInt(PinGuessGuard::PP_FAILED_TRIES), 5) << c.name;
        eng::DestroyImmediate(door->GameObject());
    }
}

// Stored values from a damaged or hand-edited file: no overflow, a lock of at most its longest.
TEST_F(PinGuessGuardRestartTest, ExtremeStoredValuesLockAtMostFifteenMinutes) {
    struct Case {
        const char* lockEnd;
        int lockSeconds;
        int tries;
        const char* message;
    };
    // The largest 64-bit end with a huge length is held to 900 s, shown as 15:00. The smallest end
    // is long past. The third value does not fit 64 bits and the fourth is not a number, so
    // neither yields a lock.
    for (const Case& c : {Case{"9223372036854775807", INT_MAX, INT_MAX, "Réessaie dans 15:00"},
                          Case{"-9223372036854775808", INT_MAX, INT_MIN, ""},
                          Case{"99999999999999999999", 900, 7, ""}, Case{"12ab", 900, 7, ""}}) {
        prefs().SetString(PinGuessGuard::PP_LOCK_END_UTC, c.lockEnd);
        prefs().SetInt(PinGuessGuard::PP_LOCK_SECONDS, c.lockSeconds);
        prefs().SetInt(PinGuessGuard::PP_FAILED_TRIES, c.tries);
        CreateDoorWithFeedback();
        engine.RunFrames(1);
        EXPECT_EQ(Message(), c.message) << c.lockEnd;
        // 900 s is the longest lock possible, so the door must be open afterwards whatever was
        // stored.
        Wait(900);
        ASSERT_FALSE(door->IsLocked()) << c.lockEnd;
        TypeWrong(1);
        // Stored counts of 7 and INT_MAX are past the fifth try, so one more wrong PIN locks at
        // once. From INT_MIN a single wrong PIN is far from enough.
        EXPECT_EQ(door->IsLocked(), c.tries > 0) << "a further wrong PIN counts on, without overflowing";
        eng::DestroyImmediate(door->GameObject());
    }
}

TEST_F(PinGuessGuardRestartTest, AWrongPinAfterARestartDoublesTheStoredCountsLock) {
    CreateDoorWithFeedback();
    TypeWrong(5);
    clock->Pass(31);
    // Both clocks pass the 30 s lock without a frame, so the old door does not see it end; the new
    // door has to work that out from the store.
    engine.clock().Advance(31);
    RestartDoor();
    engine.RunFrames(1);
    ASSERT_TRUE(KeysInteractable());
    // This is the sixth wrong PIN in a row, so the lock doubles from 30 to 60 s. Had the count
    // been lost, it would be the first and lock nothing.
    TypeWrong(1);
    EXPECT_EQ(Message(), "Réessaie dans 1:00");
}

}  // namespace
