// The phone page against the in-process main scene: a paired phone's requests over HTTPS reach the app's
// own parts — the pause brings up the limit screen with its toast and the resume takes it away, extra
// minutes reach the limiter, a hidden channel leaves the child's list, the bedtime and a day's minutes are
// stored — and the setting turned off closes the server.
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <future>

#include "MainSceneFixture.h"
#include "catalogue/ChannelsManager.h"
#include "children/ChildChannelRules.h"
#include "device/BedtimeGuard.h"
#include "engine/ui/Text.h"
#include "phone/PhoneControlService.h"
#include "phone/PhoneSettingsPanel.h"
#include "platform/crypto/Crypto.h"
#include "support/servers/LoopbackPort.h"

namespace scene_tests {

namespace {

using namespace std::chrono_literals;
const std::string TOKEN(64, 'b');

bool ShownText(const std::string& text) {
    for (Text* label : FindObjectsOfType<Text>())
        if (label->GameObject()->ActiveInHierarchy() && label->GetText() == text) return true;
    return false;
}

class PhoneControlSceneTest : public MainSceneTest {
protected:
    void PrepareStore() override {
        StoreRunningAllowance(600);
        port = testing_support::LoopbackPort::FreePort();
        plat::Prefs::Instance().SetInt(PhoneControlService::PP_ENABLED, 1);
        plat::Prefs::Instance().SetInt(PhoneControlService::PP_PORT, port);
        plat::Prefs::Instance().SetString(std::string(PhoneAccess::PP_PAIRED_PREFIX) + plat::Sha256Hex(TOKEN),
                                          "Chrome sur Android\t0");
    }

    // The status of the request, sent from another thread while the scene runs its frames.
    int Send(const std::string& method, const std::string& path, const std::string& body = "") {
        auto reply = std::async(std::launch::async, [=, this] {
            httplib::SSLClient client("127.0.0.1", port);
            client.enable_server_certificate_verification(false);
            client.set_connection_timeout(3);
            const httplib::Headers headers{{"Cookie", "tavolin_session=" + TOKEN},
                                           {"Origin", "https://127.0.0.1:" + std::to_string(port)},
                                           {"X-CSRF-Token", PhoneAccess::CsrfTokenFor(TOKEN)}};
            auto result = method == "GET" ? client.Get(path, headers)
                                          : client.Post(path, headers, body, "application/json");
            return result ? result->status : -1;
        });
        EXPECT_TRUE(engine.RunUntilReal([&] { return reply.wait_for(0s) == std::future_status::ready; }, 10));
        return reply.get();
    }
    int Act(nlohmann::json body) {
        body["child"] = "1";  // the first child
        return Send("POST", "/api/action", body.dump());
    }

    int port = 0;
};

}  // namespace

TEST_F(PhoneControlSceneTest, ThePhonesChangesReachTheAppsOwnParts) {
    auto* service = FindObjectOfType<PhoneControlService>();
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(service->IsRunning()) << service->Problem();
    auto* limiter = FindObjectOfType<DailyScreenTimeLimiter>();
    ASSERT_EQ(Send("GET", "/api/state"), 200);

    ASSERT_EQ(Act({{"action", "pause"}}), 200);
    engine.RunFrames(2);
    EXPECT_TRUE(Shown("LimitReachedCanvas"));
    EXPECT_TRUE(ShownText("Le parent a mis les vidéos en pause"));
    Save("phone_pause.png");
    ASSERT_EQ(Act({{"action", "resume"}}), 200);
    engine.RunFrames(2);
    EXPECT_FALSE(Shown("LimitReachedCanvas"));

    const int before = limiter->RemainingSeconds();
    ASSERT_EQ(Act({{"action", "addMinutes"}, {"minutes", 15}}), 200);
    // The count goes on while the request travels (the frames' clock moves): a few seconds at most.
    EXPECT_LE(limiter->RemainingSeconds(), before + 15 * 60);
    EXPECT_GT(limiter->RemainingSeconds(), before + 15 * 60 - 60);

    ASSERT_EQ(Act({{"action", "dayMinutes"}, {"weekday", 6}, {"minutes", 45}}), 200);
    EXPECT_FALSE(limiter->Weekdays().sameEveryDay);
    EXPECT_EQ(limiter->Weekdays().minutes[6], 45);

    ASSERT_EQ(Act({{"action", "bedtime"}, {"on", true}, {"from", 21 * 60}, {"to", 6 * 60 + 30}}), 200);
    const BedtimeHours& hours = FindObjectOfType<BedtimeGuard>()->Hours();
    EXPECT_TRUE(hours.enabled);
    EXPECT_EQ(hours.fromMinute, 21 * 60);
    EXPECT_EQ(hours.toMinute, 6 * 60 + 30);
    EXPECT_EQ(BedtimeHours::Load(plat::Prefs::Instance(), "").fromMinute, 21 * 60);

    ChannelListView* list = FindObjectOfType<ChannelListView>();
    const auto listsAlphablocks = [list] {
        for (const auto& [row, item] : list->VisibleItems())
            if (item && item->Data() && item->Data()->id == "alphablocks") return true;
        return false;
    };
    ASSERT_TRUE(listsAlphablocks());
    ASSERT_EQ(Act({{"action", "channel"}, {"channel", "alphablocks"}, {"shown", false}}), 200);
    // Hidden for that child only: the catalogue keeps the channel for the others.
    EXPECT_TRUE(ChildChannelRules::Load("1").Hides("alphablocks"));
    EXPECT_TRUE(ChannelsManager::Instance()->GetById("alphablocks")->enabled);
    EXPECT_TRUE(engine.RunUntilReal([&] { return !listsAlphablocks(); }));

    plat::Prefs::Instance().SetInt(PhoneControlService::PP_ENABLED, 0);
    engine.RunFrames(1);
    EXPECT_FALSE(service->IsRunning());
    EXPECT_EQ(Send("GET", "/api/state"), -1);
}

}  // namespace scene_tests

namespace scene_tests {

TEST_F(PhoneControlSceneTest, TheCardShowsTheCodeAndQrAndRemovesThePairedPhone) {
    ASSERT_TRUE(EnterParentMode());
    TapNamed("OpenSettings");
    ASSERT_TRUE(Shown("ParentSettingsCanvas"));
    TapNamed("OpenPhoneControl");
    ASSERT_TRUE(Shown("PhoneControlCanvas"));
    auto* panel = FindObjectOfType<PhoneSettingsPanel>();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->enabledToggle->IsOn());
    EXPECT_TRUE(panel->qrImage->GameObject()->ActiveInHierarchy());
    ASSERT_NE(panel->qrImage->GetTexture(), nullptr);
    EXPECT_GT(panel->qrImage->GetTexture()->Width(), 100);
    EXPECT_EQ(panel->codeText->GetText().rfind("Code : ", 0), 0u) << panel->codeText->GetText();
    EXPECT_EQ(panel->statusText->GetText().rfind("Adresse : https://", 0), 0u)
        << panel->statusText->GetText();
    EXPECT_TRUE(ShownText("Chrome sur Android"));
    Save("phone_card.png");

    TapNamed("Remove");
    EXPECT_FALSE(ShownText("Chrome sur Android"));
    EXPECT_TRUE(ShownText("Aucun téléphone associé"));
    EXPECT_EQ(Send("GET", "/api/state"), 401);

    // The switch off: the server closes and the card says so.
    input.TapObject(panel->enabledToggle->GameObject());
    engine.RunFrames(2);
    EXPECT_FALSE(FindObjectOfType<PhoneControlService>()->IsRunning());
    EXPECT_EQ(panel->statusText->GetText(), "Désactivé");
    EXPECT_FALSE(panel->qrImage->GameObject()->ActiveInHierarchy());
}

}  // namespace scene_tests
