// The toast service: the queue and maxStack, template choice, texts, the shorthands, fades in
// unscaled time, pools (also across a rebuild of the stack), the stack layout (beside a shown card too)
// and the service lookup.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "NotifyFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "notify/NotificationCenter.h"
#include "notify/NotificationToast.h"
#include "notify/NotificationViewBinder.h"

using namespace eng;
using Names = std::vector<std::string>;

namespace {

// Feeds requests to a manager from NotifyFixture, runs frames on the headless engine and reads
// back which toasts show, where they sit and what the pools hold. A request waits in the queue
// until the end of a frame, so tests enqueue, run a frame and only then look. ActiveToasts lists
// the newest first, which the helpers and the indexes used throughout rely on. Tests that loop
// over cases destroy their manager and run a frame after each case, so that no toast or service
// carries over into the next.
class ToastTest : public NotifyFixture {
protected:
    static Names ActiveTitles(const NotificationManager& manager) {
        Names titles;
        for (SceneObject* toast : manager.ActiveToasts()) titles.push_back(LabelText(toast, "Title"));
        return titles;
    }
    // Returns null when nothing shows, and callers dereference the result directly, so a toast
    // must be on screen before they call it.
    static NotificationToast* NewestToast(const NotificationManager& manager) {
        auto toasts = manager.ActiveToasts();
        return toasts.empty() ? nullptr : toasts.front()->GetComponent<NotificationToast>();
    }
};

// No limit is set here, so the default of three applies. Request i holds for i seconds, which
// makes the toasts end one at a time and in order.
TEST_F(ToastTest, ShowsAtMostMaxStackAndLetsTheNextInAsEachFadesOut) {
    auto* manager = MakeManager({"success"});
    for (int i = 1; i <= 5; ++i)
        manager->Enqueue({"success", "T" + std::to_string(i), "", static_cast<float>(i)});
    EXPECT_EQ(manager->ActiveCount(), 0u);  // nothing shows before the end of a frame

    engine.RunFrames(1);
    EXPECT_EQ(ActiveTitles(*manager), (Names{"T3", "T2", "T1"}));
    EXPECT_EQ(manager->QueuedCount(), 2u);

    // T1 lives 0.15 + 1 + 0.25 = 1.4 s; T2 one second longer.
    engine.Advance(1.3);
    EXPECT_EQ(ActiveTitles(*manager), (Names{"T3", "T2", "T1"}));
    engine.Advance(0.2);
    EXPECT_EQ(ActiveTitles(*manager), (Names{"T4", "T3", "T2"}));
    engine.Advance(0.9);
    // By now 2.4 s have run, exactly T2's 0.15 + 2 + 0.25 s, and it is still listed; it has gone
    // after the next 0.2 s, when T5 takes the free place.
    EXPECT_EQ(ActiveTitles(*manager), (Names{"T4", "T3", "T2"}));
    engine.Advance(0.2);
    EXPECT_EQ(ActiveTitles(*manager), (Names{"T5", "T4", "T3"}));
    EXPECT_EQ(manager->QueuedCount(), 0u);
}

TEST_F(ToastTest, TemplateIsChosenByExactKeyWithTheFirstAsFallback) {
    struct Case {
        std::string key;
        std::string expectedTemplate;
        bool warns;
    };
    // Keys are case-sensitive: "Info" misses the "info" row and falls back to the first template
    // with a warning. An empty key falls back as well, but silently.
    for (const Case& c : {Case{"info", "Toast_info", false}, Case{"", "Toast_success", false},
                          Case{"Info", "Toast_success", true}, Case{"nope", "Toast_success", true}}) {
        SCOPED_TRACE(c.key);
        engine.log().Clear();
        auto* manager = MakeManager({"success", "info"});
        manager->Enqueue({c.key, "t", "m", 1});
        engine.RunFrames(1);
        ASSERT_EQ(manager->ActiveCount(), 1u);
        EXPECT_EQ(manager->ActiveToasts().front()->Name(), c.expectedTemplate);
        // Comparing with c.warns checks both directions: the warning must be there for an unknown
        // key and must be absent for a known or empty one. The log is cleared for each case so
        // that only its own messages count.
        EXPECT_EQ(
            engine.log().Contains("[NotificationManager] Clé inconnue '" + c.key +
                                  "'. Clés disponibles: [success, info]. Le premier template est utilisé."),
            c.warns);
        Destroy(manager->GameObject());
        engine.RunFrames(1);
    }
}

TEST_F(ToastTest, ARowWithoutTemplateDropsTheRequestWithAWarning) {
    // The "error" row keeps its key and loses only its template object. The key is therefore
    // known, and the fallback to the first template does not apply.
    auto* manager = MakeManager({"success", "error"},
                                [](NotificationManager& m) { m.templates[1].templateObject = nullptr; });
    manager->Enqueue({"error", "t", "m", 1});
    engine.RunFrames(1);
    EXPECT_EQ(manager->ActiveCount(), 0u);
    // The dropped request leaves the queue as well, so it cannot hold up the ones behind it.
    EXPECT_EQ(manager->QueuedCount(), 0u);
    EXPECT_TRUE(
        engine.log().Contains("[NotificationManager] Aucun template pour la clé 'error'. Toast ignoré."));
}

TEST_F(ToastTest, TextsGoThroughTheBinderOrIntoLabelsNamedForThem) {
    auto* manager = MakeManager({"plain", "bound"});
    SceneObject* plain = manager->templates[0].templateObject.Get();
    // A label whose name is neither Title nor MessageText must keep its own text when the toast is
    // filled.
    SceneObject::CreateWith<RectTransform>("Footer", plain->GetTransform())
        ->AddComponent<Text>()
        ->SetText("keep");
    SceneObject* bound = manager->templates[1].templateObject.Get();
    auto* binder = bound->AddComponent<NotificationViewBinder>();
    // The binder's message field points at the label named Title on purpose: if the texts still
    // went by label name, "Saved" would land there instead of "All good".
    binder->messageText =
        bound->GetTransform()->Find("Title")->GameObject()->GetComponent<Text>();  // title left unset

    manager->Enqueue({"plain", "Saved", "All good", 1});
    manager->Enqueue({"bound", "Saved", "All good", 1});
    engine.RunFrames(1);
    auto toasts = manager->ActiveToasts();
    // Index 1 is the plain toast, enqueued first, and index 0 the bound one.
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(LabelText(toasts[1], "Title"), "Saved");
    EXPECT_EQ(LabelText(toasts[1], "MessageText"), "All good");
    EXPECT_EQ(LabelText(toasts[1], "Footer"), "keep");
    EXPECT_EQ(LabelText(toasts[0], "Title"), "All good");  // the binder's message label
    // With a binder present the label names are not used as a substitute, so the unset title is
    // written nowhere and MessageText stays empty.
    EXPECT_EQ(LabelText(toasts[0], "MessageText"), "");
}

TEST_F(ToastTest, ShorthandsUseTheStandardKeysAndDurations) {
    auto* manager = MakeManager({"success", "info", "warning", "error"});
    struct Expected {
        std::string templateName;
        float duration;
    };
    // The calls go through the static entry point and reach this manager because it is the
    // registered service. The last case passes no duration and so checks the default of Show, 2.5
    // s.
    std::vector<std::pair<std::function<void()>, Expected>> cases = {
        {[] { NotificationCenter::Success("a"); }, {"Toast_success", 2.2f}},
        {[] { NotificationCenter::Info("a"); }, {"Toast_info", 2.2f}},
        {[] { NotificationCenter::Warn("a"); }, {"Toast_warning", 2.4f}},
        {[] { NotificationCenter::Error("a"); }, {"Toast_error", 2.8f}},
        {[] { NotificationCenter::Show("warning", "a"); }, {"Toast_warning", 2.5f}},
    };
    for (const auto& [show, expected] : cases) {
        SCOPED_TRACE(expected.templateName);
        show();
        engine.RunFrames(1);
        ASSERT_EQ(manager->ActiveCount(), 1u);
        EXPECT_EQ(manager->ActiveToasts().front()->Name(), expected.templateName);
        EXPECT_FLOAT_EQ(NewestToast(*manager)->showDuration, expected.duration);
        // Destroying a shown toast from outside must also free its place: the next round expects
        // exactly one active toast, although this one's hold time has not run out.
        Destroy(manager->ActiveToasts().front());
        engine.RunFrames(1);
    }
}

TEST_F(ToastTest, Ease01BlendsLinearAndSmoothstep) {
    struct Case {
        float t, k, expected;
    };
    // At k = 1 the curve is 3t² - 2t³, so t = 0.25 gives 0.1875 - 0.03125 = 0.15625. At k = 0.5
    // the result is halfway between that and the linear 0.25, which is 0.203125. Both inputs are
    // clamped to 0..1: k = 2 acts like 1, t = -1 gives 0 and t = 1.5 gives 1.
    for (const Case& c :
         {Case{0.25f, 0, 0.25f}, Case{0.25f, 1, 0.15625f}, Case{0.25f, 0.5f, 0.203125f},
          Case{0.25f, 2, 0.15625f}, Case{-1, 0, 0}, Case{1.5f, 0.5f, 1}, Case{0.5f, 1, 0.5f}}) {
        SCOPED_TRACE(testing::Message() << "t=" << c.t << " k=" << c.k);
        EXPECT_FLOAT_EQ(NotificationToast::Ease01(c.t, c.k), c.expected);
    }
}

TEST_F(ToastTest, FadesRunInUnscaledTimeWhileTheGameClockIsPaused) {
    for (float smoothness : {0.0f, 1.0f}) {
        SCOPED_TRACE(smoothness);
        auto* manager = MakeManager({"success"});
        // The component goes on the template, so each toast copied from it carries these fade
        // times instead of the defaults.
        auto* toast = manager->templates[0].templateObject->AddComponent<NotificationToast>();
        toast->fadeInDuration = 0.2f;
        toast->fadeOutDuration = 0.4f;
        toast->smoothness = smoothness;
        // The time scale is static and outlives the manager, so it is set back to 1 at the end of
        // each round.
        Time::timeScale = 0;
        manager->Enqueue({"success", "t", "m", 1});
        engine.RunFrames(1);
        CanvasGroup* group = NewestToast(*manager)->GetGroup();
        EXPECT_FLOAT_EQ(group->alpha, 0);

        engine.RunFrames(1);  // 0.05 s: a quarter of the fade-in
        EXPECT_NEAR(group->alpha, NotificationToast::Ease01(0.25f, smoothness), 1e-4);
        engine.Advance(0.5);  // 0.55 s: holding
        EXPECT_FLOAT_EQ(group->alpha, 1);
        engine.Advance(0.75);  // 1.3 s: a quarter of the fade-out
        // The fade-out starts at 0.2 + 1 = 1.2 s, so at 1.3 s it is 0.1 s into its 0.4 s. It runs
        // the same curve downwards: alpha is 0.75 with smoothness 0 and 0.84375 with smoothness 1.
        EXPECT_NEAR(group->alpha, 1 - NotificationToast::Ease01(0.25f, smoothness), 1e-4);
        EXPECT_EQ(manager->ActiveCount(), 1u);
        engine.Advance(0.35);  // 1.65 s: past 0.2 + 1 + 0.4
        EXPECT_EQ(manager->ActiveCount(), 0u);
        Time::timeScale = 1;
        Destroy(manager->GameObject());
        engine.RunFrames(1);
    }
}

TEST_F(ToastTest, AZeroDurationStillHoldsTheToastFor50Ms) {
    auto* manager = MakeManager({"success"});
    manager->Enqueue({"success", "t", "m", 0});
    engine.RunFrames(1);
    auto* toast = NewestToast(*manager);
    // The requested 0 is raised to a minimum hold of 0.05 s, so the toast's whole life is 0.15 +
    // 0.05 + 0.25 = 0.45 s.
    EXPECT_FLOAT_EQ(toast->showDuration, 0.05f);
    engine.RunFrames(4);  // 0.2 s: past the 0.15 s fade-in, within the hold
    EXPECT_FLOAT_EQ(toast->GetGroup()->alpha, 1);
    EXPECT_LT(toast->Elapsed(), 0.15f + 0.05f + 0.25f);
}

TEST_F(ToastTest, PooledToastsAreReusedAndUnpreparedKeysMakeFreshCopies) {
    auto* manager =
        MakeManager({"pooled", "fresh"}, [](NotificationManager& m) { m.templates[0].initialPool = 2; });
    // Both copies are ready before the first request. Only "pooled" has a prepared stack; "fresh"
    // keeps the default settings.
    EXPECT_EQ(manager->IdleCount("pooled"), 2u);

    manager->Enqueue({"pooled", "a", "", 0.1f});
    manager->Enqueue({"fresh", "b", "", 0.1f});
    engine.RunFrames(1);
    EXPECT_EQ(manager->IdleCount("pooled"), 1u);
    // Ref turns false once its object is destroyed, so the two toasts can still be checked after
    // they end, which a raw pointer would not allow.
    Ref<SceneObject> pooled = manager->ActiveToasts()[1];
    Ref<SceneObject> fresh = manager->ActiveToasts()[0];
    // Each toast lives 0.15 + 0.1 + 0.25 = 0.5 s, so one second ends both.
    engine.Advance(1);
    EXPECT_EQ(manager->ActiveCount(), 0u);
    EXPECT_EQ(manager->IdleCount("pooled"), 2u);
    EXPECT_TRUE(pooled && !pooled->ActiveSelf());
    EXPECT_FALSE(fresh);  // poolInstances without an idle stack: destroyed after use

    manager->Enqueue({"pooled", "again", "", 1});
    engine.RunFrames(1);
    // Two copies are idle at this point, and the one handed out is the one just used, with its
    // text replaced.
    EXPECT_EQ(manager->ActiveToasts().front(), pooled.Get());
    EXPECT_EQ(LabelText(pooled.Get(), "Title"), "again");
}

TEST_F(ToastTest, RebuildingTheStackKeepsPoolsShownToastsAndQueuedRequests) {
    auto* manager = MakeManager({"success"}, [](NotificationManager& m) { m.templates[0].initialPool = 2; });
    RectTransform* target = MakeCanvasRect("Target");
    manager->Enqueue({"success", "shown", "", 5});
    engine.RunFrames(1);
    Ref<SceneObject> shown = manager->ActiveToasts().front();

    // No frame runs between this request and the change of target, so it is still waiting in the
    // queue while the stack is rebuilt.
    manager->Enqueue({"success", "queued", "", 5});
    manager->SetTargetRoot(target);
    engine.RunFrames(1);
    ASSERT_TRUE(manager->StackRoot());
    EXPECT_EQ(manager->StackRoot()->GameObject()->Name(), "NotificationsStack");
    EXPECT_EQ(manager->StackRoot()->Parent(), target);
    EXPECT_EQ(ActiveTitles(*manager), (Names{"queued", "shown"}));
    // The shown toast is the same object moved under the new stack root, not a copy made again
    // from the template.
    EXPECT_TRUE(shown && shown->GetTransform()->Parent() == manager->StackRoot());

    // Losing the target ends the shown toasts; the pooled copies stay usable.
    engine.log().Clear();
    manager->SetTargetRoot(nullptr);
    EXPECT_TRUE(engine.log().Contains(
        "[NotificationManager] useOverlayCanvas=OFF mais targetRoot est nul. Aucun toast ne sera affiché."));
    EXPECT_EQ(manager->ActiveCount(), 0u);
    engine.RunFrames(1);
    // The shown and the queued toast had taken both pooled copies, and both are idle again
    // although their 5 s had not passed.
    EXPECT_EQ(manager->IdleCount("success"), 2u);

    manager->UseOverlay();
    manager->Enqueue({"success", "back", "", 5});
    engine.RunFrames(1);
    EXPECT_EQ(ActiveTitles(*manager), (Names{"back"}));
    EXPECT_EQ(manager->ActiveToasts().front()->GetTransform()->Parent(), manager->StackRoot());
}

TEST_F(ToastTest, APoolNeverHandsOutADestroyedCopy) {
    auto* manager = MakeManager({"success"}, [](NotificationManager& m) { m.templates[0].initialPool = 1; });
    // Idle copies are children of the stack root, so this destroys the pooled one without the
    // manager being told.
    for (Transform* child : manager->StackRoot()->Children()) Destroy(child->GameObject());
    engine.RunFrames(1);
    // A destroyed copy no longer counts as idle, and the next request gets a new one made from the
    // template.
    EXPECT_EQ(manager->IdleCount("success"), 0u);

    manager->Enqueue({"success", "t", "", 1});
    engine.RunFrames(1);
    ASSERT_EQ(manager->ActiveCount(), 1u);
    EXPECT_FALSE(manager->ActiveToasts().front()->IsDestroyed());
}

TEST_F(ToastTest, TheOverlayDrawsAboveTheAppTakesNoInputAndOutlivesTheScene) {
    auto* manager = MakeManager({"success"});
    Canvas* overlay = manager->OverlayCanvas();
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->GameObject()->Name(), "NotificationsOverlayCanvas");
    EXPECT_EQ(overlay->renderMode, RenderMode::ScreenOverlay);
    EXPECT_TRUE(overlay->overrideSorting);
    EXPECT_EQ(overlay->sortingOrder, 45000);
    auto* group = overlay->GetComponent<CanvasGroup>();
    EXPECT_FALSE(group->interactable);
    // With raycasts off, a toast lying over a button does not swallow the tap meant for it.
    EXPECT_FALSE(group->blocksRaycasts);
    EXPECT_EQ(manager->StackRoot()->GameObject()->Name(), "NotificationsStack_Overlay");

    // The Ref would turn false if loading the next scene destroyed the overlay.
    Ref<Canvas> kept = overlay;
    engine.LoadScene("Next", [](Scene&) {});
    engine.RunFrames(1);
    EXPECT_TRUE(kept);

    // The next scene's manager takes the kept overlay over instead of leaving it behind empty.
    auto* next = MakeManager({"success"});
    EXPECT_EQ(next->OverlayCanvas(), kept.Get());
    size_t overlays = 0;
    for (SceneObject* root : SceneManager::KeptAliveScene()->GetRootGameObjects())
        if (root->Name() == "NotificationsOverlayCanvas") ++overlays;
    EXPECT_EQ(overlays, 1u);
}

TEST_F(ToastTest, StackMarginsFollowTheSafeAreaOnTheOverlayAndThePaddingInATarget) {
    Screen::SetSize(1280, 720);
    // The area ends at 20.5 + 660 = 680.5, which leaves 720 - 680.5 = 39.5 px above it. The half
    // pixels show the rounding to whole padding: 39.5 becomes 40 and 20.5 becomes 20, so with the
    // base padding of 24 the margins are 64 and 44.
    Screen::SetSafeArea(Rect(0, 20.5f, 1280, 660));  // 39.5 px inset at the top, 20.5 at the bottom
    struct Case {
        bool overlay;
        NotifyAnchor anchor;
        float top, bottom, edge;
    };
    for (const Case& c :
         {Case{true, NotifyAnchor::Top, 64, 0, 1}, Case{true, NotifyAnchor::Bottom, 0, 44, 0},
          Case{false, NotifyAnchor::Top, 24, 0, 1}, Case{false, NotifyAnchor::Bottom, 0, 24, 0}}) {
        SCOPED_TRACE(testing::Message()
                     << "overlay=" << c.overlay << " bottom=" << (c.anchor == NotifyAnchor::Bottom));
        auto* manager = MakeManager({"success"});
        if (!c.overlay) manager->SetTargetRoot(MakeCanvasRect("Target"));
        manager->SetAnchor(c.anchor);
        const RectOffset& padding = manager->StackLayout()->padding;
        EXPECT_EQ(padding.left, 24);
        EXPECT_EQ(padding.right, 24);
        EXPECT_EQ(padding.top, c.top);
        EXPECT_EQ(padding.bottom, c.bottom);
        EXPECT_EQ(manager->StackLayout()->spacing, 8);
        EXPECT_EQ(manager->StackRoot()->AnchorMin(), Vector2(0, c.edge));
        EXPECT_EQ(manager->StackRoot()->AnchorMax(), Vector2(1, c.edge));
        EXPECT_EQ(manager->StackRoot()->GetPivot(), Vector2(0.5f, c.edge));
        Destroy(manager->GameObject());
        engine.RunFrames(1);
    }
}

TEST_F(ToastTest, TheOverlayStackFollowsASafeAreaThatChangesWhileRunning) {
    Screen::SetSize(1280, 720);
    Screen::SetSafeArea(Rect(0, 0, 1280, 720));
    auto* manager = MakeManager({"success"});
    EXPECT_EQ(manager->StackLayout()->padding.top, 24);
    Screen::SetSafeArea(Rect(0, 0, 1280, 680));  // a 40 px notch at the top after a rotation
    // Nothing is called on the manager after the change: running a frame is enough for it to pick
    // up the new area, giving 24 + 40 = 64.
    engine.RunFrames(1);
    EXPECT_EQ(manager->StackLayout()->padding.top, 64);
}

TEST_F(ToastTest, ToastsSitBelowTheTopInsetAndAboveTheBottomInsetOnScreen) {
    Screen::SetSize(1280, 720);
    Screen::SetSafeArea(Rect(0, 30, 1280, 650));  // 40 px inset at the top, 30 at the bottom
    auto* manager = MakeManager({"success"});
    manager->Enqueue({"success", "first", "", 5});
    manager->Enqueue({"success", "second", "", 5});
    // The toasts appear at the end of the first frame, so a second one runs before their
    // rectangles are read.
    engine.RunFrames(2);
    auto toasts = manager->ActiveToasts();
    Rect older = static_cast<RectTransform*>(toasts[1]->GetTransform())->WorldRect();
    Rect newer = static_cast<RectTransform*>(toasts[0]->GetTransform())->WorldRect();
    // The y axis points up, so the older toast's upper edge is at 656, which is 720 less the 40 px
    // inset and the 24 px padding.
    EXPECT_NEAR(older.YMax(), 720 - 40 - 24, 0.01);
    EXPECT_NEAR(newer.YMax(), older.YMin() - 8, 0.01);  // the newer one below, one spacing apart
    EXPECT_NEAR(older.XMin(), 24, 0.01);
    EXPECT_NEAR(older.XMax(), 1280 - 24, 0.01);

    manager->SetAnchor(NotifyAnchor::Bottom);
    engine.RunFrames(1);
    newer = static_cast<RectTransform*>(toasts[0]->GetTransform())->WorldRect();
    // At the bottom anchor the newest toast still comes last in the stack, which now puts it next
    // to the edge, at 54.
    EXPECT_NEAR(newer.YMin(), 30 + 24, 0.01);
}

TEST_F(ToastTest, BesideAShownCardToastsTakeTheLargerFreeBandAndOnlyAsManyAsFit) {
    Screen::SetSize(1280, 720);
    Screen::SetSafeArea(Rect(0, 0, 1280, 720));
    struct Case {
        const char* name;
        float cardBottom, cardTop;  // screen rows, origin bottom-left
        bool shown;
        NotifyAnchor anchor;
        bool expectTop;
        float margin;
        size_t shownToasts;
    };
    // The fixture's toasts are 80 px high.
    for (const Case& c : {
             Case{"equal bands: the anchor's side, centred", 100, 620, true, NotifyAnchor::Bottom, false, 10,
                  1},
             Case{"more room above: two fit there", 100, 500, true, NotifyAnchor::Bottom, true, 24, 2},
             Case{"more room below", 350, 700, true, NotifyAnchor::Top, false, 24, 3},
             Case{"too little room: at the edge, one at a time", 50, 690, true, NotifyAnchor::Top, false, 0,
                  1},
             Case{"hidden card: the usual stack", 50, 690, false, NotifyAnchor::Top, true, 24, 3},
         }) {
        SCOPED_TRACE(c.name);
        RectTransform* card = MakeCanvasRect("Card");
        // Anchors and pivot at the bottom-left corner make the position and height match the
        // screen rows given in the case.
        card->SetPlacement({0, 0}, {0, 0}, {0, 0}, {100, c.cardBottom}, {1080, c.cardTop - c.cardBottom});
        card->GameObject()->SetActive(c.shown);
        auto* manager = MakeManager({"success"}, [&](NotificationManager& m) {
            m.anchor = c.anchor;
            m.keepClearOfCards.emplace_back(card);
        });
        for (int i = 0; i < 3; ++i) manager->Enqueue({"success", "T" + std::to_string(i), "", 5});
        engine.RunFrames(2);
        EXPECT_EQ(manager->ActiveCount(), c.shownToasts);
        EXPECT_EQ(manager->StackRoot()->GetPivot(), Vector2(0.5f, c.expectTop ? 1.0f : 0.0f));
        const RectOffset& padding = manager->StackLayout()->padding;
        EXPECT_EQ(c.expectTop ? padding.top : padding.bottom, c.margin);
        // A margin of 0 marks the case where no band can hold a toast; there it has to overlap the
        // card, so the check is left out.
        if (c.shown && c.margin > 0)
            for (SceneObject* toast : manager->ActiveToasts()) {
                Rect drawn = static_cast<RectTransform*>(toast->GetTransform())->WorldRect();
                EXPECT_TRUE(drawn.YMax() <= c.cardBottom || drawn.YMin() >= c.cardTop)
                    << drawn.YMin() << ".." << drawn.YMax();
            }
        Destroy(manager->GameObject());
        // The card's parent goes too; destroying the card alone would leave that object behind for
        // the next case.
        Destroy(card->GetTransform()->Parent()->GameObject());
        engine.RunFrames(1);
    }
}

}  // namespace
