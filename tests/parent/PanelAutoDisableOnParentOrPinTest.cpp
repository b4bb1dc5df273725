// The panel hidden in parent mode and while the PIN panel is open: the blocked state and its events,
// the way back to child mode, the PIN panel poll, the manual calls and the mode listener's lifetime.
#include "parent/PanelAutoDisableOnParentOrPin.h"
#include "parent/PanelSwitchTestSupport.h"

using namespace eng;

// Checks a switch that hides its panel while parent mode or an open PIN panel blocks it.
// CreateWatching connects the panel and a recorder before the switch is enabled, so announcements
// made during enabling are captured too. Mode changes arrive at once through the service's event,
// while the PIN panel is noticed by polling, so those tests have to run frames. The tests compare
// the panel's real state with two records: blockedAnnounced for the blocked state and
// panelAnnounced for the visibility.
class PanelAutoDisableTest : public PanelSwitchTest<PanelAutoDisableOnParentOrPin> {
protected:
    // The extra settings are applied last, so a test can replace what is set here. Switches made
    // in the same test all write to the same two records.
    PanelAutoDisableOnParentOrPin* CreateWatching(
        const std::function<void(PanelAutoDisableOnParentOrPin&)>& more = {}) {
        return CreateSwitch([&](PanelAutoDisableOnParentOrPin& s) {
            s.panelToDisable = panel;
            s.onBlockedChanged.AddListener([this](bool blocked) { blockedAnnounced.push_back(blocked); });
            if (more) more(s);
        });
    }
    std::vector<bool> blockedAnnounced;
};

TEST_F(PanelAutoDisableTest, ParentModeHidesThePanelAndChildModeSetsItBackOnlyWhenAskedTo) {
    struct Case {
        bool autoReenableOnKid;
        bool desiredActiveStateInKid;
        bool shownInChildModeAgain;
        std::vector<bool> panelAnnouncements;  // from enabling to the exit from parent mode
    };
    // With autoReenableOnKid the desired state already applies at enabling, and only a real change
    // is then announced. In the second row the panel is already shown, so the record starts when
    // Enter hides it. In the third it is hidden at enabling, so Enter and Exit change nothing
    // more.
    const std::vector<Case> cases = {
        {false, true, false, {true, false}},  // the initial report, then hidden
        {true, true, true, {false, true}},
        {true, false, false, {false}},  // hidden from the start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "autoReenableOnKid " << c.autoReenableOnKid << ", desired "
                                        << c.desiredActiveStateInKid);
        // An earlier row may have left the panel hidden, and each row's expectations start from a
        // shown one.
        panel->SetActive(true);
        panelAnnounced.clear();
        blockedAnnounced.clear();
        auto* watcher = CreateWatching([&](PanelAutoDisableOnParentOrPin& s) {
            s.autoReenableOnKid = c.autoReenableOnKid;
            s.desiredActiveStateInKid = c.desiredActiveStateInKid;
        });
        service->Enter();
        EXPECT_FALSE(panel->ActiveSelf());
        service->Exit();
        EXPECT_EQ(panel->ActiveSelf(), c.shownInChildModeAgain);
        EXPECT_EQ(blockedAnnounced, (std::vector<bool>{true, false}));
        EXPECT_EQ(panelAnnounced, c.panelAnnouncements);
        // The watcher must be gone before the next row; otherwise it would still answer the mode
        // events and add to the same records.
        DestroyImmediate(watcher->GameObject());
    }
}

TEST_F(PanelAutoDisableTest, EnabledInChildModeItReportsThePanelAsItIsAndInParentModeItHidesIt) {
    CreateWatching();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(panelAnnounced, (std::vector<bool>{true})) << "the initial application reports the visibility";
    EXPECT_TRUE(blockedAnnounced.empty());

    service->Enter();
    panelAnnounced.clear();
    // Showing the panel directly bypasses the first watcher, so it's the second one, enabled in
    // parent mode, that has to hide it.
    panel->SetActive(true);
    auto* late = CreateWatching();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(panelAnnounced, (std::vector<bool>{false}));
    late->TryShow();
    EXPECT_FALSE(panel->ActiveSelf()) << "blocked in parent mode";
}

TEST_F(PanelAutoDisableTest, AnOpenPinPanelHidesThePanelWithinOnePollingPeriod) {
    CreateWatching([](PanelAutoDisableOnParentOrPin& s) { s.autoReenableOnKid = true; });
    // These frames place the opening in the middle of a polling period. With 10 ms frames the
    // panel is still shown 60 ms after enabling and must be hidden by 140 ms, which is 110 ms
    // after the PIN panel opened.
    engine.RunFrames(3);
    pinPanel->SetActive(true);
    engine.RunFrames(3);
    EXPECT_TRUE(panel->ActiveSelf()) << "not before the next poll";
    engine.RunFrames(8);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(blockedAnnounced, (std::vector<bool>{true}));

    pinPanel->SetActive(false);
    engine.Advance(0.11);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(blockedAnnounced, (std::vector<bool>{true, false}));
}

TEST_F(PanelAutoDisableTest, ThePollingPeriodHasAFloorAndPollingCanBeSwitchedOff) {
    // An interval of 0 doesn't mean a poll on every frame: after 30 ms nothing has been seen yet,
    // and by 70 ms the open PIN panel has been.
    auto* watcher = CreateWatching([](PanelAutoDisableOnParentOrPin& s) { s.pinPanelPollInterval = 0; });
    pinPanel->SetActive(true);
    engine.RunFrames(3);
    EXPECT_TRUE(panel->ActiveSelf()) << "no poll before 50 ms";
    engine.RunFrames(4);
    EXPECT_FALSE(panel->ActiveSelf());

    pinPanel->SetActive(false);
    // The last poll found the PIN panel open, yet this call shows the panel without waiting for
    // another, so it looks at the PIN panel afresh.
    watcher->TryShow();
    EXPECT_TRUE(panel->ActiveSelf());
    watcher->watchPinPanelByPolling = false;
    pinPanel->SetActive(true);
    engine.Advance(0.5);
    EXPECT_TRUE(panel->ActiveSelf()) << "not polled";
    // The panel is still shown here, so it is hidden first; that way the last check tells whether
    // TryShow refused to show it.
    watcher->ForceHide();
    watcher->TryShow();
    EXPECT_FALSE(panel->ActiveSelf()) << "TryShow sees the open PIN panel itself";
}

TEST_F(PanelAutoDisableTest, TheModeListenerIsHeldOnlyWhileEnabledAndNeverTwice) {
    // The count is compared with a baseline, so listeners that don't come from the watcher make no
    // difference.
    const size_t before = ModeListeners();
    auto* watcher = CreateWatching();
    EXPECT_EQ(ModeListeners(), before + 1);
    watcher->SetEnabled(false);
    EXPECT_EQ(ModeListeners(), before);
    service->Enter();
    EXPECT_TRUE(panel->ActiveSelf()) << "a disabled watcher ignores the mode";
    // Child mode is restored before enabling again, so the rest of the test deals with the
    // subscription alone.
    service->Exit();

    watcher->SetEnabled(true);
    watcher->OnEnable();  // a second enable notification must not subscribe twice
    EXPECT_EQ(ModeListeners(), before + 1);
    DestroyImmediate(watcher->GameObject());
    EXPECT_EQ(ModeListeners(), before);
    service->Enter();  // nothing calls into the destroyed watcher
}

TEST_F(PanelAutoDisableTest, WithoutAServiceItIsChildModeAndAMissingPanelIsReportedOnce) {
    // From here on ModeListeners must not be called, because it reads through the destroyed
    // service.
    DestroyImmediate(service->GameObject());
    auto* watcher = CreateWatching([](PanelAutoDisableOnParentOrPin& s) { s.autoReenableOnKid = true; });
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(blockedAnnounced.empty());

    auto* unset = CreateSwitch();
    unset->SetEnabled(false);
    unset->SetEnabled(true);
    unset->TryShow();
    unset->ForceHide();
    // The switch without a panel is enabled twice and called twice, yet the log holds one warning.
    // The first watcher has a panel and adds none.
    EXPECT_EQ(engine.log().Texts(LogLevel::Warning),
              (std::vector<std::string>{PanelAutoDisableOnParentOrPin::MISSING_PANEL_WARNING}));
    EXPECT_EQ(std::string(PanelAutoDisableOnParentOrPin::MISSING_PANEL_WARNING),
              "[PanelAutoDisableOnParentOrPin] panelToDisable n'est pas assigné.");
    watcher->ForceHide();
    EXPECT_FALSE(panel->ActiveSelf());
}
