// Pages the app did not open, on a real Chromium: held before their first request and before any
// script of theirs runs, then closed; the browser's own pages and the app's are left alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "BrowserTestSupport.h"
#include "support/TempDir.h"
#include "support/servers/NginxServer.h"

namespace {

using namespace chromium_test;
using plat::cdp::Browser;
using plat::cdp::CommandResult;

bool Served(const testing_support::NginxServer& server, const std::string& end) {
    const auto uris = server.RequestedUris();
    return std::any_of(uris.begin(), uris.end(), [&](const std::string& uri) { return uri.ends_with(end); });
}

bool TargetOpenOn(Browser& browser, const std::string& url) {
    const CommandResult targets = Await(browser, [&](auto done) {
        browser.GetConnection().Send("Target.getTargets", nlohmann::json::object(), "", done);
    });
    for (const auto& info : targets.value.value("targetInfos", nlohmann::json::array()))
        if (info.value("url", "") == url) return true;
    return false;
}

TEST(BrowserForeignPageTest, APageTheAppDidNotOpenLoadsNothingRunsNothingAndCloses) {
    testing_support::TempDir folder;
    testing_support::NginxServer server;
    server.WriteFile("foreign/page.html", "<!doctype html><p>foreign</p>");
    Browser browser;
    std::string error;
    ASSERT_TRUE(browser.Start(OptionsFor(folder / "profile"), error)) << error;
    // The app's own page, so the watch on new targets is on and a page of the app exists beside them.
    OpenPage(browser);

    // A page that would report itself by a request to the server as soon as a script of it ran, and
    // one that would load a page of the server.
    const std::string scripted =
        "data:text/html,<script>fetch('" + server.Url("foreign/script-ran") + "')</script>";
    const std::string loading = server.Url("foreign/page.html");
    for (const std::string& url : {scripted, loading}) {
        CommandResult created = Await(browser, [&](auto done) {
            browser.GetConnection().Send("Target.createTarget", {{"url", url}}, "", done);
        });
        ASSERT_TRUE(created.ok) << created.error;
        EXPECT_TRUE(PollUntil(browser, [&] { return !TargetOpenOn(browser, url); })) << url << " stayed open";
    }
    // A round trip through the server and the browser after both closed.
    PollUntil(
        browser, [] { return false; }, std::chrono::milliseconds(300));
    EXPECT_FALSE(Served(server, "/foreign/script-ran")) << "a script of the foreign page ran";
    EXPECT_FALSE(Served(server, "/foreign/page.html")) << "the foreign page sent its request";
}

}  // namespace
