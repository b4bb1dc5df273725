// The fake page: it records requests, raises events only when told, answers from its script, and
// fails the calls it is told to fail.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/webview/fake/FakeWebPage.h"

using plat::FakeWebPage;

// Pins down the fake page that other tests can script in place of a browser. Requests such as
// LoadUrl are only recorded, while the Simulate calls change the address and raise events. Scripts
// are answered by handler, table or default, in that order of preference, and Fail turns chosen
// calls into errors until Succeed lifts it. Tasks are read with Result straight away, with no
// engine running frames.
TEST(FakeWebPage, RecordsLoadsWithoutNavigatingUntilALoadIsSimulated) {
    FakeWebPage page;
    std::vector<std::string> events;
    page.LoadProgressChanged.AddListener(
        [&](float p) { events.push_back("progress " + std::to_string(int(p))); });
    // Reading Url() inside the callback shows that the page already holds the new address when the
    // event is raised.
    page.UrlChanged.AddListener(
        [&](const std::string& url) { events.push_back("url " + url + " now " + page.Url()); });

    page.LoadUrl("https://a.test/");
    page.LoadHtml("<p>hi</p>", "https://base.test/");
    // The flag marks HTML loads, where the second field is the markup and the third its base
    // address. LoadedUrls leaves those out.
    EXPECT_EQ(page.Loads(), (std::vector<FakeWebPage::Load>{{false, "https://a.test/", ""},
                                                            {true, "<p>hi</p>", "https://base.test/"}}));
    EXPECT_EQ(page.LoadedUrls(), (std::vector<std::string>{"https://a.test/"}));
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(page.Url(), "");

    page.SimulateLoad("https://a.test/");
    // A change of address without a load raises just the url event, with no progress around it.
    page.SimulateUrlChange("https://a.test/#top");
    EXPECT_EQ(events,
              (std::vector<std::string>{"progress 0", "url https://a.test/ now https://a.test/", "progress 1",
                                        "url https://a.test/#top now https://a.test/#top"}));
}

TEST(FakeWebPage, KeepsHistoryForBackAndForward) {
    FakeWebPage page;
    page.SimulateLoad("https://one.test/");
    page.SimulateLoad("https://two.test/");
    EXPECT_TRUE(page.CanGoBack().Result());
    EXPECT_FALSE(page.CanGoForward().Result());

    // Going back moves "two" to the forward list, which is why forward becomes possible and back
    // does not.
    page.GoBack();
    EXPECT_EQ(page.Url(), "https://one.test/");
    EXPECT_FALSE(page.CanGoBack().Result());
    EXPECT_TRUE(page.CanGoForward().Result());
    page.GoBack();  // nothing further back: only counted
    page.GoForward();
    EXPECT_EQ(page.Url(), "https://two.test/");
    EXPECT_EQ(page.GoBackCount(), 2);
    EXPECT_EQ(page.GoForwardCount(), 1);

    page.GoBack();
    page.SimulateLoad("https://three.test/");  // a new load drops the forward list
    EXPECT_FALSE(page.CanGoForward().Result());
    // The load of "three" started from "one", so "one" is all that lies behind it; "two" was on
    // the dropped forward list.
    EXPECT_EQ(page.BackHistory(), (std::vector<std::string>{"https://one.test/"}));
}

TEST(FakeWebPage, AnswersScriptsFromItsHandlerThenItsTableThenTheDefault) {
    FakeWebPage page;
    page.SetScriptResult("1+1", "2");
    page.SetDefaultScriptResult("null");
    EXPECT_EQ(page.ExecuteJavaScript("1+1").Result(), "2");
    EXPECT_EQ(page.ExecuteJavaScript("document.title").Result(), "null");

    page.SetScriptHandler([](const std::string& script) -> std::string {
        // An exception from the handler does not reach the caller of ExecuteJavaScript; it becomes
        // a faulted task carrying the exception's text.
        if (script == "throw") throw std::runtime_error("ReferenceError");
        return "handled " + script;
    });
    // The table still has "2" for this script, but the handler is asked first.
    EXPECT_EQ(page.ExecuteJavaScript("1+1").Result(), "handled 1+1");
    auto failed = page.ExecuteJavaScript("throw");
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_EQ(failed.ErrorText(), "ReferenceError");
    // The record is kept in call order with repeats, and includes the script that failed.
    EXPECT_EQ(page.ScriptsRun(), (std::vector<std::string>{"1+1", "document.title", "1+1", "throw"}));

    page.SetScreenshot({0x89, 'P', 'N', 'G'});
    EXPECT_EQ(page.CaptureScreenshot().Result(), (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));
    EXPECT_EQ(page.ScreenshotCount(), 1);
}

TEST(FakeWebPage, FailsTheCallsItIsToldToFail) {
    FakeWebPage page;
    page.Fail(FakeWebPage::Call::LoadUrl, "net::ERR_FAILED");
    page.Fail(FakeWebPage::Call::CaptureScreenshot, "no surface");
    page.Fail(FakeWebPage::Call::CanGoBack);
    page.Fail(FakeWebPage::Call::StopLoad);

    // Calls that return nothing report a failure by throwing, while those that return a task give
    // back a faulted one.
    EXPECT_THROW(page.LoadUrl("https://a.test/"), std::runtime_error);
    EXPECT_THROW(page.StopLoad(), std::runtime_error);
    // A call that fails leaves no trace in the records or counters.
    EXPECT_TRUE(page.Loads().empty());
    EXPECT_EQ(page.StopLoadCount(), 0);
    EXPECT_EQ(page.CaptureScreenshot().ErrorText(), "no surface");
    EXPECT_TRUE(page.CanGoBack().IsFaulted());
    // Failures are set per call, so one that was not named still works.
    page.Reload();
    EXPECT_EQ(page.ReloadCount(), 1);

    // Lifts the failure for LoadUrl. The one load counted below is the new one, as the earlier
    // attempt was not recorded.
    page.Succeed(FakeWebPage::Call::LoadUrl);
    page.LoadUrl("https://a.test/");
    EXPECT_EQ(page.LoadedUrls().size(), 1u);
}

TEST(FakeWebPage, IsAFakePageUnlessToldOtherwise) {
    FakeWebPage page;
    EXPECT_EQ(page.Kind(), plat::WebPageKind::Fake);
    EXPECT_EQ(page.NativeHandle(), nullptr);
    // Serves only as a distinct address; the fake hands the pointer back unchanged.
    int native = 0;
    page.SetKind(plat::WebPageKind::Android);
    page.SetNativeHandle(&native);
    page.SetTitle("Titre");
    EXPECT_EQ(page.Kind(), plat::WebPageKind::Android);
    EXPECT_EQ(page.NativeHandle(), &native);
    EXPECT_EQ(page.Title(), "Titre");
}
