// The PIN door's guard against guessing: the lock after five wrong PINs in a row and its growth, what the
// door shows meanwhile, and a lock that outlives the app and a clock set backwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "parent/PinDoorTestSupport.h"
#include "parent/PinGuessGuard.h"
#include "support/TempDir.h"

namespace {

// Puts the guard on a wall clock that the tests control, next to the engine's manual clock. While
// the door lives its lock runs on the engine clock; after a restart the time left is worked out
// from the wall clock. Wait moves both, and a test that wants them to disagree changes `wallClock`
// directly. Doors must come from CreateDoorWithFeedback for Message to have a text to read.
class PinGuessGuardTest : public PinDoorTest {
protected:
    PinGuessGuardTest() {
        PinGuessGuard::SetWallClock([this] { return wallClock; });
    }
    // The installed function captures this fixture, so it is removed before the fixture goes.
    ~PinGuessGuardTest() override { PinGuessGuard::SetWallClock(nullptr); }

    PinDoorControllerTMP* CreateDoorWithFeedback() {
        feedback = eng::SceneObject::CreateWith<eng::RectTransform>("Feedback")->AddComponent<eng::Text>();
        return CreateDoor(4, [this](PinDoorControllerTMP& d) { d.feedbackText = feedback; });
    }
    // Each wrong PIN needs its check finished before the next is typed. Digits are ignored during
    // a lock, so call this only while the keys are usable.
    void TypeWrong(int times) {
        for (int i = 0; i < times; ++i) {
            Type("1111");
            FinishCheck();
        }
    }
    // Moves real time on without a frame per millisecond, then lets the door see it.
    void Wait(double seconds) {
        engine.clock().Advance(seconds);
        // The cast drops fractions, so Wait(10.2) moves the wall clock by 10 seconds but the
        // engine clock by the full 10.2.
        wallClock += static_cast<std::int64_t>(seconds);
        engine.RunFrames(1);
    }
    std::string Message() const { return feedback->GetText(); }

    std::int64_t wallClock = 1'800'000'000;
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
    Type("5870");
    engine.RunFrames(1);
    EXPECT_EQ(door->Entered(), "") << "digits are ignored while locked";

    // A little under 20 seconds remain, and the display rounds up to 0:20.
    Wait(10.2);
    EXPECT_EQ(Message(), "Réessaie dans 0:20");
    // The engine clock has now moved the full 30 seconds but the wall clock only 10 + 19 = 29, so
    // the lock ends by the engine clock.
    Wait(19.8);
    EXPECT_FALSE(door->IsLocked());
    EXPECT_TRUE(KeysInteractable());
    EXPECT_EQ(Message(), "");
}

TEST_F(PinGuessGuardTest, EachFurtherWrongPinDoublesTheLockUpToFifteenMinutes) {
    CreateDoorWithFeedback();
    TypeWrong(4);
    // The fifth wrong PIN gives 30 seconds and each later one doubles it, up to 480; the next
    // would be 960 and is capped at 900. The end of a lock does not reset the count, so a single
    // wrong PIN is enough to lock again.
    for (int expected : {30, 60, 120, 240, 480, 900, 900}) {
        TypeWrong(1);
        ASSERT_TRUE(door->IsLocked());
        EXPECT_EQ(Message(), eng::Format("Réessaie dans {0}:{1:00}", expected / 60, expected % 60));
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
    // Without the reset these would be the fifth to eighth wrong PINs and would lock the door.
    TypeWrong(4);
    EXPECT_FALSE(door->IsLocked());
    EXPECT_EQ(prefs().GetInt(PinGuessGuard::PP_FAILED_TRIES), 4);
}

TEST_F(PinGuessGuardTest, AWallClockChangeDuringTheRunDoesNotShortenTheLock) {
    CreateDoorWithFeedback();
    TypeWrong(5);
    // An hour is far beyond the lock's 30 seconds, yet only the one second passed on the engine
    // clock counts.
    wallClock += 3600;
    Wait(1);
    EXPECT_TRUE(door->IsLocked());
    EXPECT_EQ(Message(), "Réessaie dans 0:29");
}

// The door built again over the same preferences file, as after quitting or killing the app.
class PinGuessGuardRestartTest : public PinGuessGuardTest {
protected:
    PinGuessGuardRestartTest() { OpenPrefsFile(); }
    // The in-memory store goes back before `folder` and the base fixtures are destroyed, so no
    // store is left open on the folder's file.
    ~PinGuessGuardRestartTest() override { plat::Prefs::SetInstance(std::move(_memoryPrefs)); }

    void OpenPrefsFile() {
        auto previous = plat::Prefs::SetInstance(plat::Prefs::OpenFile(folder / "prefs.sqlite3"));
        // The first call replaces the in-memory store, which is kept for the end. Later calls
        // replace a file-backed store, which is dropped and so released.
        if (!_memoryPrefs) _memoryPrefs = std::move(previous);
    }
    // The old door goes first and the file is opened anew, so the next door can know of the lock
    // only from what was stored.
    PinDoorControllerTMP* RestartDoor() {
        eng::DestroyImmediate(door->GameObject());
        OpenPrefsFile();
        return CreateDoorWithFeedback();
    }

    testing_support::TempDir folder;

private:
    std::unique_ptr<plat::Prefs> _memoryPrefs;
};

TEST_F(PinGuessGuardRestartTest, TheLockAndTheCountOutliveTheApp) {
    struct Case {
        const char* name;
        std::int64_t wallClockMove;  // between the two runs
        const char* message;
    };
    // Ten seconds later 30 - 10 = 20 remain. A clock set back restarts the full 30 seconds and
    // never lengthens them, so -1 does not give 31. After 31 seconds the keys are free, but the
    // count of 5 stays stored.
    for (const Case& c :
         {Case{"ten seconds later", 10, "Réessaie dans 0:20"},
          Case{"clock set back an hour", -3600, "Réessaie dans 0:30"},
          Case{"clock set back a second", -1, "Réessaie dans 0:30"}, Case{"after the lock's end", 31, ""}}) {
        plat::Prefs::Instance().DeleteAll();
        CreateDoorWithFeedback();
        TypeWrong(5);
        // The wall clock alone is moved, as the time between two runs can be known only from it.
        wallClock += c.wallClockMove;
        RestartDoor();
        engine.RunFrames(1);
        EXPECT_EQ(Message(), c.message) << c.name;
        EXPECT_EQ(KeysInteractable(), std::string(c.message).empty()) << c.name;
        EXPECT_EQ(prefs().GetInt(PinGuessGuard::PP_FAILED_TRIES), 5) << c.name;
        eng::DestroyImmediate(door->GameObject());
    }
}

TEST_F(PinGuessGuardRestartTest, AWrongPinAfterARestartDoublesTheStoredCountsLock) {
    CreateDoorWithFeedback();
    TypeWrong(5);
    wallClock += 31;
    engine.clock().Advance(31);
    RestartDoor();
    engine.RunFrames(1);
    ASSERT_TRUE(KeysInteractable());
    // This is the sixth wrong PIN in the stored count, so the lock is 60 seconds. Had the count
    // been lost, one wrong PIN would not lock at all.
    TypeWrong(1);
    EXPECT_EQ(Message(), "Réessaie dans 1:00");
}

}  // namespace
