// BounceButton: the target it scales, the pop with its overshoot, the hold and the return, taps in
// each phase, disabling in mid-bounce, and game versus real time.
#include "WidgetsFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "widgets/BounceButton.h"

using eng::Vector3;
using Phase = BounceButton::Phase;

namespace {

// Deliberately different from 1, so that a pop to 1.12 times the resting scale (2.24) can be told
// from a pop to a plain 1.12.
const Vector3 kRest{2, 2, 1};

class BounceButtonTest : public WidgetsFixture {
protected:
    // A button with a label child at scale kRest, bouncing the label.
    BounceButton* BouncingButton(const std::function<void(BounceButton&)>& configure = {}) {
        eng::SceneObject* object = NewUiObject("Play");
        // The object stays inactive until the label, its scale and the configured fields are in
        // place, so activation already finds the final setup and records kRest as the base scale.
        object->SetActive(false);
        button = object->AddComponent<eng::Button>();
        eng::SceneObject* label = NewUiObject("Label", {80, 30}, object->GetTransform());
        label->AddComponent<eng::Text>();
        label->GetTransform()->SetLocalScale(kRest);
        BounceButton* bounce = object->AddComponent<BounceButton>();
        if (configure) configure(*bounce);
        object->SetActive(true);
        return bounce;
    }
    void Tap() { button->onClick.Invoke(); }
    // Reads the transform that is actually animated, here the label, and not the button's own.
    static Vector3 ScaleOf(const BounceButton& bounce) { return bounce.AnimatedTransform()->LocalScale(); }
    // Runs frames while the phase stays `phase`; returns the largest x scale seen.
    float RunWhile(const BounceButton& bounce, Phase phase) {
        // Starts from the current scale, and the condition below samples the scale before testing
        // the phase, so the frame that leaves the phase is included in the maximum.
        float largest = ScaleOf(bounce).x;
        engine.RunUntil([&] {
            largest = std::max(largest, ScaleOf(bounce).x);
            return bounce.GetPhase() != phase;
        });
        return largest;
    }

    eng::Button* button = nullptr;
};

// Compares with a small tolerance because the scales come out of float arithmetic.
void ExpectScale(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4);
    EXPECT_NEAR(actual.y, expected.y, 1e-4);
    EXPECT_NEAR(actual.z, expected.z, 1e-4);
}

TEST_F(BounceButtonTest, ScalesTheRichTextThenThePlainTextThenTheGivenTargetOrItself) {
    eng::SceneObject* object = NewUiObject("Button");
    object->SetActive(false);
    // The plain text is created before the rich one and the rich one is inactive, so choosing the
    // rich text proves that its kind outranks child order and that inactive children are searched
    // too.
    eng::SceneObject* plain = NewUiObject("Plain", {50, 20}, object->GetTransform());
    plain->AddComponent<eng::Text>();
    eng::SceneObject* rich = NewUiObject("Rich", {50, 20}, object->GetTransform());
    rich->AddComponent<eng::RichText>();
    rich->SetActive(false);
    eng::SceneObject* other = NewUiObject("Other", {50, 20}, object->GetTransform());

    // Three bounces share one object and differ only in their settings; each settles its target
    // when the object is activated.
    auto* richFirst = object->AddComponent<BounceButton>();
    auto* given = object->AddComponent<BounceButton>();
    given->scaleTarget = static_cast<eng::RectTransform*>(other->GetTransform());
    auto* noPick = object->AddComponent<BounceButton>();
    noPick->autoPickTextChild = false;
    object->SetActive(true);

    EXPECT_EQ(richFirst->AnimatedTransform(), rich->GetTransform());
    EXPECT_EQ(given->AnimatedTransform(), other->GetTransform());
    EXPECT_EQ(noPick->AnimatedTransform(), object->GetTransform());

    // With the rich text detached and the plain one moved under a new button, plain text is the
    // only candidate left for the fourth bounce.
    rich->GetTransform()->SetParent(nullptr);
    eng::SceneObject* second = NewUiObject("Second");
    second->SetActive(false);
    plain->GetTransform()->SetParent(second->GetTransform());
    auto* plainPick = second->AddComponent<BounceButton>();
    second->SetActive(true);
    EXPECT_EQ(plainPick->AnimatedTransform(), plain->GetTransform());
}

TEST_F(BounceButtonTest, PopsWithAnOvershootHoldsAndShrinksBackToRest) {
    BounceButton* bounce = BouncingButton();
    ExpectScale(bounce->BaseScale(), kRest);
    Tap();
    EXPECT_EQ(bounce->GetPhase(), Phase::Expanding);

    const double tapTime = eng::Time::unscaledTime;
    // The settled size is 2.24, so the peak must exceed 2.25 to count as an overshoot.
    EXPECT_GT(RunWhile(*bounce, Phase::Expanding), kRest.x * 1.12f + 0.01f);
    EXPECT_NEAR(eng::Time::unscaledTime - tapTime, 0.12, 0.015);
    EXPECT_EQ(bounce->GetPhase(), Phase::Holding);
    ExpectScale(ScaleOf(*bounce), kRest * 1.12f);

    // About 1.57 s after the tap, just short of the 1.62 s at which the hold ends.
    engine.Advance(1.45);
    EXPECT_EQ(bounce->GetPhase(), Phase::Holding);
    ExpectScale(ScaleOf(*bounce), kRest * 1.12f);

    RunWhile(*bounce, Phase::Holding);
    EXPECT_EQ(bounce->GetPhase(), Phase::Returning);
    EXPECT_NEAR(eng::Time::unscaledTime - tapTime, 0.12 + 1.5, 0.03);
    // One frame into the return the scale must lie strictly between 2 and 2.24, which rules out a
    // jump to rest.
    engine.RunFrames(1);
    const float shrinking = ScaleOf(*bounce).x;
    EXPECT_LT(shrinking, kRest.x * 1.12f);
    EXPECT_GT(shrinking, kRest.x);

    RunWhile(*bounce, Phase::Returning);
    EXPECT_EQ(bounce->GetPhase(), Phase::Idle);
    // The pop, hold and return add up to 1.84 s. The tolerance grows with each finished phase,
    // because each may end slightly after its nominal time.
    EXPECT_NEAR(eng::Time::unscaledTime - tapTime, 0.12 + 1.5 + 0.22, 0.045);
    ExpectScale(ScaleOf(*bounce), kRest);
}

struct TapCase {
    const char* name;
    // The delays must fall inside the intended phase: the pop lasts until 0.12 s, the hold until
    // 1.62 s and the return until 1.84 s. Changing one of those durations may mean changing these
    // cases.
    double tapAfter;  // seconds after the first tap
    Phase phaseAtTap;
    Phase phaseAfterTap;
};

class BounceTapTest : public BounceButtonTest, public ::testing::WithParamInterface<TapCase> {};

TEST_P(BounceTapTest, ASecondTapReturnsDuringThePopOrTheHoldAndPopsAgainWhileReturning) {
    const TapCase& c = GetParam();
    BounceButton* bounce = BouncingButton();
    Tap();
    engine.Advance(c.tapAfter);
    // Stops the test here if the timing no longer reaches the intended phase, since the later
    // checks would mean nothing.
    ASSERT_EQ(bounce->GetPhase(), c.phaseAtTap);

    // Taken before the second tap. Rest and full size are 0.24 apart, so the tolerance of 0.1
    // below catches an animation that jumps from one end to the other.
    const Vector3 atTap = ScaleOf(*bounce);
    Tap();
    EXPECT_EQ(bounce->GetPhase(), c.phaseAfterTap);
    engine.RunFrames(1);
    // The new animation starts from where the old one was.
    EXPECT_NEAR(ScaleOf(*bounce).x, atTap.x, 0.1);
    if (c.phaseAfterTap == Phase::Returning) {
        RunWhile(*bounce, Phase::Returning);
        EXPECT_EQ(bounce->GetPhase(), Phase::Idle);
        ExpectScale(ScaleOf(*bounce), kRest);
    } else {
        RunWhile(*bounce, Phase::Expanding);
        EXPECT_EQ(bounce->GetPhase(), Phase::Holding);
        ExpectScale(ScaleOf(*bounce), kRest * 1.12f);
    }
}

INSTANTIATE_TEST_SUITE_P(Phases, BounceTapTest,
                         ::testing::Values(TapCase{"DuringThePop", 0.05, Phase::Expanding, Phase::Returning},
                                           TapCase{"DuringTheHold", 0.8, Phase::Holding, Phase::Returning},
                                           TapCase{"DuringTheReturn", 1.7, Phase::Returning,
                                                   Phase::Expanding}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BounceButtonTest, DisablingInMidBounceRestoresTheRestingScaleAndIgnoresTaps) {
    BounceButton* bounce = BouncingButton();
    Tap();
    engine.Advance(0.3);
    ASSERT_EQ(bounce->GetPhase(), Phase::Holding);

    bounce->SetEnabled(false);
    // Phase and scale are checked with no frame in between: disabling must restore them itself, as
    // the animation no longer runs afterwards.
    EXPECT_EQ(bounce->GetPhase(), Phase::Idle);
    ExpectScale(ScaleOf(*bounce), kRest);
    Tap();
    engine.Advance(0.5);
    EXPECT_EQ(bounce->GetPhase(), Phase::Idle);
    ExpectScale(ScaleOf(*bounce), kRest);

    bounce->SetEnabled(true);
    ExpectScale(ScaleOf(*bounce), kRest);
    // After enabling again the pop reaches the same 2.24 as before, so the interrupted bounce left
    // no enlarged base scale behind.
    Tap();
    engine.Advance(0.3);
    EXPECT_EQ(bounce->GetPhase(), Phase::Holding);
    ExpectScale(ScaleOf(*bounce), kRest * 1.12f);
}

TEST_F(BounceButtonTest, DeactivatingTheObjectInMidPopRestoresTheRestingScale) {
    BounceButton* bounce = BouncingButton();
    Tap();
    // Half of the 0.12 s pop, so the label is at an in-between size when its object is switched
    // off.
    engine.Advance(0.06);
    bounce->GameObject()->SetActive(false);
    bounce->GameObject()->SetActive(true);
    EXPECT_EQ(bounce->GetPhase(), Phase::Idle);
    ExpectScale(ScaleOf(*bounce), kRest);
    // If reactivation took the interrupted size as the resting one, each such interruption would
    // make the button grow.
    ExpectScale(bounce->BaseScale(), kRest);
}

struct ClockCase {
    const char* name;
    bool useUnscaledTime;
    // Whether the bounce is expected to progress while game time stands still.
    bool moves;
};

class BounceClockTest : public BounceButtonTest, public ::testing::WithParamInterface<ClockCase> {
protected:
    // The time scale is global state. Resetting it in the destructor also covers a test that ends
    // early, so later tests do not run with stopped time.
    ~BounceClockTest() override { eng::Time::timeScale = 1; }
};

TEST_P(BounceClockTest, FollowsRealTimeOrGameTime) {
    const ClockCase& c = GetParam();
    BounceButton* bounce = BouncingButton([&](BounceButton& b) { b.useUnscaledTime = c.useUnscaledTime; });
    eng::Time::timeScale = 0;
    Tap();
    engine.Advance(0.3);
    // In game time the tap is still accepted and the phase becomes Expanding, but it gets no
    // further; in real time 0.3 s is enough to finish the pop.
    EXPECT_EQ(bounce->GetPhase(), c.moves ? Phase::Holding : Phase::Expanding);
    EXPECT_EQ(ScaleOf(*bounce).x > kRest.x + 0.1f, c.moves);
}

INSTANTIATE_TEST_SUITE_P(Clocks, BounceClockTest,
                         ::testing::Values(ClockCase{"RealTime", true, true},
                                           ClockCase{"GameTime", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
