// KioskModeCore: the stored choice and its application on a simulated Android device and off Android.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "device/KioskModeCore.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"

using plat::LockTaskState;
using Names = std::vector<std::string>;

namespace {

// Follows the kiosk choice from the settings switch to the preference, and from there to the
// device when it is applied. The switch writes the preference and a log line; the apply button,
// the start of the component or a regained focus turns the stored value into calls on Android. The
// simulated device records those calls and keeps its lock task state and UI flags, so the tests
// can check both the order of the steps and their outcome. Without UseAndroid no device is
// installed and just the log shows what was asked.
constexpr const char* ENABLE_LINE = "[Kiosk] ENABLE requested/applied.";
constexpr const char* DISABLE_LINE = "[Kiosk] DISABLE requested/applied.";

class KioskModeCoreTest : public DeviceFixture {};

// A kiosk component wired to a settings switch and an apply button.
class KioskSettingsTest : public DeviceFixture {
protected:
    // The switch and the button sit on objects of their own, so they outlive the kiosk component
    // when a test destroys it. A second call makes a new set and points the two fields at it.
    KioskModeCore* SpawnWired() {
        toggle = NewObject("KioskToggle")->AddComponent<eng::Toggle>();
        apply = NewObject("ApplyButton")->AddComponent<eng::Button>();
        return Spawn<KioskModeCore>([this](KioskModeCore& k) {
            k.kioskToggle = toggle;
            k.applyButton = apply;
        });
    }
    eng::Toggle* toggle = nullptr;
    eng::Button* apply = nullptr;
};

TEST_F(KioskSettingsTest, SwitchShowsTheStoredChoiceWithoutWritingIt) {
    SpawnWired();
    EXPECT_FALSE(toggle->IsOn()) << "absent means not wanted";
    // Setting the switch to its first position must not count as a user's change, which would
    // store a 0 where nothing was stored.
    EXPECT_FALSE(prefs().HasKey("UserPref.KioskEnabled"));
    EXPECT_TRUE(engine.log().Texts().empty());

    prefs().SetInt("UserPref.KioskEnabled", 1);
    SpawnWired();
    EXPECT_TRUE(toggle->IsOn());
}

TEST_F(KioskSettingsTest, TurningTheSwitchOnlyRecordsTheWishUntilApplied) {
    auto& device = UseAndroid();
    SpawnWired();
    toggle->SetIsOn(true);
    // The default of -1 tells a missing key from a stored 0.
    EXPECT_EQ(prefs().GetInt("UserPref.KioskEnabled", -1), 1);
    EXPECT_EQ(engine.log().Texts(), (Names{"[Kiosk] Pref 'UserPref.KioskEnabled' => 1 (mémorisé)"}));
    EXPECT_TRUE(device.Calls().empty()) << "nothing is applied by the switch";

    apply->onClick.Invoke();
    EXPECT_EQ(device.LockTaskStateNow(), LockTaskState::Pinned);

    // Turning the switch off is also just a wish: the device is unpinned by the second press of
    // the button.
    toggle->SetIsOn(false);
    EXPECT_EQ(prefs().GetInt("UserPref.KioskEnabled", -1), 0);
    EXPECT_TRUE(engine.log().Contains("[Kiosk] Pref 'UserPref.KioskEnabled' => 0 (mémorisé)"));
    apply->onClick.Invoke();
    EXPECT_EQ(device.LockTaskStateNow(), LockTaskState::None);
}

// The button reads the preference, so it works without a switch in the scene.
TEST_F(KioskSettingsTest, WithoutASwitchTheButtonAppliesTheStoredChoice) {
    auto& device = UseAndroid();
    prefs().SetInt("UserPref.KioskEnabled", 1);
    apply = NewObject("ApplyButton")->AddComponent<eng::Button>();
    Spawn<KioskModeCore>([this](KioskModeCore& k) { k.applyButton = apply; });
    apply->onClick.Invoke();
    EXPECT_EQ(device.LockTaskStateNow(), LockTaskState::Pinned);
}

TEST_F(KioskSettingsTest, ADestroyedComponentNoLongerListens) {
    KioskModeCore* kiosk = SpawnWired();
    // The component must take its listeners off both controls, or the two calls below would reach
    // a destroyed object.
    eng::DestroyImmediate(kiosk->GameObject());
    toggle->SetIsOn(true);
    apply->onClick.Invoke();
    EXPECT_FALSE(prefs().HasKey("UserPref.KioskEnabled"));
    EXPECT_TRUE(engine.log().Texts().empty());
}

TEST_F(KioskModeCoreTest, OffAndroidEnableAndDisableOnlyLog) {
    KioskModeCore* kiosk = Spawn<KioskModeCore>();
    kiosk->EnableKiosk();
    kiosk->DisableKiosk();
    EXPECT_EQ(engine.log().Texts(), (Names{ENABLE_LINE, DISABLE_LINE}));
    EXPECT_FALSE(kiosk->IsKioskActive());
}

TEST_F(KioskModeCoreTest, EnableHidesTheBarsOnTheUiThreadThenPins) {
    auto& device = UseAndroid();
    // Keeps the actions posted to the UI thread in a queue until RunUiActions, so the test can
    // look at the moment between posting and running.
    device.SetDeferUiActions(true);
    KioskModeCore* kiosk = Spawn<KioskModeCore>();
    kiosk->EnableKiosk();

    // Pinning does not wait for the flags: startLockTask is called while the posted action is
    // still queued, so setSystemUiVisibility is not in the list yet.
    EXPECT_EQ(device.CallNames(), (Names{"runOnUiThread", "startLockTask"}));
    EXPECT_EQ(device.SystemUiVisibility(), 0) << "the flags wait for Android's UI thread";
    EXPECT_EQ(device.RunUiActions(), 1u);
    EXPECT_EQ(device.SystemUiVisibility(), 0x1706);
    EXPECT_TRUE(kiosk->IsKioskActive());
    EXPECT_TRUE(engine.log().Contains(ENABLE_LINE));
}

// The switches limit enabling alone. Disabling undoes both steps even when this component did not
// make them, as with the pin set by hand here.
TEST_F(KioskModeCoreTest, DisableAlwaysUnpinsAndClearsTheFlagsWhateverTheSwitches) {
    auto& device = UseAndroid();
    KioskModeCore* kiosk = Spawn<KioskModeCore>([](KioskModeCore& k) {
        k.useImmersiveOnAndroid = false;
        k.tryAndroidLockTask = false;
    });
    kiosk->EnableKiosk();
    EXPECT_TRUE(device.Calls().empty()) << "both switches off: enabling touches nothing";

    device.SetLockTaskState(LockTaskState::Pinned);
    kiosk->DisableKiosk();
    // Actions are not deferred in this test, so the posted one runs at once and its call directly
    // follows runOnUiThread.
    EXPECT_EQ(device.CallNames(), (Names{"stopLockTask", "runOnUiThread", "setSystemUiVisibility"}));
    EXPECT_EQ(device.Calls().back().arguments, (Names{"0"}));
    EXPECT_EQ(device.LockTaskStateNow(), LockTaskState::None);
    EXPECT_FALSE(kiosk->IsKioskActive());
}

// One refused device call, the direction of the change, the start of the expected warning and a
// different step that must still be called.
struct RefusalCase {
    const char* refused;
    bool enable;
    const char* warning;
    const char* stepThatStillRuns;
};

class KioskRefusalTest : public DeviceFixture, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(KioskRefusalTest, RefusedStepIsWarnedAndTheNextStillRuns) {
    const RefusalCase& c = GetParam();
    auto& device = UseAndroid();
    // Pinned in the enabling cases too, which shows that startLockTask is called even when the pin
    // is already there.
    device.SetLockTaskState(LockTaskState::Pinned);
    device.Refuse(c.refused, "non merci");
    KioskModeCore* kiosk = Spawn<KioskModeCore>();
    kiosk->ApplyKiosk(c.enable);

    // Exactly one warning is expected, made of the step's own text followed by the device's
    // reason.
    EXPECT_EQ(engine.log().Texts(eng::LogLevel::Warning), (Names{std::string(c.warning) + "non merci"}));
    EXPECT_EQ(device.CountCalls(c.stepThatStillRuns), 1u);
    // The closing line is logged even after a refusal, so it tells that the steps were gone
    // through, not that they succeeded.
    EXPECT_TRUE(engine.log().Contains(c.enable ? ENABLE_LINE : DISABLE_LINE));
}

// The first two cases refuse the flags at different points, when the action is posted and when it
// runs, and expect the same warning. In the last case the surviving step comes before the refused
// one, since disabling unpins first.
INSTANTIATE_TEST_SUITE_P(
    EachAndroidStep, KioskRefusalTest,
    ::testing::Values(
        RefusalCase{"setSystemUiVisibility", true,
                    "[Kiosk][Android] SetAndroidImmersive error: ", "startLockTask"},
        RefusalCase{"runOnUiThread", true, "[Kiosk][Android] SetAndroidImmersive error: ", "startLockTask"},
        RefusalCase{"startLockTask", true,
                    "[Kiosk][Android] startLockTask refusé ou indisponible: ", "setSystemUiVisibility"},
        RefusalCase{"stopLockTask", false,
                    "[Kiosk][Android] stopLockTask refusé ou indisponible: ", "setSystemUiVisibility"},
        RefusalCase{"setSystemUiVisibility", false,
                    "[Kiosk][Android] ClearAndroidImmersive error: ", "stopLockTask"}));

TEST_F(KioskModeCoreTest, ARefusedPinLeavesTheAppRunningUnpinned) {
    auto& device = UseAndroid();
    device.Refuse("startLockTask", "l'utilisateur a refusé");
    KioskModeCore* kiosk = Spawn<KioskModeCore>();
    kiosk->EnableKiosk();
    // Gives a retry on a later frame the chance to show up in the call count.
    engine.RunFrames(3);
    EXPECT_FALSE(kiosk->IsKioskActive());
    EXPECT_EQ(device.CountCalls("startLockTask"), 1u) << "nothing retries until the next apply";
}

TEST_F(KioskModeCoreTest, LockTaskStateReadsBack) {
    auto& device = UseAndroid();
    KioskModeCore* kiosk = Spawn<KioskModeCore>();
    // Both Locked and Pinned count as active.
    for (auto [state, active] :
         {std::pair{LockTaskState::None, false}, std::pair{LockTaskState::Locked, true},
          std::pair{LockTaskState::Pinned, true}}) {
        device.SetLockTaskState(state);
        EXPECT_EQ(kiosk->IsKioskActive(), active) << static_cast<int>(state);
    }
    device.Refuse("getLockTaskModeState");
    EXPECT_FALSE(kiosk->IsKioskActive()) << "a failed read counts as no lock task";
}

TEST_F(KioskModeCoreTest, StartAppliesTheStoredChoiceOnlyWhenAsked) {
    auto& device = UseAndroid();
    prefs().SetInt("UserPref.KioskEnabled", 1);
    Spawn<KioskModeCore>();
    engine.RunFrames(2);
    EXPECT_TRUE(device.Calls().empty()) << "applyFromPrefsOnStart is off by default";

    Spawn<KioskModeCore>([](KioskModeCore& k) { k.applyFromPrefsOnStart = true; });
    engine.RunFrames(2);
    EXPECT_EQ(device.LockTaskStateNow(), LockTaskState::Pinned);
    EXPECT_EQ(device.SystemUiVisibility(), KioskModeCore::IMMERSIVE_FLAGS);

    // The device is still pinned from the step before, so this also shows that an unwanted kiosk
    // is actively taken down at start, not just left alone.
    prefs().SetInt("UserPref.KioskEnabled", 7);
    Spawn<KioskModeCore>([](KioskModeCore& k) { k.applyFromPrefsOnStart = true; });
    engine.RunFrames(2);
    EXPECT_EQ(device.LockTaskStateNow(), LockTaskState::None) << "any value but 1 means not wanted";
    EXPECT_EQ(device.SystemUiVisibility(), 0);
}

TEST_F(KioskModeCoreTest, RegainingFocusHidesTheBarsAgainAndRenewsThePin) {
    auto& device = UseAndroid();
    prefs().SetInt("UserPref.KioskEnabled", 1);
    // Start does not apply anything here, so the calls after the focus returns come from
    // reapplyOnFocus.
    Spawn<KioskModeCore>([](KioskModeCore& k) { k.reapplyOnFocus = true; });
    engine.RunFrames(1);

    eng::Engine::BroadcastApplicationFocus(false);
    EXPECT_TRUE(device.Calls().empty()) << "losing focus does nothing";

    device.SetSystemUiVisibility(0);  // the system showed its own UI
    // Both parts are undone, so the checks below need the flags and the pin to be set again.
    device.SetLockTaskState(LockTaskState::None);
    device.ClearCalls();
    eng::Engine::BroadcastApplicationFocus(true);
    EXPECT_EQ(device.SystemUiVisibility(), KioskModeCore::IMMERSIVE_FLAGS);
    EXPECT_EQ(device.LockTaskStateNow(), LockTaskState::Pinned);
}

}  // namespace
