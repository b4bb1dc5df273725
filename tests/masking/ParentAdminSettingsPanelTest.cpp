// The parent settings' global masking toggle: the stored value at enable, the toggle's listeners
// replaced, both directions of the binding, the 2-second wait for the settings, listener lifetimes.
#include "engine/core/SceneObject.h"
#include "masking/GlobalMaskingSettings.h"
#include "masking/MaskingTestSupport.h"
#include "masking/ParentAdminSettingsPanel.h"

using namespace eng;

// Places the settings panel between a toggle and the global switch and follows changes both ways:
// a flip must reach the switch and the store, and a switch change must move the toggle and its
// caption. The constructor makes the toggle with a persistent listener that records events in
// `wired`, and CreatePanel adds the panel. The cases differ mainly in when CreateSwitch runs:
// before the panel, during its wait, or after the wait has ended.
class ParentAdminSettingsPanelTest : public MaskingTest {
protected:
    ParentAdminSettingsPanelTest() {
        toggle = SceneObject::Create("MaskingToggle")->AddComponent<Toggle>();
        caption = SceneObject::Create("Subcaption")->AddComponent<Text>();
        toggle->onValueChanged.AddPersistentListener(toggle,
                                                     [this](Toggle&, bool value) { wired.push_back(value); });
    }

    ParentAdminSettingsPanel* CreatePanel() {
        SceneObject* object = SceneObject::Create("SettingsPanel");
        // The object stays inactive until both references are set, because activating it makes the
        // panel read and bind them at once.
        object->SetActive(false);
        auto* created = object->AddComponent<ParentAdminSettingsPanel>();
        created->globalMaskingToggle = toggle;
        created->subcaption = caption;
        object->SetActive(true);
        return created;
    }
    // The default of -1 separates a missing key from a stored 0 or 1.
    static int Stored() { return prefs().GetInt(GlobalMaskingSettings::PrefKey, -1); }
    // Dereferences the current switch, so a test may call this only after CreateSwitch.
    static size_t SettingsListeners() { return GlobalMaskingSettings::I()->OnGlobalChanged.ListenerCount(); }
    void ExpectShown(bool on) const {
        EXPECT_EQ(toggle->IsOn(), on);
        EXPECT_EQ(caption->GetText(), on ? "Les zones définies bloqueront les clics."
                                         : "Zones visibles (selon réglages) mais non bloquantes.");
    }

    Toggle* toggle = nullptr;
    Text* caption = nullptr;
    std::vector<bool> wired;
};

TEST_F(ParentAdminSettingsPanelTest, ShowsTheStoredValueAndFollowsTheSettingsOnceTheyAppear) {
    prefs().SetInt(GlobalMaskingSettings::PrefKey, 0);
    int earlierCodeListenerCalls = 0;
    // Added before the panel exists, so that enabling the panel has a code listener to remove.
    toggle->onValueChanged.AddListener([&](bool) { ++earlierCodeListenerCalls; });
    CreatePanel();
    ExpectShown(false);
    EXPECT_TRUE(wired.empty()) << "set without the toggle's event";

    engine.RunFrames(3);
    GlobalMaskingSettings* settings = CreateSwitch();
    // The panel is still waiting, and one frame is enough for it to find the new switch and
    // subscribe.
    engine.RunFrames(1);
    EXPECT_EQ(SettingsListeners(), 1u);

    settings->SetEnabled(true);
    ExpectShown(true);
    EXPECT_TRUE(wired.empty());

    // Unlike the silent updates above, SetIsOn raises the event. The single false in `wired` shows
    // that the switch's reply does not raise it a second time.
    toggle->SetIsOn(false);
    EXPECT_FALSE(settings->Enabled());
    EXPECT_EQ(Stored(), 0);
    ExpectShown(false);
    EXPECT_EQ(wired, (std::vector<bool>{false})) << "listeners wired in the scene stay";
    EXPECT_EQ(earlierCodeListenerCalls, 0) << "listeners added by code are replaced";
}

TEST_F(ParentAdminSettingsPanelTest, SettingsPresentAtEnableGiveTheirOwnValueAtOnce) {
    GlobalMaskingSettings* settings = CreateSwitch(false);
    CreatePanel();
    // Nothing is stored, so off can only come from the switch's own default; without a switch the
    // panel would show on. No frame runs before the checks, so binding happens during enabling.
    ExpectShown(false);
    EXPECT_EQ(SettingsListeners(), 1u);
    toggle->SetIsOn(true);
    EXPECT_TRUE(settings->Enabled());
    EXPECT_EQ(Stored(), 1);
    ExpectShown(true);
}

TEST_F(ParentAdminSettingsPanelTest, SettingsMissingForMoreThanTwoSecondsTheToggleStillStoresTheValue) {
    CreatePanel();
    ExpectShown(true);
    // Just past the two-second wait; from here a flip goes to the preferences without a switch.
    engine.Advance(2.1);
    toggle->SetIsOn(false);
    EXPECT_EQ(Stored(), 0);
    ExpectShown(false);

    GlobalMaskingSettings* late = CreateSwitch();
    engine.RunFrames(2);
    EXPECT_EQ(SettingsListeners(), 0u) << "the panel gave up waiting";
    late->SetEnabled(true);
    EXPECT_FALSE(toggle->IsOn());
}

TEST_F(ParentAdminSettingsPanelTest, ListenersAreHeldWhileEnabledAndRemovedOnDestroy) {
    CreateSwitch();
    ParentAdminSettingsPanel* panel = CreatePanel();
    panel->SetEnabled(false);
    EXPECT_EQ(SettingsListeners(), 0u);
    panel->SetEnabled(true);
    panel->OnEnable();  // a second enable notification must not subscribe twice
    EXPECT_EQ(SettingsListeners(), 1u);
    DestroyImmediate(panel->GameObject());
    EXPECT_EQ(SettingsListeners(), 0u);
    EXPECT_EQ(toggle->onValueChanged.ListenerCount(), 0u);
    toggle->SetIsOn(false);  // the surviving toggle no longer calls into the panel
    // Still missing at the end, so neither enabling, disabling nor destroying the panel wrote a
    // value.
    EXPECT_EQ(Stored(), -1);
}

TEST_F(ParentAdminSettingsPanelTest, APanelDisabledWhileWaitingDoesNotStartListeningLater) {
    ParentAdminSettingsPanel* panel = CreatePanel();
    engine.RunFrames(2);
    // Disabled well inside the two seconds, so only the disabling can explain why the switch
    // created next gets no listener.
    panel->SetEnabled(false);
    CreateSwitch();
    engine.RunFrames(3);
    EXPECT_EQ(SettingsListeners(), 0u);
}
