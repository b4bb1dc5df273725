// The PIN bypass switch: its stored state, the controls it shows, hides and locks, its buttons, and
// writes only on a real change.
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "parent/ParentTestSupport.h"
#include "parent/PinDoorBypassSimpleUI.h"

using namespace eng;

namespace {

// Counts clicks wired to a button by the scene.
class ClickCounter : public Behaviour {
public:
    void Count() { ++clicks; }
    int clicks = 0;
};

}  // namespace

// Builds the bypass switch with its controls around it and compares them all with one flag. A test
// fills the preferences first, calls CreateSwitch, which wakes the component, and then changes the
// state through SetBypass or the buttons' click events. ExpectVisualState reads the pointers left
// by the latest CreateSwitch, so after a second call the earlier switch is no longer the one
// examined.
class PinDoorBypassSimpleUITest : public ParentTest {
protected:
    // With `withButtons` false the two switching buttons are still created but not handed to the
    // component, so a test can check the warnings and then use the buttons elsewhere.
    PinDoorBypassSimpleUI* CreateSwitch(bool withButtons = true) {
        SceneObject* object = SceneObject::CreateWith<RectTransform>("Bypass");
        // Kept inactive until every field is set, because the component reads its stored state and
        // wires its buttons when it wakes.
        object->SetActive(false);
        field = Make("Field")->AddComponent<InputField>();
        overlay = Make("EditBlocker");
        validate = Make("Validate")->AddComponent<Button>();
        bypassButton = Make("BypassButton")->AddComponent<Button>();
        activeButton = Make("ActiveButton")->AddComponent<Button>();
        pinAccess = Make("PinAccess");
        noPinAccess = Make("NoPinAccess");
        bypassSwitch = object->AddComponent<PinDoorBypassSimpleUI>();
        bypassSwitch->pinInput = field;
        bypassSwitch->editBlockerOverlay = overlay;
        bypassSwitch->validateButton = validate;
        bypassSwitch->validateButtonObject = validate->GameObject();
        if (withButtons) {
            bypassSwitch->bypassPindoorButton = bypassButton;
            bypassSwitch->activePIndoorButton = activeButton;
        }
        bypassSwitch->pinAccessButton = pinAccess;
        bypassSwitch->noPinAccessButton = noPinAccess;
        object->SetActive(true);
        return bypassSwitch;
    }
    // The controls fall into two opposite groups: the overlay, the "active" button and the no-PIN
    // access object follow the flag, and the others follow its inverse. The validate button is
    // checked twice, as it must be both locked and hidden.
    void ExpectVisualState(bool bypassed) {
        EXPECT_EQ(overlay->ActiveSelf(), bypassed);
        EXPECT_EQ(field->Interactable(), !bypassed);
        EXPECT_EQ(validate->Interactable(), !bypassed);
        EXPECT_EQ(validate->GameObject()->ActiveSelf(), !bypassed);
        EXPECT_EQ(bypassButton->GameObject()->ActiveSelf(), !bypassed);
        EXPECT_EQ(activeButton->GameObject()->ActiveSelf(), bypassed);
        EXPECT_EQ(pinAccess->ActiveSelf(), !bypassed);
        EXPECT_EQ(noPinAccess->ActiveSelf(), bypassed);
    }

    PinDoorBypassSimpleUI* bypassSwitch = nullptr;
    InputField* field = nullptr;
    SceneObject* overlay = nullptr;
    Button* validate = nullptr;
    Button* bypassButton = nullptr;
    Button* activeButton = nullptr;
    SceneObject* pinAccess = nullptr;
    SceneObject* noPinAccess = nullptr;

private:
    static SceneObject* Make(const char* name) { return SceneObject::CreateWith<RectTransform>(name); }
};

TEST_F(PinDoorBypassSimpleUITest, TheStoredValueDecidesTheStateShownBeforeTheFirstFrame) {
    struct StoredCase {
        bool hasKey;
        int stored;
        bool bypassed;
    };
    // Only a stored 1 means bypassed. A missing key, 0 and any other number such as 2 leave the
    // PIN required.
    for (const StoredCase& c : {StoredCase{false, 0, false}, StoredCase{true, 1, true},
                                StoredCase{true, 0, false}, StoredCase{true, 2, false}}) {
        // The rows share one store, so it is emptied to keep a value from an earlier row out of
        // the next.
        prefs().DeleteAll();
        if (c.hasKey) prefs().SetInt("PinDoor.Bypass", c.stored);
        CreateSwitch();
        engine.RunFrames(1);
        EXPECT_EQ(bypassSwitch->IsBypassed(), c.bypassed) << c.stored;
        ExpectVisualState(c.bypassed);
    }
}

TEST_F(PinDoorBypassSimpleUITest, SetBypassStoresAndLogsOnlyARealChange) {
    CreateSwitch();
    engine.RunFrames(1);
    // The switch starts as not bypassed over an empty store, so this call changes nothing and must
    // not create the key.
    bypassSwitch->SetBypass(false);
    EXPECT_FALSE(prefs().HasKey("PinDoor.Bypass"));
    // The whole list of texts is compared, which also shows that creation and the first frame
    // logged nothing.
    EXPECT_EQ(engine.log().Texts(),
              (std::vector<std::string>{"[PinDoorBypassSimpleUI] SetBypass(False) ignoré (inchangé)."}));

    bypassSwitch->SetBypass(true);
    // The fallback of -1 tells a missing key from a stored 0 or 1.
    EXPECT_EQ(prefs().GetInt("PinDoor.Bypass", -1), 1);
    EXPECT_TRUE(engine.log().Contains(
        "[PinDoorBypassSimpleUI] SetBypass(True) -> sauvegardé (key='PinDoor.Bypass', val=1)."));
    ExpectVisualState(true);
    // The key is removed behind the switch's back, so a needless write by the repeated call would
    // bring it back and be noticed.
    prefs().DeleteKey("PinDoor.Bypass");
    bypassSwitch->SetBypass(true);
    EXPECT_FALSE(prefs().HasKey("PinDoor.Bypass"));

    // Switching off is a real change, and it stores 0 instead of removing the key.
    bypassSwitch->SetBypass(false);
    EXPECT_EQ(prefs().GetInt("PinDoor.Bypass", -1), 0);
    ExpectVisualState(false);
}

TEST_F(PinDoorBypassSimpleUITest, TheButtonsSwitchAndKeepOnlyTheirSceneWiredListeners) {
    SceneObject* counterObject = SceneObject::Create("Counter");
    auto* counter = counterObject->AddComponent<ClickCounter>();
    int codeClicks = 0;
    CreateSwitch(false);
    EXPECT_EQ(engine.log().Texts(LogLevel::Warning),
              (std::vector<std::string>{"[PinDoorBypassSimpleUI] bypassPindoorButton non assigné.",
                                        "[PinDoorBypassSimpleUI] activePIndoorButton non assigné."}));
    // The buttons are separate objects without a parent, so they outlive the first switch and can
    // be wired to the second.
    DestroyImmediate(bypassSwitch->GameObject());

    prefs().DeleteAll();
    SceneObject* object = SceneObject::CreateWith<RectTransform>("Bypass2");
    object->SetActive(false);
    // This switch gets just its two buttons, so the clicks below also show that it works with the
    // other controls unset.
    auto* second = object->AddComponent<PinDoorBypassSimpleUI>();
    second->bypassPindoorButton = bypassButton;
    second->activePIndoorButton = activeButton;
    // Both listeners are added before the object wakes, because waking is when the switch replaces
    // those added by code. Added later, they would not test the replacement.
    bypassButton->onClick.AddListener([&] { ++codeClicks; });
    bypassButton->onClick.AddPersistentListener(counter, &ClickCounter::Count);
    object->SetActive(true);

    bypassButton->onClick.Invoke();
    EXPECT_TRUE(second->IsBypassed());
    EXPECT_EQ(codeClicks, 0) << "listeners added by code are replaced";
    EXPECT_EQ(counter->clicks, 1) << "listeners wired in the scene stay";
    // The second button is the way back: it clears the bypass and stores 0.
    activeButton->onClick.Invoke();
    EXPECT_FALSE(second->IsBypassed());
    EXPECT_EQ(prefs().GetInt("PinDoor.Bypass", -1), 0);
}
