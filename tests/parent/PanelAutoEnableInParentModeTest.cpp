// The panel shown only in parent mode: its state at enable and across mode changes for each setting,
// the open PIN panel as parent condition, the manual calls and the mode listener's lifetime.
#include "parent/PanelAutoEnableInParentMode.h"
#include "parent/PanelSwitchTestSupport.h"

using namespace eng;

// Checks a switch that shows its panel while the parent condition holds, which is parent mode or,
// when asked for, an open PIN panel. CreateShowing sets the panel and a recorder before the switch
// is enabled. Events from the service make it evaluate the condition at once; PIN panel changes
// need a poll, a mode event or a new enabling. conditionAnnounced records changes of the condition
// and panelAnnounced changes of the panel, which can differ because the settings decide what the
// panel does.
class PanelAutoEnableTest : public PanelSwitchTest<PanelAutoEnableInParentMode> {
protected:
    PanelAutoEnableInParentMode* CreateShowing(
        const std::function<void(PanelAutoEnableInParentMode&)>& more = {}) {
        return CreateSwitch([&](PanelAutoEnableInParentMode& s) {
            s.panelToEnable = panel;
            s.onParentConditionChanged.AddListener(
                [this](bool condition) { conditionAnnounced.push_back(condition); });
            if (more) more(s);
        });
    }
    std::vector<bool> conditionAnnounced;
};

TEST_F(PanelAutoEnableTest, ThePanelFollowsTheModeAsItsSettingsSay) {
    struct Case {
        bool desiredActiveStateInParent;
        bool autoDisableInKid;
        bool defaultActiveStateInKid;
        bool shownAtStart;  // in child mode, the panel shown before
        bool shownInParent;
        bool shownBackInChild;
    };
    // Without autoDisableInKid the default state is applied at enabling but not on leaving parent
    // mode. The fourth row shows it: the panel starts shown, is hidden at enabling by the default,
    // is shown by Enter and stays shown after Exit.
    const std::vector<Case> cases = {
        {true, true, false, false, true, false},
        {true, true, true, false, true, false},  // the default only counts without autoDisableInKid
        {false, true, false, false, false, false},
        {true, false, false, false, true, true},  // left shown when parent mode ends
        {true, false, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "desired " << c.desiredActiveStateInParent << ", autoDisable "
                                        << c.autoDisableInKid << ", default " << c.defaultActiveStateInKid);
        panel->SetActive(true);
        conditionAnnounced.clear();
        auto* shower = CreateShowing([&](PanelAutoEnableInParentMode& s) {
            s.desiredActiveStateInParent = c.desiredActiveStateInParent;
            s.autoDisableInKid = c.autoDisableInKid;
            s.defaultActiveStateInKid = c.defaultActiveStateInKid;
        });
        EXPECT_EQ(panel->ActiveSelf(), c.shownAtStart);
        service->Enter();
        EXPECT_EQ(panel->ActiveSelf(), c.shownInParent);
        service->Exit();
        EXPECT_EQ(panel->ActiveSelf(), c.shownBackInChild);
        // The condition is announced whatever the panel does: in the third row the panel stays
        // hidden throughout, yet both changes are recorded. Enabling in child mode announces
        // nothing.
        EXPECT_EQ(conditionAnnounced, (std::vector<bool>{true, false}));
        // Without this the switch would keep answering the service and work against the next row's
        // settings on the same panel.
        DestroyImmediate(shower->GameObject());
    }
}

TEST_F(PanelAutoEnableTest, EnabledInParentModeThePanelIsShownAtOnceAndEachChangeIsAnnounced) {
    panel->SetActive(false);
    service->Enter();
    CreateShowing();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(conditionAnnounced, (std::vector<bool>{true}));
    // The service raises its event on every Enter, so it's the switch that has to drop the
    // repeated value.
    service->Enter();
    EXPECT_EQ(conditionAnnounced, (std::vector<bool>{true})) << "only changes of the condition";
    service->Exit();
    EXPECT_EQ(panelAnnounced, (std::vector<bool>{true, false}));
}

TEST_F(PanelAutoEnableTest, AnOpenPinPanelCountsAsParentConditionOnlyWhenAskedTo) {
    panel->SetActive(false);
    auto* ignoring = CreateShowing([](PanelAutoEnableInParentMode& s) { s.watchPinPanelByPolling = true; });
    pinPanel->SetActive(true);
    // This is 20 frames, enough for at least one poll, so the hidden panel shows that the PIN
    // panel was ignored rather than not yet looked at.
    engine.Advance(0.2);
    EXPECT_FALSE(panel->ActiveSelf());
    // Removed at once, so that everything recorded after the clearing below comes from the second
    // switch.
    DestroyImmediate(ignoring->GameObject());

    pinPanel->SetActive(false);
    conditionAnnounced.clear();
    CreateShowing([](PanelAutoEnableInParentMode& s) {
        s.watchPinPanelByPolling = true;
        s.enableWhilePinOpen = true;
    });
    pinPanel->SetActive(true);
    // After 5 frames, or 50 ms, no poll has happened yet; after 11 frames, or 110 ms, one must
    // have.
    engine.RunFrames(5);
    EXPECT_FALSE(panel->ActiveSelf()) << "not before the next poll";
    engine.RunFrames(6);
    EXPECT_TRUE(panel->ActiveSelf());
    pinPanel->SetActive(false);
    engine.Advance(0.11);
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(conditionAnnounced, (std::vector<bool>{true, false}));
}

TEST_F(PanelAutoEnableTest, WithoutPollingAnOpenPinPanelIsSeenAtTheNextModeChangeOrEnable) {
    panel->SetActive(false);
    pinPanel->SetActive(true);
    auto* shower = CreateShowing([](PanelAutoEnableInParentMode& s) { s.enableWhilePinOpen = true; });
    EXPECT_TRUE(panel->ActiveSelf()) << "seen when enabled";
    pinPanel->SetActive(false);
    engine.Advance(0.5);
    EXPECT_TRUE(panel->ActiveSelf()) << "the default is not to poll";
    // The service is already in child mode, but Exit raises its event all the same. That event
    // makes the switch look at the PIN panel again, find it closed and hide the panel.
    service->Exit();
    EXPECT_FALSE(panel->ActiveSelf());
    // The manual calls act without regard to the condition: this one shows the panel in child mode
    // with the PIN panel closed.
    shower->ForceShow();
    EXPECT_TRUE(panel->ActiveSelf());
    shower->ForceHide();
    EXPECT_FALSE(panel->ActiveSelf());
    // One entry for each step: enabling, the mode event, ForceShow and ForceHide.
    EXPECT_EQ(panelAnnounced, (std::vector<bool>{true, false, true, false}));
}

TEST_F(PanelAutoEnableTest, TheModeListenerIsHeldOnlyWhileEnabledAndAMissingPanelIsReported) {
    const size_t before = ModeListeners();
    auto* shower = CreateShowing();
    shower->OnEnable();  // a second enable notification must not subscribe twice
    EXPECT_EQ(ModeListeners(), before + 1);
    // Deactivating the object has to release the listener just as disabling the component would.
    shower->GameObject()->SetActive(false);
    EXPECT_EQ(ModeListeners(), before);
    service->Enter();
    EXPECT_FALSE(panel->ActiveSelf()) << "an inactive switch ignores the mode";
    // The Enter missed while inactive isn't lost, because enabling reads the current mode and
    // shows the panel.
    shower->GameObject()->SetActive(true);
    EXPECT_TRUE(panel->ActiveSelf());
    // Destroy takes effect later than DestroyImmediate, so a frame is run before the listeners are
    // counted.
    Destroy(shower->GameObject());
    engine.RunFrames(1);
    EXPECT_EQ(ModeListeners(), before);
    service->Exit();  // nothing calls into the destroyed switch
    // A switch still listening would have hidden the panel on Exit, so a shown panel confirms that
    // nothing reacted.
    EXPECT_TRUE(panel->ActiveSelf());

    auto* unset = CreateSwitch();
    service->Enter();
    unset->ForceShow();
    // Enabling, a mode change and ForceShow all meet the missing panel, yet one warning is logged.
    EXPECT_EQ(engine.log().Texts(LogLevel::Warning),
              (std::vector<std::string>{"[PanelAutoEnableInParentMode] panelToEnable n'est pas assigné."}));
}
