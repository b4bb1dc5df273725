// The PIN door: typing and its events, the dots, the check's timings with the defaults, the shake,
// the entry after a wrong PIN, and the expected PIN from the built-in default or the store.
#include <cmath>
#include <set>
#include <utility>

#include "engine/core/Time.h"
#include "parent/PinDoorTestSupport.h"
#include "parent/PinHash.h"

using namespace eng;

// The tests press keys through the door's own methods, let the check run as frames pass, and read
// the result from the entry, the dots, the events and the panels. Since the clock moves just with
// the frames, the delays can be compared to within a few milliseconds. A test that builds several
// doors in a loop must clear the recorded events and destroy the panels between rows, as the
// fixture keeps both across CreateDoor calls.
TEST_F(PinDoorTest, KeysEditTheEntryWithClampedDigitsAndRaiseOnPinChanged) {
    CreateDoor();
    // Out-of-range digits are clamped, not dropped: -3 gives 0 and 12 gives 9, so the entry
    // becomes "095" after the 5.
    door->OnDigitPressed(-3);
    door->OnDigitPressed(12);
    door->OnDigitPressed(5);
    EXPECT_EQ(door->Entered(), "095");
    EXPECT_EQ(Dots(), "•••_");
    EXPECT_EQ(changes, 3);

    door->OnBackspace();
    EXPECT_EQ(door->Entered(), "09");
    EXPECT_EQ(Dots(), "••__");
    door->OnClear();
    EXPECT_EQ(door->Entered(), "");
    // Three digits, one backspace and one clear make five events.
    EXPECT_EQ(changes, 5);

    door->OnBackspace();
    EXPECT_EQ(changes, 5) << "backspace on an empty entry raises nothing";
    door->OnClear();
    EXPECT_EQ(changes, 6) << "clear on an empty entry still raises the event";
    EXPECT_TRUE(engine.log().Texts().empty());
}

TEST_F(PinDoorTest, FiveDotsForFourDigitsWarnAndTheFifthNeverFills) {
    CreateDoor(5);
    EXPECT_EQ(engine.log().Texts(LogLevel::Warning),
              (std::vector<std::string>{"PinDoorControllerTMP: dotTexts.Length (5) != pinLength (4)."}));
    Type("1234");
    EXPECT_EQ(Dots(), "••••_");
    // The four digits already fill the entry, so a fifth changes neither it nor the dots.
    door->OnDigitPressed(5);
    EXPECT_EQ(door->Entered(), "1234");
    EXPECT_EQ(Dots(), "••••_");
}

TEST_F(PinDoorTest, ACorrectPinOpensAfterTheFullDotsDelayAndShowsTheSuccessPanelLater) {
    CreateDoor();
    Type("5870");
    EXPECT_EQ(Dots(), "••••");
    engine.RunFrames(1);
    // The delay is measured from the end of the first frame after the last digit, not from the key
    // press itself.
    const double frameEndAt = Time::time;
    // This stops 5 ms short of the 0.08 s wait, so the door must not have opened yet.
    engine.Advance(0.075);
    EXPECT_TRUE(successes.empty()) << "the full row of dots stays visible first";
    ASSERT_TRUE(engine.RunUntil([&] { return !successes.empty(); }));
    EXPECT_NEAR(successes[0] - frameEndAt, 0.08, 1.5 * kFrame);
    EXPECT_EQ(door->Entered(), "");
    EXPECT_EQ(Dots(), "____");
    EXPECT_FALSE(parentPanel->ActiveSelf());
    EXPECT_FALSE(successPanel->ActiveSelf());
    // The success event is raised in the middle of the check, so a listener finds the entry
    // cleared and the parent panel closed but the keys still locked.
    EXPECT_FALSE(KeysInteractable()) << "the keys stay locked until the check ends";

    ASSERT_TRUE(engine.RunUntil([&] { return successPanel->ActiveSelf(); }));
    // The success panel follows the event by a further 0.1 s, and its appearance coincides with
    // the end of the check.
    EXPECT_NEAR(Time::time - successes[0], 0.1, 1.5 * kFrame);
    EXPECT_TRUE(KeysInteractable());
    EXPECT_FALSE(door->IsChecking());
    EXPECT_TRUE(failures.empty());
    EXPECT_EQ(PanelPosition(), Vector2(5, 7));
}

TEST_F(PinDoorTest, AWrongPinShakesThenClosesTheParentPanelAndResetsTheEntry) {
    CreateDoor();
    Type("1111");
    engine.RunFrames(1);
    const double frameEndAt = Time::time;
    ASSERT_TRUE(engine.RunUntil([&] { return !failures.empty(); }));
    EXPECT_NEAR(failures[0] - frameEndAt, 0.08, 1.5 * kFrame);
    // The shake starts after the failure event, so one more frame is needed to see the keypad away
    // from (5, 7).
    engine.RunFrames(1);
    EXPECT_NE(PanelPosition(), Vector2(5, 7)) << "the keypad shakes";
    EXPECT_TRUE(parentPanel->ActiveSelf());

    ASSERT_TRUE(engine.RunUntil([&] { return !parentPanel->ActiveSelf(); }, 2000));
    // Ten slices of 0.035 s, each rounded up to whole frames, then the 0.2 s close delay.
    EXPECT_NEAR(Time::time - failures[0], 0.35 + 0.2, 12 * kFrame);
    EXPECT_EQ(door->Entered(), "");
    EXPECT_EQ(Dots(), "____");
    EXPECT_EQ(PanelPosition(), Vector2(5, 7));
    EXPECT_TRUE(KeysInteractable());
    EXPECT_TRUE(successes.empty());
    EXPECT_FALSE(successPanel->ActiveSelf());
}

TEST_F(PinDoorTest, WithoutClearOnErrorAWrongEntryStaysFullAndFurtherDigitsAreIgnored) {
    CreateDoor(4, [](PinDoorControllerTMP& d) { d.clearOnError = false; });
    Type("1111");
    FinishCheck();
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(door->Entered(), "1111");
    EXPECT_EQ(Dots(), "••••");
    // The count is taken after the check so that events raised by the check itself do not matter;
    // the four ignored digits must add none.
    const int changesAfterCheck = changes;
    Type("5870");
    engine.Advance(1);
    EXPECT_EQ(door->Entered(), "1111");
    EXPECT_EQ(changes, changesAfterCheck);
    EXPECT_EQ(failures.size(), 1u) << "no second check";

    // Removing one digit makes room again: "1111" becomes "111", and the 2 completes "1112", which
    // starts the second check.
    door->OnBackspace();
    Type("2");
    EXPECT_EQ(door->Entered(), "1112");
    FinishCheck();
    EXPECT_EQ(failures.size(), 2u);
}

TEST_F(PinDoorTest, TheShakeFollowsItsJittersAndDurationAndEndsAtRest) {
    struct ShakeCase {
        int jitters;
        float duration;
        size_t expectedMoves;
    };
    // No jitters, a negative number of them or a duration of zero all mean no shake at all, and
    // the wrong PIN is still reported once.
    for (const ShakeCase& c : {ShakeCase{0, 0.35f, 0}, ShakeCase{-2, 0.35f, 0}, ShakeCase{10, 0, 0},
                               ShakeCase{1, 0.35f, 1}, ShakeCase{10, 0.35f, 10}}) {
        CreateDoor(4, [&](PinDoorControllerTMP& d) {
            d.shakeJitters = c.jitters;
            d.shakeDuration = c.duration;
        });
        failures.clear();
        Type("1111");
        std::vector<Vector2> moves;
        // The panel is sampled after each frame. One jitter lasts many frames, 35 of them for 0.35
        // s split in ten, so equal offsets in a row count as one move, and the rest position is
        // left out.
        while (door->IsChecking()) {
            engine.RunFrames(1);
            Vector2 offset = PanelPosition() - Vector2(5, 7);
            if (offset != Vector2::zero && (moves.empty() || moves.back() != offset)) moves.push_back(offset);
        }
        EXPECT_EQ(moves.size(), c.expectedMoves) << c.jitters << " jitters, " << c.duration << " s";
        for (size_t i = 0; i < moves.size(); ++i) {
            // The displacement shrinks evenly from 18: with ten moves the first is 18, the second
            // 16.2 and the last 1.8. A single move has the full 18.
            const float expectedDisplacement =
                18.0f * (1 - static_cast<float>(i) / static_cast<float>(moves.size()));
            EXPECT_NEAR(moves[i].Magnitude(), expectedDisplacement, 1e-3) << i;
            // Even-numbered moves go right and odd ones left, starting from 0.
            EXPECT_EQ(moves[i].x > 0, i % 2 == 0) << "right and left in turn, move " << i;
        }
        EXPECT_EQ(PanelPosition(), Vector2(5, 7));
        EXPECT_EQ(failures.size(), 1u);
        // Takes the keypad, dots and keys of this row along, as they are its children; the door's
        // object is separate and stays.
        DestroyImmediate(parentPanel);
    }
}

TEST_F(PinDoorTest, TheStoredPinReplacesTheBuiltInOneUnlessEmptyOrDamaged) {
    struct StoredCase {
        const char* stored;
        const char* opens;
        const char* refused;
        bool warns;
    };
    // An empty value counts as no stored PIN and falls back silently to the built-in one. "12a4"
    // is not all digits, so it falls back as well, with one warning.
    for (const StoredCase& c :
         {StoredCase{"", "5870", "1234", false}, StoredCase{"1234", "1234", "5870", false},
          StoredCase{"12a4", "5870", "1234", true}}) {
        prefs().SetString("PinDoor.PIN", c.stored);
        // Cleared before the door wakes, so that the warning count belongs to this row alone.
        engine.log().Clear();
        CreateDoor();
        EXPECT_EQ(engine.log().Count(LogLevel::Warning), c.warns ? 1u : 0u) << c.stored;
        // The refused PIN goes first, which also shows that the door accepts a right entry after a
        // failure.
        for (const std::string& pin : {std::string(c.refused), std::string(c.opens)}) {
            Type(pin);
            FinishCheck();
        }
        EXPECT_EQ(failures.size(), 1u) << c.stored;
        EXPECT_EQ(successes.size(), 1u) << c.stored;
        EXPECT_FALSE(engine.log().ContainsSubstring(c.opens));
        successes.clear();
        failures.clear();
        DestroyImmediate(parentPanel);
    }
}

TEST_F(PinDoorTest, AHashedStoredPinIsCheckedOffTheMainThreadAndSetsAMissingLength) {
    prefs().SetString("PinDoor.PIN", PinHash::Create("246810"));
    // A pinLength of 0 counts as missing. The stored form does not show the digits, yet the door
    // must still arrive at a length of 6.
    CreateDoor(6, [](PinDoorControllerTMP& d) { d.pinLength = 0; });
    EXPECT_EQ(door->pinLength, 6);
    // This differs from the right PIN in its last digit alone, so a check on part of the entry
    // would not pass.
    Type("246811");
    FinishHashedCheck();
    Type("246810");
    FinishHashedCheck();
    EXPECT_EQ(failures.size(), 1u);
    EXPECT_EQ(successes.size(), 1u);
    // "24681" begins both typed PINs, so one search covers the two of them.
    EXPECT_FALSE(engine.log().ContainsSubstring("24681"));
}

TEST_F(PinDoorTest, WithoutALengthTheExpectedPinDecidesIt) {
    // With no dots and no stored PIN, the length of 6 can come only from the six digits of
    // `correctPin`.
    CreateDoor(0, [](PinDoorControllerTMP& d) {
        d.pinLength = 0;
        d.correctPin = "123456";
        d.loadPinFromPrefs = false;
    });
    EXPECT_EQ(door->pinLength, 6);
    // The new PIN has three digits but the length stays 6, so five nines start no check and the
    // sixth does. "999999" is then compared with "999" and fails.
    door->SetCorrectPin("999");
    EXPECT_EQ(door->pinLength, 6) << "a known length stays";
    Type("99999");
    EXPECT_FALSE(door->IsChecking());
    Type("9");
    FinishCheck();
    EXPECT_EQ(failures.size(), 1u);
}

TEST_F(PinDoorTest, OpeningThePanelShowsItWithAnEmptyEntryAtRest) {
    CreateDoor();
    door->ClosePinPanel();
    EXPECT_FALSE(pinPanel->ActiveSelf());
    Type("12");
    // The panel is moved away from rest while closed. Opening must return it to (5, 7), the
    // position it had when the door woke, and not take (40, 0) as its new rest.
    static_cast<RectTransform*>(pinPanel->GetTransform())->SetAnchoredPosition({40, 0});
    door->OpenPinPanel();
    EXPECT_TRUE(pinPanel->ActiveSelf());
    EXPECT_EQ(door->Entered(), "");
    EXPECT_EQ(Dots(), "____");
    EXPECT_EQ(PanelPosition(), Vector2(5, 7));
}

TEST_F(PinDoorTest, ACheckCutShortByDeactivationLeavesTheKeysUsable) {
    CreateDoor();
    Type("1111");
    // The failure event comes before the shake and the close delay, so the check is still under
    // way with the keys locked.
    ASSERT_TRUE(engine.RunUntil([&] { return !failures.empty(); }));
    // Deactivation cuts off the rest of the check, including the steps that would have unlocked
    // the keys and put the panel back, so that has to happen by another route.
    door->GameObject()->SetActive(false);
    door->GameObject()->SetActive(true);
    EXPECT_FALSE(door->IsChecking());
    EXPECT_TRUE(KeysInteractable());
    EXPECT_EQ(door->Entered(), "");
    EXPECT_EQ(PanelPosition(), Vector2(5, 7));
    Type("5870");
    FinishCheck();
    EXPECT_EQ(successes.size(), 1u);
}
