// The change-PIN panel: sanitising typed and pasted text, the validate and mask states, Apply's
// refusals, and a new PIN that reaches the door and the store only in its hashed form.
#include <fstream>
#include <iterator>

#include "engine/ui/InputField.h"
#include "parent/PinDoorChangePinUI.h"
#include "parent/PinDoorTestSupport.h"
#include "parent/PinHash.h"
#include "support/SqliteFile.h"
#include "support/TempDir.h"

using namespace eng;

// Exercises the panel where a parent chooses a new PIN, from text entry to the hashed value in the
// preferences. The fixture builds a door and an inactive panel with its field, button and
// placeholder dots, wires them, then activates the panel so its listeners attach to finished
// references. Text reaches the field by SetText or the keypad methods, is reduced to digits, and
// enables validation when complete. Apply must be called twice with the same PIN before the door
// and the store change; the first call just remembers the entry.
class PinDoorChangePinUITest : public PinDoorTest {
protected:
    PinDoorChangePinUI* CreatePanel(const std::function<void(PinDoorChangePinUI&)>& configure = {}) {
        // A test may create its own door first; otherwise the panel gets the fixture's default
        // one.
        if (!door) CreateDoor();
        SceneObject* object = SceneObject::CreateWith<RectTransform>("ChangePin");
        object->SetActive(false);
        field = SceneObject::CreateWith<RectTransform>("Field", object->GetTransform())
                    ->AddComponent<InputField>();
        validate = SceneObject::CreateWith<RectTransform>("Validate", object->GetTransform())
                       ->AddComponent<Button>();
        maskDots = SceneObject::CreateWith<RectTransform>("MaskDots", object->GetTransform());
        maskText = maskDots->AddComponent<Text>();
        panel = object->AddComponent<PinDoorChangePinUI>();
        panel->pinDoor = door;
        panel->pinInput = field;
        panel->validateButton = validate;
        panel->validateButtonObject = validate->GameObject();
        panel->maskDotsObject = maskDots;
        panel->maskDotsText = maskText;
        if (configure) configure(*panel);
        object->SetActive(true);
        return panel;
    }
    // The panel controls both the button's interactable flag and its object's visibility, so
    // validation counts as possible when both are on.
    bool CanValidate() const { return validate->Interactable() && validate->GameObject()->ActiveSelf(); }
    // The PIN typed and validated twice, as a parent confirms it.
    void EnterTwice(const std::string& pin) {
        for (int entry = 0; entry < 2; ++entry) {
            // The text is set again for the second entry because the first Apply empties the
            // field.
            field->SetText(pin);
            panel->Apply();
        }
    }

    PinDoorChangePinUI* panel = nullptr;
    InputField* field = nullptr;
    Button* validate = nullptr;
    SceneObject* maskDots = nullptr;
    Text* maskText = nullptr;
};

TEST_F(PinDoorChangePinUITest, StartsEmptyMaskedAndNotValidatable) {
    CreatePanel();
    EXPECT_EQ(field->GetContentType(), InputField::ContentType::Pin);
    EXPECT_EQ(field->GetText(), "");
    EXPECT_EQ(maskText->GetText(), "••••");
    EXPECT_TRUE(maskDots->ActiveSelf());
    EXPECT_FALSE(CanValidate());
}

TEST_F(PinDoorChangePinUITest, TypedOrPastedTextKeepsOnlyTheLastPinLengthDigits) {
    struct SanitiseCase {
        const char* typed;
        const char* kept;
        bool complete;
    };
    CreatePanel();
    // "9876543" has seven digits and keeps the last four, 6543. "-1 2" leaves 12, two digits
    // short. The empty text comes last, so it is a real change from "12".
    for (const SanitiseCase& c : {SanitiseCase{"12ab34", "1234", true}, SanitiseCase{"9876543", "6543", true},
                                  SanitiseCase{"-1 2", "12", false}, SanitiseCase{"", "", false}}) {
        field->SetText(c.typed);
        EXPECT_EQ(field->GetText(), c.kept) << c.typed;
        EXPECT_EQ(CanValidate(), c.complete) << c.typed;
        // Even the empty text leaves the dots hidden here: they come back when the field is
        // deselected, not when it becomes empty.
        EXPECT_FALSE(maskDots->ActiveSelf()) << "no placeholder dots while typing: " << c.typed;
    }
}

TEST_F(PinDoorChangePinUITest, TheOnScreenKeypadClampsDigitsAndShiftsOutTheOldest) {
    CreatePanel();
    // -1 is clamped to 0 and 15 to 9, so with the 3 the field holds 093. Adding 5 gives 0935, and
    // the 7 then pushes out the leading 0, leaving 9357.
    panel->AppendDigit(-1);
    panel->AppendDigit(15);
    panel->AppendDigit(3);
    EXPECT_EQ(field->GetText(), "093");
    EXPECT_FALSE(CanValidate());
    panel->AppendDigit(5);
    panel->AppendDigit(7);
    EXPECT_EQ(field->GetText(), "9357");
    EXPECT_TRUE(CanValidate());
    panel->Backspace();
    EXPECT_EQ(field->GetText(), "935");
    EXPECT_FALSE(CanValidate());
}

TEST_F(PinDoorChangePinUITest, PlaceholderDotsHideWhileEditingAndReturnOnlyOverAnEmptyField) {
    CreatePanel();
    // The field's events are raised by hand, standing in for a parent tapping into the field and
    // out of it.
    field->onSelect.Invoke("");
    EXPECT_FALSE(maskDots->ActiveSelf());
    field->onDeselect.Invoke("");
    EXPECT_TRUE(maskDots->ActiveSelf());
    field->onSelect.Invoke("");
    panel->AppendDigit(4);
    field->onDeselect.Invoke("4");
    EXPECT_FALSE(maskDots->ActiveSelf());
}

TEST_F(PinDoorChangePinUITest, ApplyRefusesAnIncompletePinOrAMissingDoorOrField) {
    CreatePanel();
    panel->AppendDigit(1);
    panel->AppendDigit(2);
    panel->AppendDigit(3);
    panel->Apply();
    // The whole list of warnings is compared, so nothing before this refusal may have logged one.
    EXPECT_EQ(engine.log().Texts(LogLevel::Warning),
              (std::vector<std::string>{"[PinDoorChangePinUI] Apply() ignoré: PIN incomplet (3/4)."}));
    // A refused entry stays in the field, so the parent can add the missing digit.
    EXPECT_EQ(field->GetText(), "123");
    EXPECT_EQ(door->correctPin, "5870");
    EXPECT_FALSE(prefs().HasKey("PinDoor.PIN"));

    // The fourth digit completes the PIN, which leaves the missing door as the reason for the
    // refusal.
    panel->AppendDigit(4);
    panel->pinDoor = nullptr;
    panel->Apply();
    EXPECT_TRUE(engine.log().Contains(
        "[PinDoorChangePinUI] Apply() impossible: pinDoor (PinDoorControllerTMP) est NULL."));
    // The door is still unset here, so the missing field has to be reported even when both are
    // missing.
    panel->pinInput = nullptr;
    panel->Apply();
    EXPECT_TRUE(engine.log().Contains("[PinDoorChangePinUI] Apply() impossible: pinInput is NULL."));
    EXPECT_EQ(door->correctPin, "5870");
    EXPECT_FALSE(prefs().HasKey("PinDoor.PIN"));
}

TEST_F(PinDoorChangePinUITest, ListenersAreRegisteredOnceAndTheValidateButtonApplies) {
    CreatePanel();
    // Hiding and showing the panel runs its enabling code a second time. A doubled click listener
    // would call Apply twice for one press.
    panel->GameObject()->SetActive(false);
    panel->GameObject()->SetActive(true);
    EXPECT_EQ(field->onValueChanged.ListenerCount(), 1u);
    EXPECT_EQ(field->onSelect.ListenerCount(), 1u);
    EXPECT_EQ(validate->onClick.ListenerCount(), 1u);
    field->SetText("2468");
    validate->onClick.Invoke();
    EXPECT_EQ(door->correctPin, "5870") << "one entry changes nothing";
    field->SetText("2468");
    validate->onClick.Invoke();
    EXPECT_EQ(door->correctPin, "2468");
    EXPECT_EQ(field->GetText(), "");
    EXPECT_TRUE(maskDots->ActiveSelf());
    EXPECT_FALSE(CanValidate());
    EXPECT_TRUE(
        engine.log().Contains("[PinDoorChangePinUI] Validation terminée → champ vidé et remasqué (••••)."));
    // The log must not carry the PIN in clear, whether from the entry, the validation or the door.
    EXPECT_FALSE(engine.log().ContainsSubstring("2468"));
}

TEST_F(PinDoorChangePinUITest, ANewPinOpensTheDoorAfterARestartAndIsNotReadableInTheStore) {
    testing_support::TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    singletons.UsePrefsFile(file);
    CreatePanel();
    EnterTwice("3141");

    // Opening the same path again makes the reads below come from what was written to disk.
    singletons.UsePrefsFile(file);  // the app starts again
    const std::string stored = prefs().GetString("PinDoor.PIN");
    EXPECT_TRUE(PinHash::IsHashedForm(stored));
    EXPECT_EQ(stored.find("3141"), std::string::npos);
    // The store is released before its file is read byte by byte.
    singletons.UsePrefs(nullptr);
    std::ifstream raw(file, std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string bytes((std::istreambuf_iterator<char>(raw)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.find("3141"), std::string::npos);

    singletons.UsePrefsFile(file);
    // The old door holds the new PIN already. Only a door created afresh shows that the stored
    // hash can be read back and used.
    DestroyImmediate(door->GameObject());
    door = nullptr;
    CreateDoor();
    // `failures` is not cleared, so the count of 1 below also shows that no check failed earlier
    // in the test.
    successes.clear();
    // The former PIN has to fail now, giving the one failure; the new PIN gives the one success.
    Type("5870");
    FinishHashedCheck();
    Type("3141");
    FinishHashedCheck();
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(successes.size(), 1u);
    EXPECT_FALSE(engine.log().ContainsSubstring("3141"));
    singletons.UseMemoryPrefs();  // the file's store closed before its folder goes
}

TEST_F(PinDoorChangePinUITest, AStoreHoldingAnotherPrefsTableIsSetAsideAndANewPinIsKept) {
    testing_support::TempDir dir;
    const auto file = dir / "prefs.sqlite3";
    // The table has the name the store uses but different columns, so opening the file cannot
    // simply reuse it.
    ASSERT_TRUE(testing_support::WriteSqliteFile(file, "CREATE TABLE prefs (name TEXT, setting)"));
    singletons.UsePrefsFile(file);
    EXPECT_TRUE(engine.log().ContainsSubstring(
        "Table prefs of another shape (CREATE TABLE prefs (name TEXT, setting)) moved aside"));
    CreatePanel();
    EnterTwice("3141");

    singletons.UsePrefsFile(file);  // the app starts again
    // The stored text is a hash, so the PIN is checked with Matches and not by comparing strings.
    EXPECT_TRUE(PinHash::Matches(prefs().GetString("PinDoor.PIN"), "3141"));
    singletons.UseMemoryPrefs();  // the file's store closed before its folder goes
}

// The new PIN is asked twice: the status line asks again, says "Code enregistré" when both agree, and a
// different second entry changes nothing, says so and starts over; reopening the panel starts over too.
TEST_F(PinDoorChangePinUITest, TheNewPinIsAskedTwiceAndOnlyTwoEqualEntriesAreSaved) {
    Text* status = nullptr;
    CreatePanel([&](PinDoorChangePinUI& p) {
        // The label is made inside `configure`, when the panel's object exists but has not yet
        // woken.
        status = SceneObject::CreateWith<RectTransform>("Status", p.GameObject()->GetTransform())
                     ->AddComponent<Text>();
        p.statusText = status;
    });
    field->SetText("1111");
    panel->Apply();
    EXPECT_EQ(status->GetText(), PinDoorChangePinUI::ASK_AGAIN);
    EXPECT_EQ(field->GetText(), "") << "the second entry starts from an empty field";
    field->SetText("1112");
    panel->Apply();
    EXPECT_EQ(status->GetText(), PinDoorChangePinUI::MISMATCH);
    EXPECT_EQ(door->correctPin, "5870");
    EXPECT_FALSE(prefs().HasKey("PinDoor.PIN"));

    field->SetText("1112");
    // After the mismatch this 1112 is a first entry again. If the rejected 1112 had been kept as
    // the first, this one would match it and be saved.
    panel->Apply();
    EXPECT_EQ(status->GetText(), PinDoorChangePinUI::ASK_AGAIN) << "a mismatch starts over";
    panel->GameObject()->SetActive(false);
    panel->GameObject()->SetActive(true);
    EXPECT_EQ(status->GetText(), "");
    // Reopening has to forget the pending 1112. Otherwise the first 1111 would be a mismatch and
    // the second would merely ask again.
    EnterTwice("1111");
    EXPECT_EQ(status->GetText(), PinDoorChangePinUI::SAVED);
    EXPECT_EQ(door->correctPin, "1111");
    EXPECT_TRUE(PinHash::Matches(prefs().GetString("PinDoor.PIN"), "1111"));
    EXPECT_FALSE(engine.log().ContainsSubstring("1111"));
    // The rejected PIN must stay out of the log as well as the saved one.
    EXPECT_FALSE(engine.log().ContainsSubstring("1112"));
}
