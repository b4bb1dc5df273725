// DailyScreenTimeLimiter: counting in the foreground outside parent mode, storage, day changes and the
// limit-reached objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "DeviceFixture.h"
#include "device/DailyScreenTimeLimiter.h"
#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "parent/ParentAdminModeService.h"
#include "platform/device/TrustedClock.h"

namespace {

using Limiter = DailyScreenTimeLimiter;

// Seconds, the unit world.clock->Pass takes: 24 * 3600 = 86400, so from the fixture's noon one DAY
// lands at noon on the next date.
constexpr int DAY = 24 * 3600;

// Holds the date at Sunday 15 March 2026 and the time at noon, so counting a few seconds stays far
// from midnight and the weekday tests know which allowance applies. The tests write prefs first
// and spawn second, because a limiter takes up its stored state, and may count its first second,
// while it is being created.
class DailyScreenTimeLimiterTest : public DeviceFixture {
protected:
    DailyScreenTimeLimiterTest() {
        world.clock->SetLocalDateYmd("20260315");
        world.clock->SetLocalTime(12, 0);
    }
    ParentAdminModeService* SpawnParentModeService() {
        return eng::SceneObject::Create("ParentMode")->AddComponent<ParentAdminModeService>();
    }
    // A limiter told the parent mode by `service`, as the scene wires it.
    Limiter* SpawnInformedBy(ParentAdminModeService& service) {
        // The registration sits in the setup callback so that the mode reaches the limiter before
        // its first tick. ParentModeAlreadyOnAtCreationPausesUntilItEnds relies on this: it
        // expects 100 seconds to stay 100, where a late notice would have cost one.
        return Spawn<Limiter>([&](Limiter& l) { service.KeepInformed(&l, &Limiter::SetParentMode); });
    }

    // Stores a running feature with `remaining` seconds left today, last refilled today.
    void StoreRunning(int hours, int minutes, int remaining) {
        // Call this before spawning. The reset date equals the fixture's date, so the start does
        // not refill and `remaining` survives, less the one second the first tick counts.
        // `remaining` may lie outside the allowance or below zero, which some tests use on
        // purpose.
        prefs().SetInt(Limiter::PP_ENABLED, 1);
        prefs().SetInt(Limiter::PP_HOURS, hours);
        prefs().SetInt(Limiter::PP_MINUTES, minutes);
        prefs().SetInt(Limiter::PP_REMAINING_SEC, remaining);
        prefs().SetString(Limiter::PP_LAST_RESET_YYYYMMDD, "20260315");
    }
    Limiter* SpawnWithLimitObjects() {
        // Both objects start in the state opposite to "limit reached", so a test that sees
        // LimitShown() knows the limiter switched them. Each call makes a new pair and overwrites
        // the members, so after a second spawn the two checks look at the newest limiter's
        // objects.
        shownAtLimit = NewObject("LimitScreen");
        shownAtLimit->SetActive(false);
        hiddenAtLimit = NewObject("Catalogue");
        return Spawn<Limiter>([this](Limiter& l) {
            l.activateOnLimitReached = {shownAtLimit};
            l.deactivateOnLimitReached = {hiddenAtLimit};
        });
    }
    // LimitShown and LimitHidden each need both objects in the right state. If only one of them
    // was switched, both return false, so test the one you expect and don't negate the other.
    bool LimitShown() const { return shownAtLimit->ActiveSelf() && !hiddenAtLimit->ActiveSelf(); }
    bool LimitHidden() const { return !shownAtLimit->ActiveSelf() && hiddenAtLimit->ActiveSelf(); }
    // The default of -1 keeps a missing key apart from a stored zero, which is a real value once
    // the allowance is spent.
    int StoredRemaining() { return prefs().GetInt(Limiter::PP_REMAINING_SEC, -1); }

    eng::SceneObject* shownAtLimit = nullptr;
    eng::SceneObject* hiddenAtLimit = nullptr;
};

// Nothing is stored beforehand, so the limiter runs on its defaults: off, with 1 h 30, which is
// 5400 seconds. The 2.5 seconds give a wrongly running count time to show up, and the key loop
// proves that merely starting leaves prefs untouched.
TEST_F(DailyScreenTimeLimiterTest, FirstRunStartsFullAndOffAndWritesNothing) {
    Limiter* limiter = Spawn<Limiter>();
    engine.Advance(2.5);
    EXPECT_FALSE(limiter->IsFeatureEnabled());
    EXPECT_EQ(limiter->DailySeconds(), 5400);
    EXPECT_EQ(limiter->RemainingSeconds(), 5400);
    for (const char* key : {Limiter::PP_ENABLED, Limiter::PP_HOURS, Limiter::PP_MINUTES,
                            Limiter::PP_REMAINING_SEC, Limiter::PP_LAST_RESET_YYYYMMDD})
        EXPECT_FALSE(prefs().HasKey(key)) << key;
}

TEST_F(DailyScreenTimeLimiterTest, CountsOneSecondAtStartAndEachSecondAfterStoringEveryOne) {
    StoreRunning(0, 1, 60);
    Limiter* limiter = Spawn<Limiter>();
    EXPECT_EQ(limiter->RemainingSeconds(), 59) << "the first tick runs at creation";
    EXPECT_EQ(StoredRemaining(), 59);
    // Storage is read after each second instead of once at the end, since a count that stored only
    // now and then could still finish on the right number.
    for (int expected : {58, 57, 56}) {
        engine.Advance(1.0);
        EXPECT_EQ(StoredRemaining(), expected);
    }
    // A time scale of zero stops scaled time, so a count built on it would stay at 56 here.
    eng::Time::timeScale = 0;
    engine.Advance(1.0);
    EXPECT_EQ(StoredRemaining(), 55) << "the count runs in real time";
}

// One way to stop the count. The name becomes the test's suffix; the limiter is handed to every
// action, though only the direct SetParentMode case uses it.
struct Pauser {
    const char* name;
    std::function<void(Limiter&)> pause;
};

class LimiterPauseTest : public DailyScreenTimeLimiterTest, public ::testing::WithParamInterface<Pauser> {};

TEST_P(LimiterPauseTest, NoTimeIsCountedWhilePaused) {
    StoreRunning(1, 0, 100);
    // The service is created for all four cases, not just the one that enters parent mode, because
    // that case reaches it through Instance() and the limiter must already be registered with it.
    Limiter* limiter = SpawnInformedBy(*SpawnParentModeService());
    engine.RunFrames(1);
    ASSERT_EQ(limiter->RemainingSeconds(), 99);
    // The count is known to be running at this point, as the 99 asserted above shows. Without that
    // check a limiter that had not started would pass as paused.
    GetParam().pause(*limiter);
    // Long enough for three whole ticks, so an unpaused count would reach 96.
    engine.Advance(3.5);
    EXPECT_EQ(limiter->RemainingSeconds(), 99);
    EXPECT_EQ(StoredRemaining(), 99);
}

// Googletest builds test names from the last lambda, so each Pauser name must be unique and made
// of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    EachPause, LimiterPauseTest,
    ::testing::Values(Pauser{"FocusLost", [](Limiter&) { eng::Engine::BroadcastApplicationFocus(false); }},
                      Pauser{"AppPaused", [](Limiter&) { eng::Engine::BroadcastApplicationPause(true); }},
                      Pauser{"SetParentMode", [](Limiter& l) { l.SetParentMode(true); }},
                      Pauser{"ParentModeEntered",
                             [](Limiter&) { ParentAdminModeService::Instance()->Enter(); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DailyScreenTimeLimiterTest, CountResumesWithFocusAndStoresOnEveryFocusChange) {
    StoreRunning(1, 0, 100);
    Limiter* limiter = Spawn<Limiter>();
    engine.RunFrames(1);
    int stores = 0;
    // Counts writes of the remainder, even when the value is unchanged: 99 is already stored when
    // focus is lost, and that store still has to be seen. The lambda refers to the local `stores`,
    // so it has to be removed before the test returns.
    const int listener = plat::Prefs::AddChangeListener([&](std::string_view key) {
        if (key == Limiter::PP_REMAINING_SEC) ++stores;
    });
    eng::Engine::BroadcastApplicationFocus(false);
    EXPECT_EQ(stores, 1);
    eng::Engine::BroadcastApplicationFocus(true);
    EXPECT_EQ(stores, 2);
    // Removed before time moves on, because the next tick writes the remainder too and is not a
    // focus change.
    plat::Prefs::RemoveChangeListener(listener);
    EXPECT_EQ(StoredRemaining(), 99);
    engine.Advance(1.0);
    EXPECT_EQ(limiter->RemainingSeconds(), 98);
}

TEST_F(DailyScreenTimeLimiterTest, ParentModeAlreadyOnAtCreationPausesUntilItEnds) {
    StoreRunning(1, 0, 100);
    ParentAdminModeService* service = SpawnParentModeService();
    service->Enter();
    Limiter* limiter = SpawnInformedBy(*service);
    // The creation tick and the two seconds that follow are all skipped, so the remainder is still
    // the stored 100.
    engine.Advance(2.5);
    EXPECT_EQ(limiter->RemainingSeconds(), 100);

    service->Exit();
    engine.Advance(1.0);
    EXPECT_EQ(limiter->RemainingSeconds(), 99);
}

TEST_F(DailyScreenTimeLimiterTest, SpentAllowanceSwitchesTheLimitObjects) {
    // Two seconds left: the creation tick takes one, so the limit is still hidden after the spawn,
    // and the next second brings the remainder to zero and switches the objects.
    StoreRunning(1, 0, 2);
    Limiter* limiter = SpawnWithLimitObjects();
    EXPECT_TRUE(LimitHidden());
    engine.Advance(1.0);
    EXPECT_EQ(limiter->RemainingSeconds(), 0);
    EXPECT_TRUE(LimitShown());
    engine.Advance(2.0);
    EXPECT_EQ(StoredRemaining(), 0) << "never below zero";

    // The remainder is still zero here, so hiding depends on the feature being off and not on time
    // being left. Enabling again does not look at the zero remainder either; the objects stay
    // hidden until something refills or a later check shows them.
    limiter->DisableFeature();
    EXPECT_TRUE(LimitHidden()) << "turning the feature off always hides the limit";
    limiter->EnableFeature();
    EXPECT_TRUE(LimitHidden()) << "turning it on again waits for the next refill or reset";
    EXPECT_EQ(prefs().GetInt(Limiter::PP_ENABLED), 1);

    // A reset fills the remainder with the stored allowance, 1 h = 3600, and no second has been
    // counted yet when it is read back.
    limiter->ResetCountdown();
    EXPECT_EQ(StoredRemaining(), 3600);
    EXPECT_TRUE(LimitHidden());
}

// No time is advanced, so the objects must be switched by the start itself.
TEST_F(DailyScreenTimeLimiterTest, StartingWithTheAllowanceSpentShowsTheLimitAtOnce) {
    StoreRunning(1, 0, 0);
    SpawnWithLimitObjects();
    EXPECT_TRUE(LimitShown());
}

TEST_F(DailyScreenTimeLimiterTest, ANewDayRefillsTheAllowance) {
    StoreRunning(0, 10, 0);
    Limiter* limiter = SpawnWithLimitObjects();
    ASSERT_TRUE(LimitShown());

    // Pass lets real time go by, which the limiter accepts as a new day. Setting the date with
    // SetLocalDateYmd does not have that effect on a running app, as the date stories below show.
    world.clock->Pass(DAY);
    engine.Advance(1.0);
    // The order inside the tick matters: 10 minutes give 600, then the same tick counts one,
    // leaving 599. Counting before refilling would leave 600.
    EXPECT_EQ(limiter->RemainingSeconds(), 599) << "refilled, then the tick counted one second";
    EXPECT_EQ(prefs().GetString(Limiter::PP_LAST_RESET_YYYYMMDD), "20260316");
    EXPECT_TRUE(LimitHidden());
}

TEST_F(DailyScreenTimeLimiterTest, ADayThatBeginsWhileOffRecordsTheDateWithoutRefilling) {
    StoreRunning(0, 10, 42);
    // Overrides the enabled flag written by StoreRunning, keeping its 42 seconds and its date.
    prefs().SetInt(Limiter::PP_ENABLED, 0);
    Limiter* limiter = Spawn<Limiter>();
    world.clock->Pass(DAY);
    engine.Advance(1.0);
    // Recording the date while off is what prevents a refill on enabling. If the 15th were still
    // stored, EnableFeature followed by a tick would give 599 instead of 41.
    EXPECT_EQ(prefs().GetString(Limiter::PP_LAST_RESET_YYYYMMDD), "20260316");
    EXPECT_EQ(limiter->RemainingSeconds(), 42);

    limiter->EnableFeature();
    engine.Advance(1.0);
    EXPECT_EQ(limiter->RemainingSeconds(), 41) << "the same day does not refill once the feature is on";
}

// What the child (or time) does to the device in one step of a story, and what is left of the 10-minute
// allowance after the next tick. Every step takes one counted second.
enum class Do {
    Pass,            // time goes by (`seconds`), the app running
    SetDate,         // the device's date set to `date` while the app runs
    SetDateStopped,  // the app quit, the date set to `date`, the app started again
    Restart,         // the app quit and started again
    RebootOnDate,    // the device switched off, on again with its date set to `date`, the app started
    ParentReset,     // "Remettre à zéro"
};
// `date` is read only by the steps that set one and `seconds` only by Pass. `remaining` is the
// expected value after the step's counted second, so it already includes that second.
struct DayStep {
    Do act;
    const char* date = "";
    int seconds = 0;
    int remaining = 0;
};
// The steps share one clock and one set of prefs, so each expected value depends on everything
// before it. Inserting a step shifts the later numbers of the story.
struct DayStory {
    const char* name;
    std::vector<DayStep> steps;
};

class LimiterDateTest : public DailyScreenTimeLimiterTest, public ::testing::WithParamInterface<DayStory> {
protected:
    // Makes every step cost exactly one second by two routes: steps on a running app fall through
    // to the Advance at the end, while those that restart return early because the new limiter
    // counts its first second as it starts.
    void Play(const DayStep& step) {
        switch (step.act) {
            case Do::Pass:
                world.clock->Pass(step.seconds);
                break;
            case Do::SetDate:
                world.clock->SetLocalDateYmd(step.date);
                break;
            case Do::SetDateStopped:
                // Returning here skips the final Advance; a break would count a second time and
                // leave each restart step one too low.
                return Restart([&] { world.clock->SetLocalDateYmd(step.date); });
            case Do::Restart:
                return Restart([] {});
            case Do::RebootOnDate:
                return Restart([&] {
                    world.clock->Reboot();
                    world.clock->SetLocalDateYmd(step.date);
                });
            case Do::ParentReset:
                limiter->ResetCountdown();
                break;
        }
        engine.Advance(1.0);
    }
    // The start counts its first second at once.
    void Restart(const std::function<void()>& whileStopped) {
        // The order follows a real stop and start: the old limiter goes first so it can't see the
        // clock change, then the clock is altered, and only then is a new limiter made from what
        // prefs hold.
        eng::DestroyImmediate(limiter->GameObject());
        whileStopped();
        // The clock's interface is static and does not go away with the limiter, so it has to be
        // restarted by hand, before the new limiter asks it for the day.
        plat::TrustedClock::Restart();
        // Replaces the pointer to the destroyed limiter, which the remaining steps and checks go
        // on using.
        limiter = Spawn<Limiter>();
    }
    Limiter* limiter = nullptr;
};

// Each story starts on Sunday 2026-03-15 at noon with 100 seconds left, and the first tick leaves 99.
TEST_P(LimiterDateTest, OnlyTheNextRealDayRefills) {
    StoreRunning(0, 10, 100);
    limiter = Spawn<Limiter>();
    ASSERT_EQ(limiter->RemainingSeconds(), 99);
    int number = 0;
    for (const DayStep& step : GetParam().steps) {
        ++number;
        Play(step);
        EXPECT_EQ(limiter->RemainingSeconds(), step.remaining) << "step " << number << " " << step.date;
        // The stored value is compared as well because a later restart step begins from it and not
        // from the limiter's memory.
        EXPECT_EQ(StoredRemaining(), step.remaining) << "step " << number << " " << step.date;
    }
}

// In TimePassesToTheNextDay the second step lets an hour pass yet costs one second, 599 to 598,
// because the count follows engine ticks and the clock only decides the day. In
// NewBootAfterTheDateWasSetForward the boot on the 16th refills to 599, and going back to the 15th
// gives 598 and 597. A day later it really is the 16th, already refilled for, hence 596; the 17th
// refills to 599.
INSTANTIATE_TEST_SUITE_P(
    Stories, LimiterDateTest,
    ::testing::Values(
        DayStory{"TimePassesToTheNextDay", {{Do::Pass, "", DAY, 599}, {Do::Pass, "", 3600, 598}}},
        DayStory{"BackTwoDaysThenForwardOneWhileRunning",
                 {{Do::SetDate, "20260313", 0, 98},
                  {Do::SetDate, "20260314", 0, 97},
                  {Do::SetDate, "20260316", 0, 96},
                  {Do::Pass, "", DAY, 599}}},
        DayStory{"BackTwoDaysThenForwardOneWhileStopped",
                 {{Do::SetDateStopped, "20260313", 0, 98},
                  {Do::SetDateStopped, "20260314", 0, 97},
                  {Do::Restart, "", 0, 96}}},
        DayStory{"ForwardWhileRunningOrStopped",
                 {{Do::SetDate, "20260316", 0, 98},
                  {Do::SetDate, "20270315", 0, 97},
                  {Do::SetDateStopped, "20260317", 0, 96},
                  {Do::Pass, "", DAY, 599}}},
        DayStory{"ManyRestartsInOneDay",
                 {{Do::Restart, "", 0, 98},
                  {Do::Restart, "", 0, 97},
                  {Do::SetDate, "20260314", 0, 96},
                  {Do::Restart, "", 0, 95},
                  {Do::Pass, "", DAY, 599}}},
        // A new boot has only the wall clock: a date set forward before it refills once, and a date
        // later put right refills nothing until the real days pass the one refilled for.
        DayStory{"NewBootAfterTheDateWasSetForward",
                 {{Do::RebootOnDate, "20260316", 0, 599},
                  {Do::SetDate, "20260315", 0, 598},
                  {Do::RebootOnDate, "20260315", 0, 597},
                  {Do::Pass, "", DAY, 596},
                  {Do::Pass, "", DAY, 599}}},
        DayStory{"NewBootsBackThenForward",
                 {{Do::RebootOnDate, "20260313", 0, 98},
                  {Do::RebootOnDate, "20260314", 0, 97},
                  {Do::RebootOnDate, "20260315", 0, 96},
                  {Do::Pass, "", DAY, 599}}},
        // After a clock far ahead was put right, the parent's reset makes today the allowance's day again.
        DayStory{"ParentResetAfterAClockFarAhead",
                 {{Do::RebootOnDate, "20270315", 0, 599},
                  {Do::RebootOnDate, "20260315", 0, 598},
                  {Do::ParentReset, "", 0, 599},
                  {Do::Pass, "", DAY, 599}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The unreadable date is replaced by today's at the start, so it causes a single refill: 600, less
// the first second. Keeping it would refill again at every start.
TEST_F(DailyScreenTimeLimiterTest, AnUnreadableStoredDateCountsAsANewDay) {
    StoreRunning(0, 10, 5);
    prefs().SetString(Limiter::PP_LAST_RESET_YYYYMMDD, "zzz");
    Limiter* limiter = Spawn<Limiter>();
    EXPECT_EQ(limiter->RemainingSeconds(), 599);
    EXPECT_EQ(prefs().GetString(Limiter::PP_LAST_RESET_YYYYMMDD), "20260315");
}

// Hours are limited to 0 to 24 and minutes to 0 to 59, with no minutes left beside 24 hours. So 24
// h 30 and 30 h 10 both give 86400, and -2 h 70 becomes 0 h 59 = 3540. In the last case the
// allowance is zero, so the 7 seconds left are not counted down.
TEST_F(DailyScreenTimeLimiterTest, StoredAllowanceIsClampedAndARemainderBelowZeroIsZero) {
    struct Case {
        int hours, minutes, remaining;
        int daily, remainingAfterStart;
    };
    for (Case c : {Case{24, 30, 100, 86400, 99}, Case{30, 10, 100, 86400, 99}, Case{-2, 70, 100, 3540, 99},
                   Case{1, 0, -5, 3600, 0}, Case{0, 0, 7, 0, 7}}) {
        StoreRunning(c.hours, c.minutes, c.remaining);
        Limiter* limiter = Spawn<Limiter>();
        EXPECT_EQ(limiter->DailySeconds(), c.daily) << c.hours << "h" << c.minutes;
        EXPECT_EQ(limiter->RemainingSeconds(), c.remainingAfterStart) << c.hours << "h" << c.minutes;
        // Ends this limiter before the next case is stored, so two of them never share the same
        // keys.
        eng::DestroyImmediate(limiter->GameObject());
    }
}

// The three seconds outlast two seconds of running because nothing is counted against a zero
// allowance, and a remainder above zero keeps the limit hidden. The new day's refill brings in the
// zero allowance and, unlike the reset, shows the limit.
TEST_F(DailyScreenTimeLimiterTest, AZeroAllowanceNeverCountsAndShowsTheLimitOnlyAtZero) {
    StoreRunning(0, 0, 3);
    Limiter* limiter = SpawnWithLimitObjects();
    engine.Advance(2.0);
    EXPECT_EQ(limiter->RemainingSeconds(), 3);
    EXPECT_TRUE(LimitHidden());
    limiter->ResetCountdown();
    EXPECT_TRUE(LimitHidden()) << "a reset always hides the limit";
    world.clock->Pass(DAY);
    engine.Advance(1.0);
    EXPECT_EQ(limiter->RemainingSeconds(), 0);
    EXPECT_TRUE(LimitShown());
}

// A limiter with its countdown texts and its three buttons.
class LimiterScreenTest : public DailyScreenTimeLimiterTest {
protected:
    static eng::Text* NewText(const char* name) { return NewObject(name)->AddComponent<eng::Text>(); }
    static eng::Button* NewButton(const char* name) { return NewObject(name)->AddComponent<eng::Button>(); }

    // Passing false leaves the hours and minutes texts null, which makes the limiter fall back on
    // the single countdown text. The colon, buttons and overlay are made either way.
    Limiter* SpawnScreen(bool separateTexts = true) {
        hours = separateTexts ? NewText("Hours") : nullptr;
        minutes = separateTexts ? NewText("Minutes") : nullptr;
        colon = NewText("Colon");
        single = NewText("Countdown");
        enable = NewButton("Enable");
        disable = NewButton("Disable");
        reset = NewButton("Reset");
        overlay = NewObject("DisabledOverlay");
        // The widgets are attached during setup because tests read them directly after the spawn,
        // with no frame in between.
        return Spawn<Limiter>([this](Limiter& l) {
            l.txtHours = hours;
            l.txtMinutes = minutes;
            l.txtColon = colon;
            l.TXTtmpcountdown = single;
            l.enableButton = enable;
            l.disableButton = disable;
            l.resetButton = reset;
            l.disabledOverlay = overlay;
        });
    }
    // Which of enable, disable, reset and the disabled overlay are shown, as "EDRO" with '-' for hidden.
    std::string Shown() const {
        // The letters keep a fixed order, so "E-RO" means enable, reset and overlay shown with
        // disable hidden.
        std::string shown;
        shown += enable->GameObject()->ActiveSelf() ? 'E' : '-';
        shown += disable->GameObject()->ActiveSelf() ? 'D' : '-';
        shown += reset->GameObject()->ActiveSelf() ? 'R' : '-';
        shown += overlay->ActiveSelf() ? 'O' : '-';
        return shown;
    }

    eng::Text* hours = nullptr;
    eng::Text* minutes = nullptr;
    eng::Text* colon = nullptr;
    eng::Text* single = nullptr;
    eng::Button* enable = nullptr;
    eng::Button* disable = nullptr;
    eng::Button* reset = nullptr;
    eng::SceneObject* overlay = nullptr;
};

TEST_F(LimiterScreenTest, LabelShowsWholeHoursAndMinutesLeft) {
    struct Case {
        int remaining;
        const char* hours;
        const char* minutes;
    };
    // Leftover seconds are dropped: 3661 is 1 h 1 min 1 s and reads 01 01. Hours stop at 99 while
    // minutes are still worked out from the full value, so 359999 reads 99 59 but 360000, exactly
    // 100 hours, reads 99 00. A negative remainder reads as zero.
    for (Case c : {Case{5400, "01", "30"}, Case{59, "00", "00"}, Case{3661, "01", "01"},
                   Case{359999, "99", "59"}, Case{360000, "99", "00"}, Case{-20, "00", "00"}}) {
        StoreRunning(24, 0, c.remaining);
        prefs().SetInt(Limiter::PP_ENABLED, 0);  // nothing counted while reading the label
        Limiter* limiter = SpawnScreen();
        EXPECT_EQ(hours->GetText(), c.hours) << c.remaining;
        EXPECT_EQ(minutes->GetText(), c.minutes) << c.remaining;
        EXPECT_EQ(colon->GetText(), ":");
        EXPECT_FALSE(single->GameObject()->ActiveSelf()) << "the single text is not needed";
        eng::DestroyImmediate(limiter->GameObject());
    }
}

TEST_F(LimiterScreenTest, WithoutSeparateNumbersTheSingleTextCountsDown) {
    // 3661 seconds, of which the creation tick takes one: 3660 is exactly 01:01. One more second
    // gives 3659, or 60 minutes and 59 seconds, so the text drops to 01:00.
    StoreRunning(2, 0, 3601 + 60);
    SpawnScreen(false);
    EXPECT_EQ(single->GetText(), "01:01");
    EXPECT_TRUE(single->GameObject()->ActiveSelf());
    engine.Advance(1.0);
    EXPECT_EQ(single->GetText(), "01:00");
}

TEST_F(LimiterScreenTest, ButtonsAndOverlayFollowTheFeatureAndParentMode) {
    // No prefs are stored, so the feature starts off with the default allowance; that is why the
    // overlay shows and the reset at the end gives 5400.
    Limiter* limiter = SpawnScreen();
    EXPECT_EQ(Shown(), "E-RO");
    limiter->SetParentMode(true);
    EXPECT_EQ(Shown(), "E-R-") << "the parent sees the settings, not the overlay";

    enable->onClick.Invoke();
    EXPECT_EQ(Shown(), "-DR-");
    EXPECT_EQ(prefs().GetInt(Limiter::PP_ENABLED), 1);

    limiter->SetParentMode(false);
    disable->onClick.Invoke();
    EXPECT_EQ(Shown(), "E-RO");
    EXPECT_EQ(prefs().GetInt(Limiter::PP_ENABLED), 0);

    // Plants a value in storage behind the limiter's back, so the 5400 read afterwards can only
    // come from a write made by the reset button.
    prefs().SetInt(Limiter::PP_REMAINING_SEC, 12);
    reset->onClick.Invoke();
    EXPECT_EQ(StoredRemaining(), 5400);
}

TEST_F(LimiterScreenTest, ColonBlinksWhileTheFeatureIsOnAndStaysWhileOff) {
    // Reads the colon's enabled flag before each quarter-second step. 0.25 is exact in binary, so
    // three seconds give exactly 12 samples with no rounding at the end of the loop.
    auto colonStates = [this](double seconds) {
        std::string states;
        for (double t = 0; t < seconds; t += 0.25) {
            states += colon->Enabled() ? ':' : ' ';
            engine.Advance(0.25);
        }
        return states;
    };
    StoreRunning(1, 0, 100);
    Limiter* limiter = SpawnScreen();
    limiter->SetParentMode(true);
    std::string blinking = colonStates(3);
    // Hidden for a fifth of each blink, also while parent mode pauses the count (quarter-second samples).
    EXPECT_EQ(std::count(blinking.begin(), blinking.end(), ' '), 2) << blinking;

    limiter->DisableFeature();
    EXPECT_EQ(colonStates(3), "::::::::::::");
}

// A limiter with its two allowance inputs.
class LimiterInputTest : public DailyScreenTimeLimiterTest {
protected:
    // Without stored hours and minutes the fields open on the default 01 and 30, which the tests
    // of refused edits expect to come back.
    Limiter* SpawnInputs() {
        hours = NewObject("HoursInput")->AddComponent<eng::InputField>();
        minutes = NewObject("MinutesInput")->AddComponent<eng::InputField>();
        hint = NewObject("Hint")->AddComponent<eng::Text>();
        return Spawn<Limiter>([this](Limiter& l) {
            l.hoursInput = hours;
            l.minutesInput = minutes;
            l.allowanceHint = hint;
        });
    }
    eng::InputField* hours = nullptr;
    eng::InputField* minutes = nullptr;
    eng::Text* hint = nullptr;
};

TEST_F(LimiterInputTest, InputsShowTheStoredAllowanceAndUnlockOnlyInParentMode) {
    StoreRunning(2, 5, 100);
    Limiter* limiter = SpawnInputs();
    EXPECT_EQ(hours->GetText(), "02");
    EXPECT_EQ(minutes->GetText(), "05");
    EXPECT_EQ(hours->GetContentType(), eng::InputField::ContentType::IntegerNumber);
    EXPECT_EQ(minutes->characterLimit, 2);
    // The `||` makes this fail if either field is open, and the `&&` below makes the other check
    // fail if either is still locked.
    EXPECT_FALSE(hours->Interactable() || minutes->Interactable());
    limiter->SetParentMode(true);
    EXPECT_TRUE(hours->Interactable() && minutes->Interactable());
}

// The expected -1 is also the default passed to GetInt, so a refused edit is checked by its keys
// being absent, not by a stored -1.
struct EditCase {
    const char* hoursText;
    const char* minutesText;
    bool editHours;                  // which input finishes editing, with its text as typed
    int storedHours, storedMinutes;  // -1: nothing stored (the text was refused)
    const char* hoursShown;
    const char* minutesShown;
};

class LimiterEditTest : public LimiterInputTest, public ::testing::WithParamInterface<EditCase> {};

// Digits are clamped into the day; anything else is refused with the hint, and the fields show the stored
// allowance (the default 1 h 30 here) again.
TEST_P(LimiterEditTest, FinishedEditIsClampedShownAndSavedOrRefused) {
    const EditCase& c = GetParam();
    // Stores only the enabled flag. The hour and minute keys must stay missing so that a refused
    // edit can be told from one that saved the default.
    prefs().SetInt(Limiter::PP_ENABLED, 0);
    Limiter* limiter = SpawnInputs();
    // Both fields hold typed text, though only one reports the end of editing. The limiter takes
    // the other number from its field: with "2" and "7", finishing the minutes stores 2 h 7, not
    // the default hour.
    hours->SetText(c.hoursText);
    minutes->SetText(c.minutesText);
    if (c.editHours)
        hours->onEndEdit.Invoke(c.hoursText);
    else
        minutes->onEndEdit.Invoke(c.minutesText);

    const bool refused = c.storedHours < 0;
    EXPECT_EQ(prefs().GetInt(Limiter::PP_HOURS, -1), c.storedHours);
    EXPECT_EQ(prefs().GetInt(Limiter::PP_MINUTES, -1), c.storedMinutes);
    EXPECT_EQ(limiter->DailySeconds(), refused ? 5400 : c.storedHours * 3600 + c.storedMinutes * 60);
    EXPECT_EQ(hours->GetText(), c.hoursShown);
    EXPECT_EQ(minutes->GetText(), c.minutesShown);
    EXPECT_EQ(hint->GetText(), refused ? Limiter::HINT_NOT_A_NUMBER : "");
}

// Surrounding spaces are allowed, signs are not: "-0" is refused although its value would be in
// range. "99999999999" is refused for not fitting a 32-bit int, whereas 75 minutes is a readable
// number and is clamped to 59.
INSTANTIATE_TEST_SUITE_P(
    Edits, LimiterEditTest,
    ::testing::Values(
        EditCase{"24", "30", true, 24, 0, "24", "00"}, EditCase{"1", "75", false, 1, 59, "01", "59"},
        EditCase{"2", "7", false, 2, 7, "02", "07"}, EditCase{"24", "30", false, 24, 0, "24", "00"},
        EditCase{" 3 ", "05", true, 3, 5, "03", "05"}, EditCase{"-5", "10", true, -1, -1, "01", "30"},
        EditCase{"-0", "10", true, -1, -1, "01", "30"}, EditCase{"ab", "10", true, -1, -1, "01", "30"},
        EditCase{"", "10", true, -1, -1, "01", "30"}, EditCase{"99999999999", "10", true, -1, -1, "01", "30"},
        EditCase{"3", "xy", false, -1, -1, "01", "30"}, EditCase{"3", "+5", false, -1, -1, "01", "30"}));

TEST_F(LimiterInputTest, AGoodEditAfterARefusedOneTakesTheHintAway) {
    SpawnInputs();
    hours->onEndEdit.Invoke("x");
    EXPECT_EQ(hint->GetText(), Limiter::HINT_NOT_A_NUMBER);
    hours->onEndEdit.Invoke("2");
    EXPECT_EQ(hint->GetText(), "");
    EXPECT_EQ(prefs().GetInt(Limiter::PP_HOURS, -1), 2);
}

TEST_F(LimiterInputTest, ALowerAllowanceCutsTheRemainderAndAHigherOneWaits) {
    StoreRunning(1, 0, 1800);
    // With the feature off no second is counted, so the remainders below are exact.
    prefs().SetInt(Limiter::PP_ENABLED, 0);
    Limiter* limiter = SpawnInputs();
    minutes->onEndEdit.Invoke("10");  // 1 h 10 min
    EXPECT_EQ(limiter->RemainingSeconds(), 1800);
    // The minutes field still shows 10 from the edit before, so the allowance becomes 600 seconds
    // and the remainder is cut from 1800 to match. Raising it to 5 h 10 afterwards leaves 600 in
    // place until the reset gives 18600.
    hours->onEndEdit.Invoke("0");  // 0 h 10 min
    EXPECT_EQ(limiter->RemainingSeconds(), 600);
    EXPECT_EQ(StoredRemaining(), 600);
    hours->onEndEdit.Invoke("5");
    EXPECT_EQ(limiter->RemainingSeconds(), 600) << "more time comes with the next refill or reset";
    limiter->ResetCountdown();
    EXPECT_EQ(limiter->RemainingSeconds(), 5 * 3600 + 600);
}

}  // namespace

// --- The allowance day by day ----------------------------------------------------------------------

TEST(WeekdayAllowanceDates, WeekdayOfACivilDateMondayFirst) {
    // Numbers run from Monday = 0 to Sunday = 6. The dates of 1600 and 2000 test century years
    // that are leap years. The -1 cases are a text of seven characters, month 13, day 0 and a
    // letter O in place of a zero.
    const std::pair<const char*, int> cases[] = {
        {"19700101", 3}, {"20260315", 6}, {"20260316", 0},  {"20000229", 1},  {"20261225", 4},
        {"16000301", 2}, {"2026031", -1}, {"20261301", -1}, {"20260100", -1}, {"2026O315", -1}};
    for (const auto& [ymd, weekday] : cases) EXPECT_EQ(WeekdayAllowance::WeekdayOf(ymd), weekday) << ymd;
}

class LimiterWeekdayTest : public LimiterInputTest {
protected:
    // Day by day, Monday first; the same-every-day keys keep their 1 h.
    void StoreDays(const std::array<int, 7>& minutesByDay) {
        // This flag is what puts the seven day keys in charge; while it is 0, the hours and
        // minutes from StoreRunning don't set the allowance. Call it before spawning, like
        // StoreRunning.
        prefs().SetInt(WeekdayAllowance::PP_SAME_EVERY_DAY, 0);
        for (int day = 0; day < 7; ++day)
            prefs().SetInt(WeekdayAllowance::MinutesKey(day), minutesByDay[day]);
    }
};

TEST_F(LimiterWeekdayTest, EachNewDayRefillsWithThatDaysMinutes) {
    StoreRunning(1, 0, 100);  // Sunday 15 March, 100 s left
    StoreDays({20, 30, 30, 30, 30, 45, 5});
    Limiter* limiter = Spawn<Limiter>();
    EXPECT_EQ(limiter->DailySeconds(), 5 * 60) << "Sunday's allowance";
    EXPECT_EQ(limiter->RemainingSeconds(), 99) << "the start counts one second";

    world.clock->Pass(DAY);  // Monday
    engine.Advance(1.0);
    EXPECT_EQ(limiter->RemainingSeconds(), 20 * 60 - 1);
    // Five days go by between ticks but give one refill, Saturday's 45 minutes less a second =
    // 2699. Skipped days do not add up.
    world.clock->Pass(5 * DAY);  // Saturday
    engine.Advance(1.0);
    EXPECT_EQ(limiter->RemainingSeconds(), 45 * 60 - 1);
    EXPECT_EQ(StoredRemaining(), 45 * 60 - 1);
}

// Sunday's ten minutes spent, the date set to Friday and then to Saturday (two hours): while the app runs,
// and by starting the device again on each of those dates.
TEST_F(LimiterWeekdayTest, MovingTheDateToAGenerousDayGivesNothing) {
    StoreRunning(1, 0, 0);
    // The list runs from Monday, so Friday has 30 minutes, Saturday 120 and Sunday 10. A refill on
    // either moved date would therefore be plain to see against the spent zero.
    StoreDays({20, 30, 30, 30, 30, 120, 10});
    Limiter* limiter = SpawnWithLimitObjects();
    for (const char* date : {"20260313", "20260314"}) {
        world.clock->SetLocalDateYmd(date);
        engine.Advance(2.0);
        EXPECT_EQ(limiter->RemainingSeconds(), 0) << date;
        EXPECT_TRUE(LimitShown()) << date;
    }
    for (const char* date : {"20260313", "20260314"}) {
        // The same order as a real reboot: the limiter ends, the device boots with the new date,
        // the clock restarts, and then a limiter starts. The stored reset date, the 15th, is later
        // than both dates, so neither counts as a new day.
        eng::DestroyImmediate(limiter->GameObject());
        world.clock->Reboot();
        world.clock->SetLocalDateYmd(date);
        plat::TrustedClock::Restart();
        limiter = SpawnWithLimitObjects();
        engine.Advance(2.0);
        EXPECT_EQ(limiter->RemainingSeconds(), 0) << "new boot on " << date;
        EXPECT_TRUE(LimitShown()) << "new boot on " << date;
    }
}

TEST_F(LimiterWeekdayTest, WithoutDaysSetEveryDayStartsAtTheSameAllowance) {
    // No weekday keys are stored, so all seven days take the 40 minutes of the common allowance.
    // Switching to separate days then changes nothing by itself: today still has 2400 seconds.
    StoreRunning(0, 40, 100);
    Limiter* limiter = Spawn<Limiter>();
    EXPECT_TRUE(limiter->Weekdays().sameEveryDay);
    for (int minutes : limiter->Weekdays().minutes) EXPECT_EQ(minutes, 40);
    limiter->SetSameEveryDay(false);
    EXPECT_EQ(prefs().GetInt(WeekdayAllowance::PP_SAME_EVERY_DAY, -1), 0);
    EXPECT_EQ(limiter->DailySeconds(), 40 * 60);
}

TEST_F(LimiterWeekdayTest, EditingTheRemaindersDayCutsItAndAnotherDayWaits) {
    StoreRunning(1, 0, 30 * 60);  // Sunday, half an hour left
    StoreDays({60, 60, 60, 60, 60, 60, 60});
    std::array<eng::InputField*, 7> fields{};
    eng::Toggle* same = NewObject("SameEveryDay")->AddComponent<eng::Toggle>();
    for (auto& field : fields) field = NewObject("Day")->AddComponent<eng::InputField>();
    eng::Text* hint = NewObject("Hint")->AddComponent<eng::Text>();
    Limiter* limiter = Spawn<Limiter>([&](Limiter& l) {
        l.sameEveryDayToggle = same;
        // Index 0 is Monday and 6 is Sunday, the same order as the stored day keys; the cases
        // below depend on field 6 being today.
        for (int day = 0; day < 7; ++day) l.weekdayInputs[day] = fields[day];
        l.weekdaysHint = hint;
    });
    // Taken after the spawn, so it includes the second counted at creation. No time is advanced
    // after this, so a change in the remainder can only come from an edit.
    const int left = limiter->RemainingSeconds();
    EXPECT_FALSE(same->IsOn());
    EXPECT_EQ(fields[6]->GetText(), "60");
    EXPECT_FALSE(fields[0]->Interactable()) << "locked outside parent mode";
    limiter->SetParentMode(true);
    EXPECT_TRUE(fields[0]->Interactable());

    fields[0]->onEndEdit.Invoke("5");  // Monday: not today's
    EXPECT_EQ(prefs().GetInt(WeekdayAllowance::MinutesKey(0), -1), 5);
    EXPECT_EQ(limiter->RemainingSeconds(), left);
    // 9999 is cut to 1440, the minutes in 24 hours. The day's allowance grows but the remainder
    // does not, while the 10 that follows is below what is left and cuts it to 600.
    fields[6]->onEndEdit.Invoke("9999");  // Sunday, clamped to a whole day: waits for the next refill
    EXPECT_EQ(fields[6]->GetText(), "1440");
    EXPECT_EQ(limiter->RemainingSeconds(), left);
    fields[6]->onEndEdit.Invoke("10");
    EXPECT_EQ(limiter->RemainingSeconds(), 10 * 60);
    EXPECT_EQ(StoredRemaining(), 10 * 60);
    // Each refusal must leave the last good value, 10, both in the field and in storage. "12x"
    // shows that a number followed by other characters is refused whole, not read as 12.
    for (const char* refused : {"-0", "-5", "12x", "99999999999", ""}) {
        fields[6]->onEndEdit.Invoke(refused);
        EXPECT_EQ(fields[6]->GetText(), "10") << refused;
        EXPECT_EQ(hint->GetText(), Limiter::HINT_NOT_A_NUMBER) << refused;
        EXPECT_EQ(prefs().GetInt(WeekdayAllowance::MinutesKey(6), -1), 10) << refused;
    }
    fields[6]->onEndEdit.Invoke("12");
    EXPECT_EQ(hint->GetText(), "");

    // The 1 h stored under the common keys was left alone by the weekday edits, so it applies
    // again at once. The day fields lock even though parent mode is still on, since they have no
    // effect now.
    same->SetIsOn(true);  // back to the same hour every day
    EXPECT_EQ(prefs().GetInt(WeekdayAllowance::PP_SAME_EVERY_DAY, -1), 1);
    EXPECT_EQ(limiter->DailySeconds(), 3600);
    EXPECT_FALSE(fields[0]->Interactable());
}
