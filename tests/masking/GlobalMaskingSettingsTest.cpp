// The global masking switch: its stored value, its single kept-alive instance, and change announcements
// that happen only on a real change.
#include <vector>

#include "engine/core/SceneManager.h"
#include "masking/MaskingTestSupport.h"

using namespace eng;

namespace {

// The tests cover a switch that takes its value from the preferences once, when its component is
// created, and writes it back when it really changes. The component is a single instance reached
// through I(), and SetEnabledPersisted also works while there is none. Listeners are attached
// after creation, so the recorded list holds the later changes in order.
struct StoredCase {
    bool hasKey;
    int stored;
    bool defaultEnabled;
    bool expected;
};

}  // namespace

class GlobalMaskingSettingsTest : public MaskingTest {
protected:
    // Every value the switch announces.
    void Watch(GlobalMaskingSettings& settings) {
        settings.OnGlobalChanged.AddListener([this](bool enabled) { announced.push_back(enabled); });
    }
    std::vector<bool> announced;
};

TEST_F(GlobalMaskingSettingsTest, ReadsTheStoredSwitchAtCreation) {
    // The default counts only when no key is stored. A stored value is on only if it is exactly 1:
    // 2 and -1 read as off even with a default of on.
    const std::vector<StoredCase> cases = {
        {false, 0, true, true}, {false, 0, false, false}, {true, 1, false, true},
        {true, 0, true, false}, {true, 2, true, false},   {true, -1, true, false},
    };
    for (const StoredCase& c : cases) {
        // Removes the key left by the previous case, which the cases without a stored value depend
        // on.
        prefs().DeleteAll();
        if (c.hasKey) prefs().SetInt(GlobalMaskingSettings::PrefKey, c.stored);
        GlobalMaskingSettings* settings = CreateSwitch(c.defaultEnabled);
        EXPECT_EQ(settings->Enabled(), c.expected) << c.hasKey << " " << c.stored << " " << c.defaultEnabled;
        EXPECT_EQ(GlobalMaskingSettings::ReadEnabledFromPrefs(c.defaultEnabled), c.expected);
        DestroyImmediate(settings->GameObject());
        // Destroying the object also clears the shared instance, so the next case can create its
        // own.
        EXPECT_EQ(GlobalMaskingSettings::I(), nullptr);
    }
}

TEST_F(GlobalMaskingSettingsTest, SetEnabledStoresAnnouncesAndLogsOnlyARealChange) {
    GlobalMaskingSettings* settings = CreateSwitch();
    Watch(*settings);

    // The switch is already on, so this is no change, and not even the preference key is written.
    settings->SetEnabled(true);
    EXPECT_FALSE(prefs().HasKey("UIMasks.GlobalEnabled"));
    EXPECT_TRUE(announced.empty());

    // Three calls but two changes, since the second repeats the value set by the first.
    settings->SetEnabled(false);
    settings->SetEnabled(false);
    settings->SetEnabled(true);
    EXPECT_EQ(announced, (std::vector<bool>{false, true}));
    EXPECT_EQ(prefs().GetInt("UIMasks.GlobalEnabled", -1), 1);
    EXPECT_EQ(engine.log().Texts(), (std::vector<std::string>{"[GlobalMasking] Enabled = False",
                                                              "[GlobalMasking] Enabled = True"}));
}

TEST_F(GlobalMaskingSettingsTest, PersistingWorksWithoutAnInstanceAndUpdatesOneThatDiffers) {
    // No instance exists yet, so this writes the preference alone, and the switch created below
    // picks it up.
    GlobalMaskingSettings::SetEnabledPersisted(false);
    EXPECT_EQ(prefs().GetInt("UIMasks.GlobalEnabled", -1), 0);

    GlobalMaskingSettings* settings = CreateSwitch();
    EXPECT_FALSE(settings->Enabled());
    Watch(*settings);
    // The instance is already off, so this call announces nothing; the next one turns it on and is
    // the single announcement.
    GlobalMaskingSettings::SetEnabledPersisted(false);
    GlobalMaskingSettings::SetEnabledPersisted(true);
    EXPECT_TRUE(settings->Enabled());
    EXPECT_EQ(announced, (std::vector<bool>{true}));
    EXPECT_EQ(prefs().GetInt("UIMasks.GlobalEnabled", -1), 1);
}

TEST_F(GlobalMaskingSettingsTest, OneInstanceSurvivesSceneLoadsAndASecondOneRemovesItself) {
    // These references turn false once their object is destroyed, which is how the removal of the
    // second switch is seen below.
    Ref<GlobalMaskingSettings> first;
    Ref<GlobalMaskingSettings> second;
    engine.LoadScene("Start", [&](Scene&) { first = CreateSwitch(); });
    // Stored as off after the first switch was created as on, so a later read of the preference
    // would show in the last check.
    prefs().SetInt(GlobalMaskingSettings::PrefKey, 0);
    engine.LoadScene("Main", [&](Scene&) { second = CreateSwitch(true, "SecondMasking"); });
    engine.RunFrames(1);

    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(GlobalMaskingSettings::I(), first.Get());
    EXPECT_TRUE(first->Enabled());  // read once, at its own creation
}
