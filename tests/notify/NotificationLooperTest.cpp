// The notification looper: the slide cycle with fades and pauses, looping, a single slide, the start
// index, skipping by tap, call and next button, taps left to controls, Previous, and disable/enable.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "NotifyFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "notify/NotificationLooper.h"
#include "support/UiInput.h"

using namespace eng;
using Velmora::UI::NotificationLooper;
using Names = std::vector<std::string>;

namespace {

// A looper fades its slides in and out in turn, and these tests pin down when each step happens
// and what may cut it short. MakeLooper builds the slides and the looper on an inactive object,
// and activating it starts the cycle. Two listeners write each shown and hidden event with its
// time into the shared list, which the tests read back through SeenNames and TimeOf. Between
// checks the engine clock is advanced by hand, and taps come from a simulated input on an 800 by
// 600 screen.
class LooperTest : public NotifyFixture {
protected:
    struct Seen {
        std::string what;
        double time;
    };

    LooperTest() { SceneObject::Create("EventSystem")->AddComponent<EventSystem>(); }

    // A looper over the whole screen with `slideCount` child slides, configured before it is enabled.
    NotificationLooper* MakeLooper(int slideCount,
                                   const std::function<void(NotificationLooper&)>& configure = {}) {
        RectTransform* area = MakeCanvasRect("Area");
        SceneObject* object = area->GameObject();
        // Kept inactive until the slides, timings and listeners are in place; otherwise the looper
        // could start with default timings and its first events would go unrecorded.
        object->SetActive(false);
        object->AddComponent<Image>();  // the tap area
        for (int i = 0; i < slideCount; ++i) {
            auto* slide = static_cast<RectTransform*>(
                SceneObject::CreateWith<RectTransform>("Slide" + std::to_string(i), area)->GetTransform());
            slide->Stretch();
        }
        auto* looper = object->AddComponent<NotificationLooper>();
        looper->slidesContainer = area;
        // These timings add up to 0.2 + 1 + 0.2 + 0.1 = 1.5 s a slide, and the waits in the tests
        // are worked out from them. Change one and those waits land in other steps.
        looper->fadeInSeconds = 0.2f;
        looper->holdSeconds = 1;
        looper->fadeOutSeconds = 0.2f;
        looper->pauseSeconds = 0.1f;
        looper->OnSlideShown.AddListener([this](int index, SceneObject*) { Record("shown", index); });
        looper->OnSlideHidden.AddListener([this](int index, SceneObject*) { Record("hidden", index); });
        if (configure) configure(*looper);
        object->SetActive(true);
        return looper;
    }
    void Record(const std::string& what, int index) {
        seen.push_back({what + " " + std::to_string(index), Time::time});
    }
    Names SeenNames() const {
        Names names;
        for (const auto& s : seen) names.push_back(s.what);
        return names;
    }
    // Gives the first match only, so a slide that comes round again still reports its first
    // showing. An event that never happened gives -1.
    double TimeOf(const std::string& what) const {
        for (const auto& s : seen)
            if (s.what == what) return s.time;
        return -1;
    }
    static CanvasGroup* GroupOf(NotificationLooper& looper, int index) {
        return looper.Slides().at(index)->GetComponent<CanvasGroup>();
    }

    testing_support::UiInput input{engine, 800, 600};
    std::vector<Seen> seen;
};

// One frame of 50 ms plus the frame each routine step may take to hand over.
constexpr double SLACK = 0.11;

TEST_F(LooperTest, ShowsEachSlideWithFadesHoldAndPauseAndEndsAfterTheLastWithoutLoop) {
    auto* looper = MakeLooper(3, [](NotificationLooper& l) {
        l.loop = false;
        l.startIndex = 1;
    });
    // Activation inside MakeLooper has already started the first fade-in, and no frame has run
    // since, so this is the zero point for the times below.
    double start = Time::time;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(GroupOf(*looper, i)->alpha, 0);
        EXPECT_TRUE(looper->Slides()[i]->ActiveSelf());
    }
    engine.Advance(0.1);
    EXPECT_TRUE(looper->IsFading());
    // Half of the 0.2 s fade has passed. One 50 ms frame moves alpha by 0.25, so the tolerance
    // allows for being one frame early or late.
    EXPECT_NEAR(GroupOf(*looper, 1)->alpha, 0.5, 0.26);
    EXPECT_FALSE(GroupOf(*looper, 1)->blocksRaycasts);

    engine.Advance(0.5);  // holding slide 1
    EXPECT_FLOAT_EQ(GroupOf(*looper, 1)->alpha, 1);
    EXPECT_TRUE(GroupOf(*looper, 1)->interactable);
    EXPECT_TRUE(GroupOf(*looper, 1)->blocksRaycasts);

    // Long enough for slides 1 and 2 to finish at 1.5 s each. Slide 0 lies before the start index
    // and without looping its turn never comes.
    engine.Advance(5);
    EXPECT_EQ(SeenNames(), (Names{"shown 1", "hidden 1", "shown 2", "hidden 2"}));
    // The shown event marks the end of the fade-in and the hidden event the start of the fade-out,
    // so the time between them is the hold alone.
    EXPECT_NEAR(TimeOf("shown 1") - start, 0.2, SLACK);
    EXPECT_NEAR(TimeOf("hidden 1") - TimeOf("shown 1"), 1.0, SLACK);
    // Fade-out, pause and the next fade-in all lie between these two events, so more steps hand
    // over and the slack is doubled.
    EXPECT_NEAR(TimeOf("shown 2") - TimeOf("hidden 1"), 0.2 + 0.1 + 0.2, 2 * SLACK);
    EXPECT_FALSE(looper->IsPlaying());
    for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(GroupOf(*looper, i)->alpha, 0);
    EXPECT_FALSE(GroupOf(*looper, 2)->interactable);
}

TEST_F(LooperTest, LoopsBackToTheFirstSlideAndASingleSlideRepeatsOrShowsOnce) {
    struct Case {
        int slides;
        bool loop;
        Names expected;
    };
    for (const Case& c :
         {Case{2, true, {"shown 0", "hidden 0", "shown 1", "hidden 1", "shown 0"}},
          Case{1, true, {"shown 0", "hidden 0", "shown 0"}}, Case{1, false, {"shown 0", "hidden 0"}}}) {
        SCOPED_TRACE(testing::Message() << c.slides << " slides, loop " << c.loop);
        seen.clear();
        auto* looper = MakeLooper(c.slides, [&](NotificationLooper& l) { l.loop = c.loop; });
        // Two slides give 3.9 s: slide 0 is shown again at about 3.2 s and would hide at 4.2 s, so
        // the list ends inside that second hold. One slide gives 2.2 s, between its second showing
        // at 1.7 s and its hiding at 2.7 s.
        engine.Advance(1.7 * c.slides + 0.5);  // 1.5 s a slide, plus the frames the steps hand over in
        EXPECT_EQ(SeenNames(), c.expected);
        EXPECT_EQ(looper->IsPlaying(), c.loop);
        // The loopers of all rows write to the same list, so one still running would add its
        // events to the next row.
        looper->GameObject()->SetActive(false);
    }
}

TEST_F(LooperTest, StartIndexIsClampedAndNoSlidesStartsNothing) {
    // Index 7 of three slides becomes 2, the last one.
    auto* looper = MakeLooper(3, [](NotificationLooper& l) { l.startIndex = 7; });
    engine.Advance(0.5);
    EXPECT_EQ(SeenNames(), (Names{"shown 2"}));
    looper->GameObject()->SetActive(false);

    auto* empty = MakeLooper(0);
    EXPECT_FALSE(empty->IsPlaying());
    // An explicit call must not start a cycle either when there is nothing to show.
    empty->Play();
    EXPECT_FALSE(empty->IsPlaying());
    EXPECT_EQ(empty->Index(), 0);
}

TEST_F(LooperTest, ATapDuringTheHoldEndsItAndTheFadeOutRunsAtNormalSpeed) {
    auto* looper = MakeLooper(2);
    engine.Advance(0.5);
    ASSERT_EQ(SeenNames(), (Names{"shown 0"}));
    input.TapObject(looper->GameObject());
    engine.RunFrames(1);
    EXPECT_EQ(SeenNames(), (Names{"shown 0", "hidden 0"}));
    double hidden = TimeOf("hidden 0");
    // Left alone, the hold would last until about 1.2 s, so an earlier time proves that the tap
    // ended it.
    EXPECT_LT(hidden, 0.8);
    engine.Advance(0.1);
    EXPECT_NEAR(GroupOf(*looper, 0)->alpha, 0.5, 0.26);  // still fading: the skip did not carry over
    // From the hidden event the next slide needs 0.2 + 0.1 + 0.2 = 0.5 s to be fully shown, so it
    // must still be missing here.
    engine.Advance(0.3);
    EXPECT_EQ(SeenNames(), (Names{"shown 0", "hidden 0"}));  // the pause is not cut either
}

TEST_F(LooperTest, ATapDuringTheFadeInShortensItButNotTheHoldThatFollows) {
    // A fade-in of 2 s leaves room to skip in the middle: after 0.4 s alpha is only about 0.2.
    auto* looper = MakeLooper(2, [](NotificationLooper& l) { l.fadeInSeconds = 2; });
    engine.Advance(0.4);
    EXPECT_LT(GroupOf(*looper, 0)->alpha, 0.3f);
    looper->RequestSkip();
    engine.Advance(0.3);
    ASSERT_EQ(SeenNames(), (Names{"shown 0"}));
    EXPECT_FLOAT_EQ(GroupOf(*looper, 0)->alpha, 1);
    engine.Advance(0.8);
    EXPECT_EQ(SeenNames(), (Names{"shown 0"}));
    engine.Advance(0.3);
    EXPECT_EQ(SeenNames(), (Names{"shown 0", "hidden 0"}));
    // The skip is used up by the fade-in. Were it still pending, the hold would end at once
    // instead of lasting its full second.
    EXPECT_NEAR(TimeOf("hidden 0") - TimeOf("shown 0"), 1.0, SLACK);
}

TEST_F(LooperTest, ATapOnAButtonInsideASlideIsLeftToTheButton) {
    int clicks = 0;
    // This runs before the object is activated, so the button is already part of the slide when
    // the looper starts.
    auto* looper = MakeLooper(2, [&](NotificationLooper& l) {
        SceneObject* buttonObject =
            SceneObject::CreateWith<RectTransform>("Action", l.slidesContainer->GetChild(0));
        static_cast<RectTransform*>(buttonObject->GetTransform())->SetSizeDelta({200, 80});
        buttonObject->AddComponent<Image>();
        buttonObject->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    });
    engine.Advance(0.5);
    input.TapObject(looper->Slides()[0]->GetTransform()->Find("Action")->GameObject());
    engine.RunFrames(2);
    EXPECT_EQ(clicks, 1);
    // The unskipped hold lasts until about 1.2 s, so a hidden event here could only come from the
    // tap reaching the looper as well.
    EXPECT_EQ(SeenNames(), (Names{"shown 0"}));
}

TEST_F(LooperTest, TheNextButtonSkipsOnlyWithTapToSkipWhileCallsAlwaysDo) {
    SceneObject* buttonObject = SceneObject::CreateWith<RectTransform>("Next");
    auto* next = buttonObject->AddComponent<Button>();
    auto* looper = MakeLooper(2, [&](NotificationLooper& l) {
        l.tapToSkip = false;
        l.nextButton = next;
    });
    looper->SetEnabled(false);
    looper->SetEnabled(true);  // enabling twice attaches the handler once
    EXPECT_EQ(next->onClick.ListenerCount(), 1u);
    engine.Advance(0.5);
    // With tapToSkip off, both the button and a tap on the area are ignored, while the direct call
    // to Next below still skips.
    next->onClick.Invoke();
    input.TapObject(looper->GameObject());
    engine.RunFrames(1);
    EXPECT_EQ(SeenNames(), (Names{"shown 0"}));
    looper->Next();
    engine.RunFrames(2);
    EXPECT_EQ(SeenNames(), (Names{"shown 0", "hidden 0"}));

    // Changed while the cycle runs and without enabling the looper again: the handler already
    // attached to the button has to follow the new value.
    looper->tapToSkip = true;
    engine.Advance(0.8);
    ASSERT_EQ(SeenNames(), (Names{"shown 0", "hidden 0", "shown 1"}));
    next->onClick.Invoke();
    engine.RunFrames(2);
    EXPECT_EQ(SeenNames(), (Names{"shown 0", "hidden 0", "shown 1", "hidden 1"}));
}

TEST_F(LooperTest, PreviousLeadsToTheSlideBeforeTheCurrentOne) {
    auto* looper = MakeLooper(3, [](NotificationLooper& l) { l.startIndex = 2; });
    engine.Advance(0.5);
    looper->Previous();
    // Without a skip, slide 2 would hide at 1.2 s and slide 1 be shown at 1.7 s, past the 1.5 s
    // reached here. Previous therefore ends the current hold as well as choosing the next slide.
    engine.Advance(1);
    EXPECT_EQ(SeenNames(), (Names{"shown 2", "hidden 2", "shown 1"}));
}

TEST_F(LooperTest, DisablingStopsAndEnablingStartsOverFromStartIndex) {
    auto* looper = MakeLooper(3);
    engine.Advance(2);
    ASSERT_EQ(SeenNames(), (Names{"shown 0", "hidden 0", "shown 1"}));
    looper->SetEnabled(false);
    EXPECT_FALSE(looper->IsPlaying());
    // At 2 s slide 1 is in its hold, which runs from about 1.7 to 2.7 s. Disabling freezes its
    // alpha where it is and raises no hidden event.
    float kept = GroupOf(*looper, 1)->alpha;
    engine.Advance(2);
    EXPECT_EQ(GroupOf(*looper, 1)->alpha, kept);
    EXPECT_EQ(SeenNames().size(), 3u);

    looper->SetEnabled(true);
    engine.Advance(0.5);
    EXPECT_EQ(SeenNames().back(), "shown 0");
    // Starting over also clears the slide that was left visible, or it would stay on screen
    // together with slide 0.
    EXPECT_FLOAT_EQ(GroupOf(*looper, 1)->alpha, 0);
}

}  // namespace
