// The settings toggle bound to the global masking switch: user flips reach the switch and the store,
// switch changes move the toggle silently, no loop between the two, toggle groups left alone, the wait
// for a switch that appears later, and letting go when disabled.
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"
#include "masking/MaskingTestSupport.h"
#include "masking/ToggleGlobalMaskBinding.h"

using namespace eng;

// Exercises a binding that sits on the toggle's own object and keeps it in step with the global
// switch. MakeBinding builds the toggle, caption and binding; Watch records what the switch
// announces, and `toggleEvents` records what the toggle raises. Comparing the two lists shows
// whether a change went across once, silently or in a loop. A test creates the switch before
// MakeBinding to bind at once, or later to use up the binding's wait.
class ToggleGlobalMaskBindingTest : public MaskingTest {
protected:
    // A toggle with a binding on the same object and a subcaption label, shown and run for a frame.
    ToggleGlobalMaskBinding* MakeBinding(ToggleGroup* group = nullptr) {
        SceneObject* object = SceneObject::CreateWith<RectTransform>("MaskToggle");
        // Kept inactive until the caption is assigned, so that the binding does not enable with
        // its label missing.
        object->SetActive(false);
        toggle = object->AddComponent<Toggle>();
        toggle->SetGroup(group);
        // Attached before the binding enables and still called afterwards, so the binding adds its
        // own listener without clearing those already there.
        toggle->onValueChanged.AddListener([this](bool on) { toggleEvents.push_back(on); });
        caption = SceneObject::CreateWith<RectTransform>("Subcaption", object->GetTransform())
                      ->AddComponent<Text>();
        auto* binding = object->AddComponent<ToggleGlobalMaskBinding>();
        binding->subcaption = caption;
        object->SetActive(true);
        engine.RunFrames(2);
        return binding;
    }
    // Adds a listener of its own to the switch, so a test that counts OnGlobalChanged listeners
    // has to do without it.
    void Watch(GlobalMaskingSettings& settings) {
        settings.OnGlobalChanged.AddListener([this](bool enabled) { announced.push_back(enabled); });
    }
    int Stored() const { return prefs().GetInt(GlobalMaskingSettings::PrefKey, -1); }
    std::string Caption() const { return caption->GetText(); }

    Ref<Toggle> toggle;
    Ref<Text> caption;
    std::vector<bool> toggleEvents;
    std::vector<bool> announced;
};

TEST_F(ToggleGlobalMaskBindingTest, FlippingTheToggleSetsTheSwitchOnceWithoutALoop) {
    GlobalMaskingSettings* settings = CreateSwitch();
    Watch(*settings);
    MakeBinding();
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(Caption(), ToggleGlobalMaskBinding::SUBCAPTION_ON);
    EXPECT_EQ(Caption(), "Les zones définies bloqueront les clics.");

    // The flip goes from toggle to binding to switch, which announces the change back to the
    // binding. One entry in each list and one log line below show that the round trip stops there.
    toggle->SetIsOn(false);  // what a tap on the toggle does
    EXPECT_FALSE(settings->Enabled());
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(Caption(), "Zones visibles (selon réglages) mais non bloquantes.");
    EXPECT_EQ(announced, std::vector<bool>{false});
    EXPECT_EQ(toggleEvents, std::vector<bool>{false});
    // Compares the whole log, so creating the switch and binding must have logged nothing either.
    EXPECT_EQ(engine.log().Texts(), std::vector<std::string>{"[GlobalMasking] Enabled = False"});
}

TEST_F(ToggleGlobalMaskBindingTest, SwitchChangesMoveTheToggleWithoutRaisingItsEvent) {
    GlobalMaskingSettings* settings = CreateSwitch();
    MakeBinding();

    settings->SetEnabled(false);
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(Caption(), ToggleGlobalMaskBinding::SUBCAPTION_OFF);
    // The static call reaches the existing switch as well, so the binding needs no separate path
    // for it.
    GlobalMaskingSettings::SetEnabledPersisted(true);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(Caption(), ToggleGlobalMaskBinding::SUBCAPTION_ON);
    // The toggle moved twice without an event, which keeps a switch change from being sent back as
    // a user flip.
    EXPECT_TRUE(toggleEvents.empty());
}

TEST_F(ToggleGlobalMaskBindingTest, ShowsTheStoredValueOnWhenMissingAndWhenEnabledAgain) {
    // The default is not written to the store, so switch and toggle can start out different: the
    // switch off, the toggle on.
    GlobalMaskingSettings* settings = CreateSwitch(false);
    ToggleGlobalMaskBinding* binding = MakeBinding();
    EXPECT_FALSE(settings->Enabled()) << "the switch uses its default";
    EXPECT_TRUE(toggle->IsOn()) << "the toggle shows on while nothing is stored";

    binding->SetEnabled(false);
    EXPECT_EQ(settings->OnGlobalChanged.ListenerCount(), 0u);
    // Two changes leave the switch off again, now with off in the store, while the unbound toggle
    // stays on.
    settings->SetEnabled(true);
    settings->SetEnabled(false);
    EXPECT_TRUE(toggle->IsOn()) << "a disabled binding does not follow the switch";
    // Flipping off and back on leaves the toggle on, so the later enabling has a visible
    // difference from the stored value to correct.
    toggle->SetIsOn(false);
    toggle->SetIsOn(true);
    EXPECT_FALSE(settings->Enabled()) << "nor does the switch follow the toggle";

    binding->SetEnabled(true);
    EXPECT_FALSE(toggle->IsOn()) << "enabling shows the stored value";
    settings->SetEnabled(true);
    EXPECT_TRUE(toggle->IsOn());
    // Enabling again subscribes once; a leftover subscription from the first time would make this
    // 2.
    EXPECT_EQ(settings->OnGlobalChanged.ListenerCount(), 1u);
}

TEST_F(ToggleGlobalMaskBindingTest, SilentSettingLeavesTheOtherGroupMembersAloneAndKeepsTheGroup) {
    GlobalMaskingSettings* settings = CreateSwitch();
    SceneObject* groupObject = SceneObject::CreateWith<RectTransform>("Group");
    auto* group = groupObject->AddComponent<ToggleGroup>();
    auto* other =
        SceneObject::CreateWith<RectTransform>("Other", groupObject->GetTransform())->AddComponent<Toggle>();
    // Turned off before its listener is attached, so that this setup step does not show up in
    // `otherEvents`.
    other->SetIsOn(false);
    std::vector<bool> otherEvents;
    other->onValueChanged.AddListener([&otherEvents](bool on) { otherEvents.push_back(on); });
    MakeBinding(group);
    // The rest of the test depends on this start: the silent change must take an on toggle to off
    // inside its group.
    ASSERT_TRUE(toggle->IsOn());

    // The bound toggle is the group's only one on, and a group that keeps one on would refuse it.
    settings->SetEnabled(false);
    EXPECT_FALSE(toggle->IsOn());
    // The group is checked after each change, since the silent update must leave the toggle's
    // membership as it was.
    EXPECT_EQ(toggle->GetGroup(), group);
    settings->SetEnabled(true);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(toggle->GetGroup(), group);
    EXPECT_FALSE(other->IsOn());
    EXPECT_TRUE(otherEvents.empty());
    EXPECT_TRUE(toggleEvents.empty());
}

TEST_F(ToggleGlobalMaskBindingTest, ABindingEnabledBeforeTheSwitchWaitsUpToTwoSecondsForIt) {
    MakeBinding();
    ASSERT_TRUE(toggle->IsOn());
    // Still inside the two-second wait. With nothing stored the toggle shows on, so the off value
    // below must come from the switch that appears now.
    engine.Advance(1.5);
    GlobalMaskingSettings* settings = CreateSwitch(false);
    engine.RunFrames(1);
    EXPECT_FALSE(toggle->IsOn()) << "the toggle takes the switch's value once it appears";
    settings->SetEnabled(true);
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_TRUE(toggleEvents.empty());
}

TEST_F(ToggleGlobalMaskBindingTest, WithoutASwitchUserFlipsGoStraightToTheStore) {
    MakeBinding();
    // The wait is over, so the next flip finds no switch and writes the preference itself.
    engine.Advance(2.5);
    toggle->SetIsOn(false);
    EXPECT_EQ(Stored(), 0);
    EXPECT_EQ(Caption(), ToggleGlobalMaskBinding::SUBCAPTION_OFF);

    GlobalMaskingSettings* late = CreateSwitch();
    // The toggle and the store are both off, so a binding that still listened would visibly turn
    // the toggle on here.
    late->SetEnabled(true);
    EXPECT_FALSE(toggle->IsOn()) << "after two seconds the binding gave up waiting";
}
