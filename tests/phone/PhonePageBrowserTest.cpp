// The phone page end to end: the service's real HTTPS server on loopback and a real headless Chromium
// driving the page over the DevTools protocol — pairing by the code in the QR link, each button's change
// reaching the app's side, the CSP and CSRF holding inside the browser, a removed phone sent back to
// pairing, and the server closed when the setting goes off.
#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "phone/FakeChildren.h"
#include "phone/PhoneControlService.h"
#include "platform/crypto/Base64.h"
#include "platform/files/DataFolders.h"
#include "platform/prefs/Prefs.h"
#include "platform/webview/chromium/Browser.h"
#include "support/EngineHarness.h"
#include "support/TempDir.h"
#include "support/servers/LoopbackPort.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

class PhonePageBrowserTest : public testing::Test {
protected:
    void SetUp() override {
        _previousPrefs = plat::Prefs::SetInstance(plat::Prefs::InMemory());
        plat::DataFolders::SetPersistentOverride(_dir.Path() / "data");
        PhoneControlService::SetPortSetting(testing_support::LoopbackPort::FreePort());
        PhoneControlService::SetEnabledSetting(true);
        eng::SceneObject* object = eng::SceneObject::Create("PhoneControlService");
        object->SetActive(false);
        _service = object->AddComponent<PhoneControlService>();
        _service->children = _children;
        _service->bindAddress = "127.0.0.1";
        _service->OnPhoneChange.AddListener(_service, [this](const std::string& m) { _toasts.push_back(m); });
        object->SetActive(true);
        ASSERT_TRUE(_service->IsRunning()) << _service->Problem();

        plat::cdp::BrowserOptions options;
        options.profileFolder = _dir.Path() / "profile";
        std::string error;
        ASSERT_TRUE(_browser.Start(options, error)) << error;
        std::optional<plat::cdp::PageSession> page;
        bool created = false;
        _browser.CreatePage([&](std::optional<plat::cdp::PageSession> made, const std::string&) {
            page = std::move(made);
            created = true;
        });
        ASSERT_TRUE(Until([&] { return created; }));
        ASSERT_TRUE(page);
        _page.emplace(std::move(*page));
        // The page's certificate is self-signed: a phone's browser asks the parent once, this one is told.
        ASSERT_TRUE(
            Command("Security.setIgnoreCertificateErrors", {{"ignore", true}}, _page->SessionId()).ok);
    }

    void TearDown() override {
        _browser.Shutdown();
        plat::DataFolders::ClearOverrides();
        plat::Prefs::SetInstance(std::move(_previousPrefs));
    }

    // Runs engine frames (the server's requests are answered there) and polls the browser until `done`.
    bool Until(const std::function<bool()>& done, std::chrono::milliseconds timeout = 15s) {
        const auto deadline = Clock::now() + timeout;
        while (Clock::now() < deadline) {
            _browser.Poll();
            _engine.RunFrames(1);
            if (done()) return true;
            _browser.WaitForInbound(5ms);
        }
        return false;
    }

    plat::cdp::CommandResult Command(const std::string& method, nlohmann::json params,
                                     const std::string& session) {
        bool finished = false;
        plat::cdp::CommandResult outcome{false, nullptr, "timed out"};
        _browser.GetConnection().Send(method, std::move(params), session,
                                      [&](const plat::cdp::CommandResult& r) {
                                          outcome = r;
                                          finished = true;
                                      });
        Until([&] { return finished; });
        return outcome;
    }

    // The script's value (promises awaited), as JSON.
    nlohmann::json Run(const std::string& script) {
        auto result = Command("Runtime.evaluate",
                              {{"expression", script}, {"awaitPromise", true}, {"returnByValue", true}},
                              _page->SessionId());
        EXPECT_TRUE(result.ok) << result.error;
        return result.ok ? result.value["result"].value("value", nlohmann::json()) : nlohmann::json();
    }

    bool PageShows(const std::string& script) {
        return Until([&] { return Run(script) == true; });
    }

    void Navigate(const std::string& url) {
        ASSERT_TRUE(Command("Page.navigate", {{"url", url}}, _page->SessionId()).ok);
    }

    // Pairs through the QR code's link and waits for the control page.
    void PairThroughTheLink() {
        const std::string code = _service->NewPairingCode();
        Navigate(_service->PairingLink(code));
        ASSERT_TRUE(PageShows("document.body && document.body.dataset.ready === '1'"));
    }

    // The page at a phone's size, written to the build tree for a person to look at.
    void KeepPhoneSizedShot(const std::string& name) {
        ASSERT_TRUE(Command("Emulation.setDeviceMetricsOverride",
                            {{"width", 390}, {"height", 880}, {"deviceScaleFactor", 1}, {"mobile", true}},
                            _page->SessionId())
                        .ok);
        auto shot = Command("Page.captureScreenshot", {{"format", "png"}}, _page->SessionId());
        ASSERT_TRUE(shot.ok) << shot.error;
        const std::string data = shot.value.value("data", "");
        const auto png = plat::Base64Decode(data);
        ASSERT_TRUE(png);
        std::ofstream(std::filesystem::path(TAVOLIN_BINARY_DIR) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }

    testing_support::TempDir _dir;
    testing_support::EngineHarness _engine;
    std::unique_ptr<plat::Prefs> _previousPrefs;
    std::shared_ptr<FakeChildren> _children = std::make_shared<FakeChildren>();
    PhoneControlService* _service = nullptr;
    std::vector<std::string> _toasts;
    plat::cdp::Browser _browser;
    std::optional<plat::cdp::PageSession> _page;
};

TEST_F(PhonePageBrowserTest, PairingByTheLinkThenEachButtonChangesTheApp) {
    EXPECT_NE(_service->PageAddress().find("https://"), std::string::npos);
    PairThroughTheLink();
    ASSERT_EQ(_service->PairedPhones().size(), 1u);
    EXPECT_EQ(_service->PairedPhones()[0].name, "Chrome sur Linux");
    // The code is gone from the address bar and from the server.
    EXPECT_EQ(Run("location.hash"), "");
    EXPECT_EQ(_service->CodeSecondsLeft(), 0);
    // The cookie is out of the script's reach.
    EXPECT_EQ(Run("document.cookie"), "");
    EXPECT_EQ(Run("document.querySelector('[data-field=left]').textContent"), "10 min restantes");

    Run("document.querySelector('[data-action=add15]').click()");
    ASSERT_TRUE(Until([&] { return _children->child.secondsLeftToday == 25 * 60; }));
    EXPECT_TRUE(PageShows("document.querySelector('[data-field=left]').textContent === '25 min restantes'"));

    Run("document.querySelector('[data-action=pause]').click()");
    ASSERT_TRUE(Until([&] { return _children->child.paused; }));
    ASSERT_TRUE(PageShows("!!document.querySelector('[data-action=resume]')"));
    Run("document.querySelector('[data-action=resume]').click()");
    ASSERT_TRUE(Until([&] { return !_children->child.paused; }));

    Run("document.querySelector('[data-channel=c1]').click()");
    ASSERT_TRUE(Until([&] { return !_children->child.channels[0].shown; }));

    Run("var f = document.querySelector('[data-day=\"4\"]'); f.value = '75'; f.dispatchEvent(new "
        "Event('change'))");
    ASSERT_TRUE(Until([&] { return _children->child.dayMinutes[4] == 75; }));

    Run("document.querySelector('[data-field=bedtimeOn]').checked = true;"
        "document.querySelector('[data-field=bedtimeFrom]').value = '21:15';"
        "document.querySelector('[data-action=bedtime]').click()");
    ASSERT_TRUE(Until(
        [&] { return _children->child.bedtimeOn && _children->child.bedtimeFromMinute == 21 * 60 + 15; }));

    EXPECT_EQ(_toasts, (std::vector<std::string>{
                           "Un téléphone a été associé", "Le parent a ajouté 15 minutes",
                           "Le parent a mis les vidéos en pause", "Le parent a relancé les vidéos",
                           "Le parent a masqué Les Dinos", "Le parent a changé le temps du vendredi",
                           "Le parent a changé l’heure du coucher"}));
    // The week's chart is an SVG of seven bars.
    EXPECT_EQ(Run("document.querySelectorAll('svg.chart rect').length"), 7);
    // Once the page has read back the bedtime it sent.
    ASSERT_TRUE(PageShows("document.querySelector('[data-field=bedtimeOn]').checked"));
    KeepPhoneSizedShot("phone-page.png");
}

TEST_F(PhonePageBrowserTest, InsideTheBrowserTheCspAndCsrfHold) {
    PairThroughTheLink();
    // A change without the CSRF token is refused even with the cookie and the right origin.
    EXPECT_EQ(
        Run("fetch('/api/action', {method: 'POST', body: JSON.stringify({child: 'enfant', action: 'pause'})})"
            ".then(r => r.status)"),
        403);
    EXPECT_FALSE(_children->child.paused);
    // An inline script is not run under the page's policy.
    EXPECT_EQ(Run("new Promise(done => { const s = document.createElement('script'); s.textContent = "
                  "'window.ran = 1';"
                  "document.body.append(s); setTimeout(() => done(window.ran === undefined), 50); })"),
              true);
}

TEST_F(PhonePageBrowserTest, ARemovedPhoneIsSentBackToPairingAndOffClosesTheServer) {
    PairThroughTheLink();
    ASSERT_EQ(_service->PairedPhones().size(), 1u);
    _service->RemovePhone(_service->PairedPhones()[0].id);
    Run("location.reload()");
    ASSERT_TRUE(PageShows("!!document.getElementById('pair-form')"));

    const std::string address = _service->PageAddress();
    PhoneControlService::SetEnabledSetting(false);
    _engine.RunFrames(1);
    EXPECT_FALSE(_service->IsRunning());
    EXPECT_EQ(Run("fetch('/').then(() => 'answered', () => 'refused')"), "refused");
}

}  // namespace
