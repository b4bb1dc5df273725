// The quit countdown, the close button and the hard restart, off Android and on a simulated device.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "device/AppQuitCountdown.h"
#include "device/CloseAppButton.h"
#include "device/HardRestart.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "platform/device/Device.h"

using plat::LockTaskState;
using Names = std::vector<std::string>;

namespace {

// Drives the three ways of leaving the app on a headless engine with a test clock and compares the
// recorded Android calls, the quit request and the log. The countdown changes its label each
// second, asks to quit at the end and, on a device where the app is still pinned, ends the process
// a moment later. The close button acts at once, and the restart clears kept objects and loads a
// scene after its delay. Tests set the device's state and refusals before they trigger an action,
// then advance time in steps that fall between the events they tell apart.
class AppQuitCountdownTest : public DeviceFixture {
protected:
    // A countdown with a label, configured before it wakes.
    AppQuitCountdown* Countdown(const std::function<void(AppQuitCountdown&)>& configure = {}) {
        // The fixture keeps the label of the latest countdown only, and that is the one
        // `MessagesOver` reads.
        label = NewObject("QuitLabel")->AddComponent<eng::Text>();
        return Spawn<AppQuitCountdown>([&](AppQuitCountdown& c) {
            c.label = label;
            if (configure) configure(c);
        });
    }
    // The label at each half second from now until `seconds` have gone by, without repeats.
    std::vector<std::string> MessagesOver(double seconds) {
        std::vector<std::string> seen;
        // The label is read before time moves on. For 4.5 seconds that makes nine readings, at 0,
        // 0.5 and so on up to 4.0, and the clock then stands at 4.5.
        for (double t = 0; t < seconds; t += 0.5) {
            if (seen.empty() || seen.back() != label->GetText()) seen.push_back(label->GetText());
            engine.Advance(0.5);
        }
        return seen;
    }
    eng::Text* label = nullptr;
};

TEST_F(AppQuitCountdownTest, OffAndroidCountsDownEachSecondThenOnlyAsksToQuit) {
    auto* countdown = Countdown();
    countdown->ShowAndQuit();
    countdown->ShowAndQuit();  // a second call does not start another countdown

    // The last message, for 1 s, appears at 4.0. The clock stops at 4.5, still short of the end,
    // and the half second added below reaches 5.0, where the quit request is due.
    EXPECT_EQ(MessagesOver(4.5),
              (Names{"L’application va se fermer dans 5 s…", "L’application va se fermer dans 4 s…",
                     "L’application va se fermer dans 3 s…", "L’application va se fermer dans 2 s…",
                     "L’application va se fermer dans 1 s…"}));
    EXPECT_FALSE(QuitRequested());
    engine.Advance(0.5);
    EXPECT_TRUE(QuitRequested());
}

TEST_F(AppQuitCountdownTest, ACountdownOfZeroOrLessCountsFromOne) {
    for (int seconds : {0, -3}) {
        auto* countdown = Countdown([seconds](AppQuitCountdown& c) { c.countdownSeconds = seconds; });
        countdown->ShowAndQuit();
        EXPECT_EQ(label->GetText(), "L’application va se fermer dans 1 s…");
        // Stopping at 0.75 s shows that a count of 0 or -3 does not quit at once. The next quarter
        // completes the one second it is raised to.
        engine.Advance(0.75);
        EXPECT_FALSE(QuitRequested());
        engine.Advance(0.25);
        EXPECT_TRUE(QuitRequested());
        // The quit request is cleared apart from the engine: left standing from the first pass, it
        // would fail the check in the second that nothing has been asked yet. The new scene gives
        // the next countdown a place to live.
        eng::Engine::Reset();
        plat::Device::ClearQuitRequest();
        engine.LoadScene("Again", [](eng::Scene&) {});
    }
}

TEST_F(AppQuitCountdownTest, PinnedAppGetsTheHintKeepsItsPinAndIsEndedAfterQuitting) {
    auto& device = UseAndroid();
    device.SetLockTaskState(LockTaskState::Pinned);
    auto* countdown = Countdown([](AppQuitCountdown& c) { c.countdownSeconds = 2; });
    countdown->ShowAndQuit();

    EXPECT_EQ(
        MessagesOver(1.5),
        (Names{"L’application va se fermer dans 2 s.\n\nSi l’app est épinglée, maintiens **Retour + Apps "
               "récentes** pour dépinner.",
               "L’application va se fermer dans 1 s.\n\nSi l’app est épinglée, maintiens **Retour + Apps "
               "récentes** pour dépinner."}));
    // One vibration belongs to the whole countdown, although two messages have been shown by now.
    // The pin is left alone, since the user is told how to undo it.
    EXPECT_EQ(device.CountCalls("vibrate"), 1u);
    EXPECT_EQ(device.CountCalls("stopLockTask"), 0u);

    // This completes the two seconds. The task is removed together with the quit request, while
    // ending the process waits.
    engine.Advance(0.5);
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(device.CountCalls("finishAndRemoveTask"), 1u);
    EXPECT_EQ(device.CountCalls("System.exit"), 0u) << "the process gets 0.4 s to end by itself";
    // Half a second outlasts the 0.4 s wait, and as the app is still pinned the process is now
    // ended, as the very last call.
    engine.Advance(0.5);
    ASSERT_EQ(device.CountCalls("System.exit"), 1u);
    EXPECT_EQ(device.Calls().back(), (plat::AndroidCall{"System.exit", {"0"}}));
}

TEST_F(AppQuitCountdownTest, ProcessIsEndedOnlyWhileStillPinned) {
    struct Case {
        bool forceKill;
        bool unpinnedMeanwhile;
        size_t exits;
    };
    // The process is ended only if the option is on and the app is still pinned after the wait, so
    // just the first case expects an exit.
    for (Case c : {Case{true, false, 1}, Case{true, true, 0}, Case{false, false, 0}}) {
        // Each case needs a device with an empty call list, as the exits are counted per case.
        auto& device = UseAndroid();
        device.SetLockTaskState(LockTaskState::Pinned);
        auto* countdown = Countdown([&](AppQuitCountdown& q) {
            q.countdownSeconds = 1;
            q.forceKillIfStillPinned = c.forceKill;
        });
        countdown->ShowAndQuit();
        // The countdown ends at 1.0 s and the pin is looked at again 0.4 s later. At 1.1 s the
        // unpinning falls between the two, and the next half second goes past the second check.
        engine.Advance(1.1);
        if (c.unpinnedMeanwhile) device.SetLockTaskState(LockTaskState::None);
        engine.Advance(0.5);
        EXPECT_EQ(device.CountCalls("System.exit"), c.exits) << c.forceKill << c.unpinnedMeanwhile;
    }
}

TEST_F(AppQuitCountdownTest, LockedAppIsUnlockedAtOnceAndCancellingDoesNotRelock) {
    auto& device = UseAndroid();
    device.SetLockTaskState(LockTaskState::Locked);
    // The hint is switched on so that its absence below is due to the state: it is for a pinned
    // app, and a locked one is released by the countdown itself.
    auto* countdown = Countdown([](AppQuitCountdown& c) { c.showDepinInstruction = true; });
    countdown->ShowAndQuit();
    EXPECT_EQ(device.CountCalls("stopLockTask"), 1u);
    EXPECT_EQ(device.LockTaskStateNow(), LockTaskState::None);
    EXPECT_EQ(label->GetText(), "L’application va se fermer dans 5 s…") << "no hint when only locked";

    countdown->CancelQuit();
    // Six seconds is more than the full five, so a countdown that had gone on in spite of the
    // cancelling would have quit by now.
    engine.Advance(6);
    EXPECT_FALSE(QuitRequested());
    EXPECT_FALSE(countdown->IsRunning());
    EXPECT_EQ(device.CountCalls("startLockTask"), 0u);
    EXPECT_EQ(device.CountCalls("finishAndRemoveTask"), 0u);
}

TEST_F(AppQuitCountdownTest, RefusedTaskRemovalFallsBackToFinishAndFailuresAreSilent) {
    auto& device = UseAndroid();
    // Each refusal tests another rule: `finish` stands in for the task removal, a failed vibration
    // is ignored, and a state that cannot be read is taken as not pinned. None of them may stop
    // the quit or log a warning.
    device.Refuse("finishAndRemoveTask");
    device.Refuse("vibrate");
    device.Refuse("getLockTaskModeState");
    auto* countdown = Countdown([](AppQuitCountdown& c) { c.countdownSeconds = 1; });
    countdown->ShowAndQuit();
    // Two seconds cover the one-second countdown and the 0.4 s wait, so a process exit would have
    // shown up by now.
    engine.Advance(2);
    EXPECT_EQ(device.CountCalls("finish"), 1u);
    EXPECT_TRUE(QuitRequested());
    EXPECT_EQ(device.CountCalls("System.exit"), 0u) << "an unreadable state counts as not pinned";
    EXPECT_EQ(engine.log().Count(eng::LogLevel::Warning), 0u);
}

TEST_F(AppQuitCountdownTest, OverlayIsShownForTheCountdownAndHiddenWithinASecondOfCancelling) {
    eng::SceneObject* overlayObject = NewObject("QuitOverlay");
    auto* group = overlayObject->AddComponent<eng::CanvasGroup>();
    // The overlay starts fully hidden, so that each value checked after the start must have been
    // set by the countdown.
    group->alpha = 0;
    group->blocksRaycasts = group->interactable = false;
    overlayObject->SetActive(false);
    auto* countdown = Countdown([group](AppQuitCountdown& c) { c.overlay = group; });

    countdown->ShowAndQuit();
    EXPECT_TRUE(overlayObject->ActiveSelf());
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->blocksRaycasts && group->interactable);

    // This lies between two passes, which come a second apart. The cancelling is noticed at the
    // pass due at 2 s, and the second added below brings the clock to 2.25 s.
    engine.Advance(1.25);
    countdown->CancelQuit();
    EXPECT_TRUE(overlayObject->ActiveSelf()) << "the countdown hides it at its next pass";
    engine.Advance(1.0);
    EXPECT_FALSE(overlayObject->ActiveSelf());
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->blocksRaycasts || group->interactable);

    // Shown by hand while no countdown runs, the overlay has no later pass to hide it, so
    // `CancelQuit` must do it directly.
    overlayObject->SetActive(true);
    countdown->CancelQuit();
    EXPECT_FALSE(overlayObject->ActiveSelf()) << "with no countdown it goes at once";
    countdown->ShowAndQuit();
    EXPECT_TRUE(countdown->IsRunning()) << "a cancelled countdown can be started again";
}

TEST_F(AppQuitCountdownTest, CancelButtonIsShownAndCancelsInsteadOfItsCodeListeners) {
    auto* cancel = NewObject("Cancel")->AddComponent<eng::Button>();
    cancel->GameObject()->SetActive(false);
    int oldListenerCalls = 0;
    // This stands for a listener added in code before the countdown took the button over. It must
    // not run any more when the button is pressed.
    cancel->onClick.AddListener([&oldListenerCalls] { ++oldListenerCalls; });
    auto* countdown = Countdown([cancel](AppQuitCountdown& c) { c.cancelButton = cancel; });

    countdown->ShowAndQuit();
    EXPECT_TRUE(cancel->GameObject()->ActiveSelf());
    cancel->onClick.Invoke();
    EXPECT_EQ(oldListenerCalls, 0);
    engine.Advance(6);
    EXPECT_FALSE(QuitRequested());

    // A second countdown on the same button, this time without cancelling, must hide it when it
    // starts.
    auto* noCancel = Countdown([cancel](AppQuitCountdown& c) {
        c.cancelButton = cancel;
        c.allowCancel = false;
    });
    noCancel->ShowAndQuit();
    EXPECT_FALSE(cancel->GameObject()->ActiveSelf());
}

class CloseAppButtonTest : public DeviceFixture {};

TEST_F(CloseAppButtonTest, RemovesTheTaskOrSendsItBackFirstThenQuits) {
    for (bool removeTask : {true, false}) {
        auto& device = UseAndroid();
        Spawn<CloseAppButton>([removeTask](CloseAppButton& b) {
            b.androidRemoveTask = removeTask;
        })->QuitApp();
        // Without the removal option the task is first sent to the back, but it is still removed
        // afterwards. Only the order of calls tells the two settings apart.
        Names expected =
            removeTask ? Names{"finishAndRemoveTask"} : Names{"moveTaskToBack", "finishAndRemoveTask"};
        EXPECT_EQ(device.CallNames(), expected);
        EXPECT_TRUE(QuitRequested());
        // Without this, the request from the first pass would satisfy the check in the second.
        plat::Device::ClearQuitRequest();
    }
}

TEST_F(CloseAppButtonTest, FailuresAreWarnedAndTheEngineStillQuits) {
    auto& device = UseAndroid();
    device.Refuse("finishAndRemoveTask");
    Spawn<CloseAppButton>()->QuitApp();
    // A refused call is still recorded, so the list shows both the attempt and the one that
    // replaced it.
    EXPECT_EQ(device.CallNames(), (Names{"finishAndRemoveTask", "finish"}));
    EXPECT_EQ(engine.log().Count(eng::LogLevel::Warning), 0u) << "finish took over";

    // Now both ways fail. The warning carries the reason given by the last attempt, and the engine
    // is asked to quit all the same.
    device.Refuse("finish", "plus d'activité");
    Spawn<CloseAppButton>()->QuitApp();
    EXPECT_EQ(engine.log().Texts(eng::LogLevel::Warning),
              (Names{"[CloseAppButton] Android close fallback: plus d'activité"}));
    EXPECT_TRUE(QuitRequested());
}

TEST_F(CloseAppButtonTest, OffAndroidWarnsAndQuits) {
    // With no simulated device the Android step fails as a whole and takes the same path: one
    // warning, then the quit.
    Spawn<CloseAppButton>()->QuitApp();
    EXPECT_EQ(engine.log().Texts(eng::LogLevel::Warning),
              (Names{"[CloseAppButton] Android close fallback: unavailable: not an Android device"}));
    EXPECT_TRUE(QuitRequested());
}

class HardRestartTest : public DeviceFixture {
protected:
    // The fixture has loaded its own scene before these loaders are registered, so both counts
    // start at zero and show only what a restart loads.
    HardRestartTest() {
        // The scene the fixture loaded first is the first of the build.
        eng::SceneManager::RegisterScene("DeviceTest", [this](eng::Scene&) { ++bootLoads; });
        eng::SceneManager::RegisterScene("Other", [this](eng::Scene&) { ++otherLoads; });
    }
    int bootLoads = 0;
    int otherLoads = 0;
};

TEST_F(HardRestartTest, ClearsKeptObjectsWipesPrefsAndReloadsTheStartScene) {
    eng::SceneObject* kept = NewObject("Kept");
    eng::SceneManager::KeepAcrossScenes(kept);
    // The reference turns false once the object is destroyed, which the plain pointer could not
    // show.
    eng::Ref<eng::SceneObject> keptRef(kept);
    prefs().SetInt("PinDoor.Bypass", 1);
    // Slowed time must not carry over into the restarted app. The call sets it back to 1 at once,
    // before the delay has run.
    eng::Time::timeScale = 0.25f;

    auto* restart = Spawn<HardRestart>([](HardRestart& r) {
        r.startupSceneName = "Other";
        r.wipePrefs = true;
        r.delaySeconds = 0.5f;
    });
    restart->RestartNow();
    restart->RestartNow();
    EXPECT_EQ(eng::Time::timeScale, 1.0f);
    // A quarter second is half the delay, so the kept object and the preferences must still be
    // there. The 0.75 s added later brings the total to 1 s, well past it.
    engine.Advance(0.25);
    EXPECT_TRUE(keptRef) << "nothing happens before the delay";
    EXPECT_TRUE(prefs().HasKey("PinDoor.Bypass"));

    engine.Advance(0.75);
    EXPECT_FALSE(keptRef);
    EXPECT_FALSE(prefs().HasKey("PinDoor.Bypass"));
    EXPECT_EQ(otherLoads, 1) << "one restart, however often asked";
    EXPECT_EQ(bootLoads, 0);
}

TEST_F(HardRestartTest, EmptyNameLoadsTheFirstSceneEvenFromAKeptObject) {
    // The scene name is left empty, which selects the first scene of the build.
    HardRestart* restart = Spawn<HardRestart>([](HardRestart& r) { r.purgeAssets = true; });
    // The object running the restart is itself among the kept ones to be cleared, yet the scene
    // must still be loaded.
    eng::SceneManager::KeepAcrossScenes(restart->GameObject());
    eng::Ref<HardRestart> restartRef(restart);
    restart->RestartNow();
    engine.RunFrames(3);
    EXPECT_EQ(bootLoads, 1);
    EXPECT_FALSE(restartRef) << "the kept object that restarted goes too";
}

}  // namespace
