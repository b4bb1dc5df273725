// The router's panel and initialisation: activation of the panel, extras and web view, the single
// initialisation attempt, the rule copies, the page-event handlers, the loading/history state and
// the poll loop.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "RouterTestSupport.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "platform/webview/WebPageFactory.h"

using eng::LogLevel;

namespace {

// Runs the router through its start-up, page events and polling against fake web pages and a clock
// that moves when the test advances it. A typical test builds the scene, starts an operation such
// as ShowPanelAsync, and lets Finish carry its task to the end; then it compares the log, the
// events and the fake page with what it expects. Tests about an unfinished start hold the page
// requests before building, so the moment of the answer is theirs to choose. The helper counts
// history events as poll rounds, since a refresh raises that event even without a change.
class RouterInitTest : public RouterFixture {
protected:
    // The history refreshes (one per poll round) during one second of the manual clock.
    int HistoryEventsInOneSecond() {
        // Start-up and earlier checks have raised this event too, so the count restarts here to
        // cover the coming second alone.
        historyEvents = 0;
        engine.Advance(1.0);
        return historyEvents;
    }
};

TEST_F(RouterInitTest, TwoEarlyOperationsShareOneInitialisationAndBothGoOn) {
    HoldPages();
    Build();
    auto first = router->OpenUrlAsync("https://a.example/");
    auto second = router->ShowPanelAsync();
    // Five frames are enough to activate the objects, but the held page keeps both tasks pending.
    // This shows that activation comes before the page exists and does not wait for it.
    engine.RunFrames(5);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(extra->ActiveSelf());
    EXPECT_TRUE(webViewObject->ActiveSelf());
    EXPECT_FALSE(first.IsDone());
    EXPECT_FALSE(second.IsDone());

    ReleasePage();
    Finish(first);
    Finish(second);
    // Two operations, one page request: the second joined the start that was already under way.
    EXPECT_EQ(pagesAsked, 1);
    EXPECT_TRUE(router->IsInitialized());
    EXPECT_EQ(router->WebView(), page);
    // Just the opening carried an address; showing the panel loads nothing by itself, so a single
    // load is expected.
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"https://a.example/"}));
    EXPECT_EQ(engine.log().Count(LogLevel::Warning) + engine.log().Count(LogLevel::Error), 0u);
    EXPECT_TRUE(engine.log().Contains("[Router] Activating panel: Router/Panel"));
    EXPECT_TRUE(engine.log().Contains("[Router] Activating extra canvas: Extra"));

    // A later opening does not initialise again.
    OpenAndFinish("https://b.example/");
    EXPECT_EQ(pagesAsked, 1);
    int initialisedLines = 0;
    // The comparison yields 0 or 1, so the sum is the number of lines with exactly this text.
    for (const auto& text : engine.log().Texts()) initialisedLines += text == "[Router] WebView initialized.";
    EXPECT_EQ(initialisedLines, 1);
}

TEST_F(RouterInitTest, WithoutAWebViewOneErrorAndOperationsFallBack) {
    Build([&](ChannelWebViewRouter& r) {
        r.webView3D = nullptr;
        webViewObject->GetTransform()->SetParent(nullptr);  // out of the router's children: nothing to find
    });
    // Each opening ends with its own warning, but the error about the missing web view appears
    // once for both: the failed search is not reported again by the second opening.
    OpenAndFinish("example.org");
    OpenAndFinish("https://b.example/");

    EXPECT_FALSE(router->IsInitialized());
    EXPECT_EQ(engine.log().Texts(LogLevel::Error),
              (std::vector<std::string>{"[Router] Aucune WebView assignée ou trouvée."}));
    EXPECT_EQ(engine.log().Texts(LogLevel::Warning),
              (std::vector<std::string>(2, "[Router] WebView non prête et fallback externe désactivé.")));
    EXPECT_TRUE(externalOpens.empty());
    EXPECT_TRUE(urlEvents.empty());

    // The flag is read when an address is opened, so switching it on after the failed start
    // already affects the next opening.
    router->openExternalIfNoWebView = true;
    OpenAndFinish(" example.org/x ");
    EXPECT_EQ(externalOpens, (std::vector<std::string>{"https://example.org/x"}));
    EXPECT_EQ(urlEvents, (std::vector<std::string>{"https://example.org/x"}));
    EXPECT_EQ(router->CurrentUrl(), "https://example.org/x");
}

TEST_F(RouterInitTest, AFailedStartUpWarnsOnlyWhenItTookLongerThanTheThreshold) {
    struct Case {
        double secondsBeforeFailure;
        bool warns;
    };
    // The two delays lie on either side of the threshold: a failure after 500 ms stays silent, one
    // after 4500 ms warns.
    for (const Case& c : {Case{0.5, false}, Case{4.5, true}}) {
        SCOPED_TRACE(c.secondsBeforeFailure);
        // The engine and its log outlive a round of this loop, so the log, the page and the held
        // requests are renewed before building. Otherwise the first round's lines would be counted
        // again and heldPages.at(0) would be the first round's request.
        engine.log().Clear();
        page = std::make_shared<plat::FakeWebPage>();
        heldPages.clear();
        HoldPages();
        Build();
        auto opening = router->ShowPanelAsync();
        engine.Advance(c.secondsBeforeFailure);
        // The request fails instead of being released. The opening must still complete, which
        // Finish checks, while the router stays uninitialised.
        heldPages.at(0).TrySetError("no browser");
        Finish(opening);
        EXPECT_FALSE(router->IsInitialized());
        const auto warnings = engine.log().Texts(LogLevel::Warning);
        // An ASSERT, because the next lines index the first warning and must not run on an empty
        // list.
        ASSERT_EQ(warnings.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            // The measured time moves in frame steps, so the pattern accepts 4400 to 4599 ms
            // around the 4500 ms that were advanced.
            EXPECT_THAT(warnings[0],
                        testing::MatchesRegex(
                            "\\[Router\\] Initialisation de la WebView expirée après ~4[45][0-9][0-9] ms : "
                            "la CanvasWebView doit être un enfant du panneau\\."));
        }
    }
}

TEST_F(RouterInitTest, RulesAreCopiesInitialisedInOrderAndOneThatThrowsDoesNotStopTheNext) {
    auto thrower = std::make_shared<RecordingRule>("Thrower");
    thrower->throwOnInitialize = true;
    auto second = std::make_shared<RecordingRule>("Second");
    // One shared journal puts the calls of both rules into a single list, which is what makes
    // their order visible.
    second->journal = thrower->journal;
    // The null entry is skipped, so three assigned rules give two active ones and Second ends up
    // at index 1.
    Build([&](ChannelWebViewRouter& r) { r.platformRules = {thrower, nullptr, second}; });

    ASSERT_EQ(router->ActiveRules().size(), 2u);
    EXPECT_NE(router->ActiveRules()[0].get(), thrower.get());
    auto shown = router->ShowPanelAsync();
    Finish(shown);

    // The assets' journal receives the calls although the active rules are copies: a copy keeps
    // pointing to the same journal. Thrower is recorded before it throws.
    EXPECT_EQ(thrower->journal->calls, (std::vector<std::string>{"Initialize Thrower", "Initialize Second"}));
    EXPECT_EQ(engine.log().Texts(LogLevel::Warning),
              (std::vector<std::string>{"[Router] Rule Initialize error: Thrower => boom"}));
    // The exception of the first rule must not cost the next one its setup: it still receives the
    // router and the page.
    EXPECT_EQ(router->ActiveRules()[1]->Router, router);
    EXPECT_EQ(router->ActiveRules()[1]->WebView, page);
    EXPECT_EQ(second->Router, nullptr);  // the asset itself is never touched
}

TEST_F(RouterInitTest, ConsoleMessagesAreLoggedAndPassedOnExceptTheAboutBlankSandboxWarning) {
    auto first = std::make_shared<RecordingRule>("First");
    first->throwOnConsole = true;
    auto second = std::make_shared<RecordingRule>("Second");
    second->journal = first->journal;
    Build([&](ChannelWebViewRouter& r) { r.platformRules = {first, second}; });
    auto shown = router->ShowPanelAsync();
    Finish(shown);
    // Start-up has already written Initialize calls and log lines. Both lists are compared whole
    // below, so they must begin empty.
    first->journal->calls.clear();
    engine.log().Clear();

    // This message gets a short line of its own in the log and reaches no rule; the full text is
    // not logged.
    page->SimulateConsole(
        "Blocked script execution in 'about:blank' because the document's frame is sandboxed "
        "and the 'allow-scripts' permission is not set.");
    page->SimulateConsole("hello");
    // First throws on the message, yet Second still receives it. The exact log list below also
    // shows that this exception leaves no line behind.
    EXPECT_EQ(first->journal->calls,
              (std::vector<std::string>{"Console First hello", "Console Second hello"}));
    EXPECT_EQ(engine.log().Texts(),
              (std::vector<std::string>{"[Web Console] (silenced) about:blank sandbox warning.",
                                        "[Web Console] hello"}));
}

TEST_F(RouterInitTest, LoadingAndHistoryStateDriveTheControls) {
    Build();
    // Building may already have raised events; the counts below are about the direct calls that
    // follow.
    loadingEvents.clear();
    historyEvents = 0;

    router->SetLoading(true);
    // Repeating the same loading value raises no second event, unlike SetNavState further down,
    // which raises its event on each call.
    router->SetLoading(true);
    EXPECT_EQ(loadingEvents, (std::vector<bool>{true}));
    EXPECT_TRUE(indicator->ActiveSelf());
    EXPECT_FALSE(reloadButton->Interactable());
    EXPECT_TRUE(stopButton->Interactable());

    router->SetNavState(false, true);
    router->SetNavState(false, true);
    EXPECT_EQ(historyEvents, 2);
    EXPECT_TRUE(backButton->Interactable());  // no history, but back goes home
    EXPECT_TRUE(forwardButton->Interactable());
    // A home address of blanks counts as none. With no history either, back has nowhere to go and
    // its button turns off at the next SetNavState.
    router->homeUrl = "  ";
    router->SetNavState(false, false);
    EXPECT_FALSE(backButton->Interactable());
    EXPECT_FALSE(router->CanGoForwardState());

    router->SetLoading(false);
    EXPECT_EQ(loadingEvents, (std::vector<bool>{true, false}));
    EXPECT_FALSE(indicator->ActiveSelf());
    EXPECT_TRUE(reloadButton->Interactable());
    EXPECT_FALSE(stopButton->Interactable());
}

TEST_F(RouterInitTest, PageProgressSetsLoadingAndAFinishedLoadRefreshesHistoryTitleAndUrl) {
    // Polling is off, so the new values can only arrive through the refresh that the finished load
    // triggers.
    Build([](ChannelWebViewRouter& r) { r.pollNavigationState = false; });
    auto shown = router->ShowPanelAsync();
    Finish(shown);

    page->SimulateProgress(0.3f);
    EXPECT_TRUE(router->IsLoading());
    // The page's new state is put in place before progress reaches 1, because that step starts the
    // refresh that reads it.
    page->SetHistory({"https://old.example/"}, {});
    page->SetUrl("https://now.example/");
    page->SetTitle("Maintenant");
    page->SimulateProgress(1.0f);
    EXPECT_FALSE(router->IsLoading());
    // The refresh asks the page asynchronously; two frames let its answers come in before the
    // state is checked.
    engine.RunFrames(2);
    EXPECT_TRUE(router->CanGoBackState());
    EXPECT_EQ(router->CurrentUrl(), "https://now.example/");
    EXPECT_EQ(router->CurrentTitle(), "Maintenant");
    EXPECT_EQ(urlText->GetText(), "https://now.example/");
    EXPECT_EQ(titleText->GetText(), "Maintenant");
}

TEST_F(RouterInitTest, FailedReadsKeepTheLastValuesAndFailedHistoryQueriesReadFalse) {
    Build([](ChannelWebViewRouter& r) { r.pollNavigationState = false; });
    page->SetUrl("https://a.example/");
    page->SetTitle("A");
    page->SetHistory({"https://z.example/"}, {"https://b.example/"});
    auto shown = router->ShowPanelAsync();
    Finish(shown);
    // Back has to be possible first, otherwise the false expected after the failures would prove
    // nothing.
    ASSERT_TRUE(router->CanGoBackState());

    for (auto call : {plat::FakeWebPage::Call::Url, plat::FakeWebPage::Call::Title,
                      plat::FakeWebPage::Call::CanGoBack, plat::FakeWebPage::Call::CanGoForward})
        page->Fail(call);
    auto refresh = router->UpdateNavButtonsAsync();
    Finish(refresh);
    // A failed read of the address or title leaves the old text standing, while a failed history
    // question counts as no, so the buttons do not offer a move that could not be confirmed.
    EXPECT_EQ(router->CurrentUrl(), "https://a.example/");
    EXPECT_EQ(router->CurrentTitle(), "A");
    EXPECT_FALSE(router->CanGoBackState());
    EXPECT_FALSE(router->CanGoForwardState());
}

// A question asked before the history was reset (◀ could go back then) and answered after a newer one
// must not light ◀ again: the newest answer sets the buttons, whatever order the answers come in.
TEST_F(RouterInitTest, TheNewestHistoryAnswerSetsTheButtonsWhateverOrderTheAnswersComeIn) {
    // A poll round would ask history questions of its own and shift the question numbers used
    // below.
    Build([](ChannelWebViewRouter& r) { r.pollNavigationState = false; });
    page->SetUrl("https://a.example/");
    page->SetHistory({"about:blank"}, {});
    auto shown = router->ShowPanelAsync();
    Finish(shown);
    ASSERT_TRUE(router->CanGoBackState());

    page->HoldHistoryAnswers();
    auto before = router->UpdateNavButtonsAsync();  // asks while ◀ can go back
    page->SetHistory({}, {});                       // the history is reset
    auto after = router->UpdateNavButtonsAsync();
    ASSERT_EQ(page->HeldHistoryQuestions(), 2u);  // each has asked its back question
    // Answers one held question, then waits until more than askedAfter questions have been asked
    // in total. Answered ones stay in the count, so the numbers keep growing: 0 and 1 are the back
    // questions, 2 and 3 the forward ones.
    const auto answer = [&](size_t question, size_t askedAfter) {
        ASSERT_TRUE(page->AnswerHeldHistoryQuestion(question));
        ASSERT_TRUE(engine.RunUntil([&] { return page->HeldHistoryQuestions() > askedAfter; }));
    };
    answer(1, 2);  // the newer one's back question; it asks its forward question (2)
    answer(0, 3);  // the older one's back question; it asks its forward question (3)
    // Question 2 completes the newer refresh first; question 3 then completes the older one, whose
    // outdated yes for back must be dropped.
    ASSERT_TRUE(page->AnswerHeldHistoryQuestion(2));
    Finish(after);
    EXPECT_FALSE(router->CanGoBackState());
    ASSERT_TRUE(page->AnswerHeldHistoryQuestion(3));
    Finish(before);
    EXPECT_FALSE(router->CanGoBackState()) << "an answer from before the reset lit ◀ again";
}

TEST_F(RouterInitTest, BroadcastBlanksEmptyUrlsAndRaisesEvenWithoutAChange) {
    Build();
    router->BroadcastUrl("https://a.example/");
    router->BroadcastUrl("https://a.example/");
    // Blanks are reported as an empty string, both in the event and in CurrentUrl.
    router->BroadcastUrl("   ");
    EXPECT_EQ(urlEvents, (std::vector<std::string>{"https://a.example/", "https://a.example/", ""}));
    EXPECT_EQ(router->CurrentUrl(), "");
}

TEST_F(RouterInitTest, ThePollLoopKeepsStateCurrentAndNeverRunsFasterThanEvery100Ms) {
    struct Case {
        int intervalMs;
        int minRounds, maxRounds;
    };
    // At 300 ms one second holds three or four rounds. Intervals of 0 and 50 are raised to 100 ms,
    // about ten rounds; 50 ms taken literally would give about twenty. The ranges leave room for
    // frame steps.
    for (const Case& c : {Case{300, 3, 4}, Case{0, 8, 11}, Case{50, 8, 11}}) {
        SCOPED_TRACE(c.intervalMs);
        page = std::make_shared<plat::FakeWebPage>();
        Build([&](ChannelWebViewRouter& r) { r.pollIntervalMs = c.intervalMs; });
        auto shown = router->ShowPanelAsync();
        Finish(shown);
        // No load, progress or URL change is simulated, so the new address and title can reach the
        // router through polling alone.
        page->SetUrl("https://moved.example/");
        page->SetTitle("Moved");
        const int rounds = HistoryEventsInOneSecond();
        EXPECT_GE(rounds, c.minRounds);
        EXPECT_LE(rounds, c.maxRounds);
        EXPECT_EQ(router->CurrentUrl(), "https://moved.example/");
        EXPECT_EQ(titleText->GetText(), "Moved");
    }
}

TEST_F(RouterInitTest, ThePollLoopRunsAsOneLoopAfterAHideAndStaysStoppedWhenThePanelIsTakenDown) {
    Build([](ChannelWebViewRouter& r) {
        r.hardResetOnHide = false;
        r.homeUrl = "";
    });
    auto shown = router->ShowPanelAsync();
    Finish(shown);

    // Hidden and shown again while the first loop waits: only the new loop goes on.
    auto hidden = router->ResetToHomeAndHideAsync(0);
    Finish(hidden);
    EXPECT_FALSE(panel->ActiveSelf());
    auto again = router->ShowPanelAsync();
    Finish(again);
    // One loop makes three or four rounds in this time. Had the first loop survived the hide, the
    // two together would make about twice as many and break the upper bound.
    int rounds = HistoryEventsInOneSecond();
    EXPECT_GE(rounds, 3);
    EXPECT_LE(rounds, 4);

    // Deactivated by someone else: the loop ends, and showing again does not restart it.
    panel->SetActive(false);
    EXPECT_EQ(HistoryEventsInOneSecond(), 0);
    // The show itself still completes; it is the polling that stays off, because the router did
    // not do the hiding.
    auto reshown = router->ShowPanelAsync();
    Finish(reshown);
    EXPECT_EQ(HistoryEventsInOneSecond(), 0);

    // A hide through the router lets the next show start it again.
    auto rehidden = router->ResetToHomeAndHideAsync(0);
    Finish(rehidden);
    auto last = router->ShowPanelAsync();
    Finish(last);
    rounds = HistoryEventsInOneSecond();
    EXPECT_GE(rounds, 3);
    EXPECT_LE(rounds, 4);
}

TEST_F(RouterInitTest, DisablingStopsPollingAndTellsTheRules) {
    auto rule = std::make_shared<RecordingRule>("Rule");
    Build([&](ChannelWebViewRouter& r) { r.platformRules = {rule}; });
    auto shown = router->ShowPanelAsync();
    Finish(shown);
    router->SetEnabled(false);
    EXPECT_EQ(rule->journal->calls.back(), "Disabled Rule");
    // The panel was not hidden, so disabling the component is enough by itself to end the loop.
    EXPECT_EQ(HistoryEventsInOneSecond(), 0);
}

TEST_F(RouterInitTest, SetUiInteractableFreezesThePanelThroughACanvasGroup) {
    Build();
    router->SetUiInteractable(false);
    auto* group = panel->GetComponent<eng::CanvasGroup>();
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    router->SetUiInteractable(true);
    // The second call finds the group again instead of adding another, so the pointer taken above
    // still shows the current state.
    EXPECT_EQ(panel->GetComponents<eng::CanvasGroup>().size(), 1u);
    EXPECT_TRUE(group->interactable);
    EXPECT_TRUE(group->blocksRaycasts);

    router->panelToActivate = nullptr;
    router->SetUiInteractable(false);  // nothing to freeze
    EXPECT_TRUE(group->interactable);
}

TEST_F(RouterInitTest, AutoWiresPanelWebViewMaskHandlerAndEventSystemFromTheScene) {
    RecordingUrlHandler* handler = nullptr;
    plat::WebView3D* view = nullptr;
    engine.LoadScene("Bare", [&](eng::Scene&) {
        auto* canvas = eng::SceneObject::CreateWith<eng::RectTransform>("Canvas");
        canvas->AddComponent<eng::Canvas>();
        auto* holder = eng::SceneObject::Create("Router", canvas->GetTransform());
        router = holder->AddComponent<ChannelWebViewRouter>();
        auto* viewObject = eng::SceneObject::Create("View", holder->GetTransform());
        view = viewObject->AddComponent<plat::WebView3D>();
        // The view and the mask handler are made inactive, so the search passes only if it
        // includes inactive objects.
        viewObject->SetActive(false);
        auto* masks = eng::SceneObject::Create("Masks", holder->GetTransform());
        handler = masks->AddComponent<RecordingUrlHandler>();
        masks->SetActive(false);
    });

    EXPECT_EQ(router->panelToActivate.Get(), eng::FindObjectByName("Canvas"));
    EXPECT_EQ(router->webView3D.Get(), view);
    EXPECT_EQ(router->_maskController.Get(), handler);
    EXPECT_NE(eng::EventSystem::Current(), nullptr);
    EXPECT_TRUE(engine.log().Contains("[Router] Auto panel: Canvas"));
    EXPECT_TRUE(engine.log().Contains("[Router] Auto WebView3D: Canvas/Router/View"));

    page->SetUrl("https://a.example/");
    page->SimulateUrlChange("https://a.example/");  // not hooked yet: nothing happens
    auto shown = router->ShowPanelAsync();
    Finish(shown);
    page->SimulateUrlChange("https://a.example/");
    // One entry and not two: the change simulated before the page was hooked is not delivered
    // later.
    EXPECT_EQ(handler->urls, (std::vector<std::string>{"https://a.example/"}));
}

TEST_F(RouterInitTest, ARouterDestroyedWhileItsWebViewStartsIsLeftAlone) {
    HoldPages();
    Build();
    auto shown = router->ShowPanelAsync();
    engine.RunFrames(5);
    // The router goes while its start still waits for the page, so releasing the page resumes that
    // work with its owner gone. The task must nevertheless finish and not hang.
    eng::DestroyImmediate(router);
    ReleasePage();
    engine.RunFrames(5);
    EXPECT_TRUE(shown.IsDone());
    page->SimulateLoad("https://a.example/");  // the page's events no longer reach a router
    EXPECT_TRUE(urlEvents.empty());
}

}  // namespace

namespace {

class RouterTwoViewsTest : public RouterFixture {};

TEST_F(RouterTwoViewsTest, The2DWebViewIsUsedAndThe3DObjectIsStillActivated) {
    std::vector<std::shared_ptr<plat::FakeWebPage>> made;
    // Each request gets a page of its own, so the test can tell which of the two views was given
    // the address.
    singletons.UsePages([&made]() {
        made.push_back(std::make_shared<plat::FakeWebPage>());
        return eng::Task<std::shared_ptr<plat::IWebPage>>::FromResult(made.back());
    });
    plat::CanvasWebView* view2D = nullptr;
    Build([&](ChannelWebViewRouter& r) {
        auto* object = eng::SceneObject::CreateWith<eng::RectTransform>("View2D", panel->GetTransform());
        view2D = object->AddComponent<plat::CanvasWebView>();
        object->SetActive(false);
        r.panelToActivate = nullptr;  // found from the 2D web view
    });
    EXPECT_EQ(router->canvasWebView.Get(), view2D);
    EXPECT_TRUE(engine.log().Contains("[Router] Auto CanvasWebView: Router/Panel/View2D"));

    // The panel is looked up again from the 2D web view when the panel is brought up.
    OpenAndFinish("https://a.example/");
    EXPECT_EQ(router->panelToActivate.Get(), panel);
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_TRUE(view2D->GameObject()->ActiveSelf());
    EXPECT_TRUE(webViewObject->ActiveSelf());
    // Both activated views ask for a page, but the router works with the first one; the second
    // stays without a load.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(router->WebView(), made[0]);
    EXPECT_EQ(made[0]->LoadedUrls(), (std::vector<std::string>{"https://a.example/"}));
    EXPECT_TRUE(made[1]->LoadedUrls().empty());
}

}  // namespace
