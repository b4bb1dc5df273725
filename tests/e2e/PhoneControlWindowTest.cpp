// The phone page against the real app in its window: a paired phone's requests over HTTPS on loopback
// pause the videos (the limit screen shows at once, with its toast), resume them and give 15 minutes; the
// settings card shows the page's address, the QR code and the paired phone, whose "Retirer" locks it out;
// the switch turned off closes the server.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "AppWindow.h"
#include "platform/crypto/Crypto.h"
#include "platform/prefs/Prefs.h"
#include "support/servers/LoopbackPort.h"

using namespace std::chrono_literals;
using e2e::Point;

namespace {

// In the 1280x720 window: the settings button of parent mode, "Mon téléphone" at the settings' top, and on
// the phone card its switch and the first phone's "Retirer".
constexpr Point SETTINGS{1176, 43};
constexpr Point OPEN_PHONE_CARD{933, 103};
constexpr Point PHONE_SWITCH{262, 180};
constexpr Point FIRST_REMOVE{650, 446};
constexpr Point EMPTY_FOOT{640, 710};
// The band a toast takes under the top bar.
constexpr e2e::ScreenRect TOAST_BAND{40, 112, 1200, 46};
constexpr Point TOAST_PROBE{1200, 120};
const std::string TOKEN(64, 'a');

class PhoneControlWindowTest : public e2e::AppWindowTest {
protected:
    // The page on, a free port, the daily limit on, and one phone already paired with TOKEN.
    void StartPaired() {
        _port = testing_support::LoopbackPort::FreePort();
        {
            std::filesystem::create_directories(app.Data());
            auto prefs = plat::Prefs::OpenFile(app.Data() / plat::Prefs::FILE_NAME);
            prefs->SetInt("Phone.Enabled", 1);
            prefs->SetInt("Phone.Port", _port);
            prefs->SetInt("ScreenTime.Enabled", 1);
            prefs->SetString("Phone.Paired." + plat::Sha256Hex(TOKEN), "Chrome sur Android\t0");
            ASSERT_TRUE(prefs->Save());
        }
        ASSERT_TRUE(app.Start(e2e::MAIN_APP)) << app.Log();
        ASSERT_TRUE(app.WaitForLog("page ouverte sur le port " + std::to_string(_port))) << app.Log();
    }

    httplib::Headers Session() const {
        const std::string origin = "https://127.0.0.1:" + std::to_string(_port);
        return {{"Cookie", "tavolin_session=" + TOKEN},
                {"Origin", origin},
                {"X-CSRF-Token", plat::Sha256Hex("csrf:" + TOKEN)}};
    }
    std::unique_ptr<httplib::SSLClient> Client() const {
        auto client = std::make_unique<httplib::SSLClient>("127.0.0.1", _port);
        client->enable_server_certificate_verification(false);
        client->set_connection_timeout(3);
        client->set_read_timeout(5);
        return client;
    }
    int Act(const nlohmann::json& body) {
        auto client = Client();
        auto reply = client->Post("/api/action", Session(), body.dump(), "application/json");
        return reply ? reply->status : -1;
    }
    std::optional<nlohmann::json> State() {
        auto client = Client();
        auto reply = client->Get("/api/state", Session());
        if (!reply || reply->status != 200) return std::nullopt;
        return nlohmann::json::parse(reply->body)["children"][0];
    }
    // The toast's blue band shows and reads `words` (read only once the band is there: a toast lasts a
    // few seconds).
    bool ToastReads(const std::string& words) {
        return app.WaitForScreen(
            [&](const eng::Texture2D& screen) {
                const eng::Rgba8 pixel = screen.GetPixel(TOAST_PROBE.x, TOAST_PROBE.y);
                const bool blue = pixel.b > 170 && pixel.b > pixel.r + 100;
                return blue && app.ReadLine(TOAST_BAND).find(words) != std::string::npos;
            },
            10s);
    }
    bool Answers() {
        auto client = Client();
        return static_cast<bool>(client->Get("/"));
    }

    int _port = 0;
};

}  // namespace

TEST_F(PhoneControlWindowTest, ThePhonesChangesShowInTheAppAndItsCardListsTheRemovablePhone) {
    StartPaired();
    ASSERT_TRUE(State());
    // A click on the empty foot of the screen first: a window that never had input does not animate its
    // toasts in.
    app.Click(EMPTY_FOOT);

    ASSERT_EQ(Act({{"child", "1"}, {"action", "pause"}}), 200);
    ASSERT_TRUE(ToastReads("pause")) << "no toast; see " << app.Keep("phone-pause.png");
    app.Keep("phone-pause.png");
    ASSERT_TRUE(app.ShowsAll({"fini", "aujourd"})) << "no limit screen; see " << app.Keep("phone-pause.png");

    ASSERT_EQ(Act({{"child", "1"}, {"action", "resume"}}), 200);
    ASSERT_TRUE(ToastReads("relanc")) << "see " << app.Keep("phone-resume.png");
    ASSERT_TRUE(app.WaitForScreen([&](const eng::Texture2D&) {
        return app.ReadScreen().find("fini") == std::string::npos;
    })) << "the limit screen stayed; see "
        << app.Keep("phone-resume.png");

    const int before = (*State())["secondsLeft"];
    ASSERT_EQ(Act({{"child", "1"}, {"action", "addMinutes"}, {"minutes", 15}}), 200);
    ASSERT_TRUE(ToastReads("15 minutes")) << "see " << app.Keep("phone-add.png");
    EXPECT_GE((*State())["secondsLeft"].get<int>(), before + 15 * 60 - 5);

    ASSERT_TRUE(app.EnterParentMode()) << app.Keep("phone-parent.png");
    ASSERT_TRUE(app.ClickUntil(
        SETTINGS, [&] { return app.ShowsAll({"Réglages parents"}, 1s); }, 30s));
    ASSERT_TRUE(app.ClickUntil(
        OPEN_PHONE_CARD,
        [&] {
            return app.ShowsAll({"Contrôle depuis mon téléphone", "Code"}, 1s);
        },
        30s))
        << "no phone card; see " << app.Keep("phone-card.png") << "\n"
        << app.Log();
    ASSERT_TRUE(app.ShowsAll({"Chrome sur Android", "Adresse", "Code"}))
        << "see " << app.Keep("phone-card.png");
    app.Keep("phone-card.png");

    ASSERT_TRUE(app.ClickUntil(
        FIRST_REMOVE, [&] { return !State(); }, 20s))
        << "see " << app.Keep("phone-card.png");
    ASSERT_TRUE(app.ShowsAll({"Aucun"})) << "see " << app.Keep("phone-removed.png");

    ASSERT_TRUE(app.ClickUntil(
        PHONE_SWITCH, [&] { return !Answers(); }, 20s))
        << "see " << app.Keep("phone-off.png");
    EXPECT_TRUE(app.WaitForLog("page fermée"));
}
