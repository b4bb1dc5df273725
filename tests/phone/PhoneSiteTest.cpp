// Tests of the phone page's answers without a network: what is served before pairing, pairing by the
// one-time code and its guard, the checks on every change (cookie, CSRF token, origin), removal, the rate
// limit, hostile bodies, and each change made on the child with its toast wording.
#include "phone/PhoneSite.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "phone/FakeChildren.h"
#include "platform/prefs/Prefs.h"
#include "support/EngineHarness.h"

namespace {

using nlohmann::json;
// HOST and ORIGIN must name the same host and port: a change is accepted only when its Origin is
// https on the request's own Host.
constexpr const char* HOST = "192.168.1.20:8443";
constexpr const char* ORIGIN = "https://192.168.1.20:8443";

// Builds requests by hand and passes them straight to PhoneSite, so no server or browser takes
// part. Request gives an unpaired request, WithSession adds the cookie, and Change adds all that a
// valid change needs; a test then spoils one part or reads the child, the toasts and the stored
// preferences.
class PhoneSiteTest : public testing::Test {
protected:
    // The in-memory store goes in before _access is built, because PhoneAccess keeps its state in
    // Prefs.
    PhoneSiteTest() : _previous(plat::Prefs::SetInstance(plat::Prefs::InMemory())) {}
    // This body runs before the members are destroyed, so the previous store is back in place by
    // then.
    ~PhoneSiteTest() override { plat::Prefs::SetInstance(std::move(_previous)); }

    // Carries neither cookie nor Origin. The peer is fixed, so all requests of a test share one
    // rate allowance unless the test changes it.
    plat::HttpRequest Request(const std::string& method, const std::string& path,
                              const std::string& body = "") {
        plat::HttpRequest request;
        request.method = method;
        request.path = path;
        request.peer = "192.168.1.30";
        request.headers["host"] = HOST;
        request.headers["user-agent"] = "Mozilla/5.0 (Linux; Android 14)";
        request.body = body;
        return request;
    }
    plat::HttpRequest WithSession(plat::HttpRequest request, const std::string& token) {
        // Another cookie comes first, so the session has to be found by its name and not by its
        // position.
        request.headers["cookie"] = "autre=1; tavolin_session=" + token;
        return request;
    }
    plat::HttpRequest Change(const std::string& token, const json& body) {
        auto request = WithSession(Request("POST", "/api/action", body.dump()), token);
        request.headers["origin"] = ORIGIN;
        // The CSRF token is computed from the session token alone, so no request to /api/state is
        // needed to obtain it.
        request.headers["x-csrf-token"] = PhoneAccess::CsrfTokenFor(token);
        return request;
    }
    // Time for the site is _now, which moves only when a test changes it.
    plat::HttpResponse Answer(const plat::HttpRequest& request) { return _site.Answer(request, _now); }
    plat::HttpResponse PairWith(const std::string& code) {
        auto request = Request("POST", "/api/pair", json{{"code", code}}.dump());
        request.headers["origin"] = ORIGIN;
        return Answer(request);
    }
    // Pairs with a fresh code and returns the session token from the cookie.
    std::string Paired() {
        auto response = PairWith(_access.NewPairingCode(_now));
        EXPECT_EQ(response.status, 200);
        // The token is written as two characters per byte, and cutting at that length leaves out
        // the attributes that follow it in the cookie.
        for (const auto& [name, value] : response.headers)
            if (name == "Set-Cookie") return value.substr(value.find('=') + 1, PhoneAccess::TOKEN_BYTES * 2);
        // A plain failure lets the test run on with an empty token, since the fatal ASSERT macros
        // cannot be used in a function that returns a value.
        ADD_FAILURE() << "no cookie";
        return {};
    }
    static std::string HeaderOf(const plat::HttpResponse& response, const std::string& name) {
        // The name must match in case too. A missing header gives an empty string.
        for (const auto& [key, value] : response.headers)
            if (key == name) return value;
        return {};
    }

    testing_support::EngineHarness _engine;
    std::unique_ptr<plat::Prefs> _previous;
    FakeChildren _children;
    PhoneAccess _access;
    std::vector<std::string> _toasts;
    // Declared after _access, _children and _toasts because it is built with them, and members are
    // initialised in order of declaration.
    PhoneSite _site{_access, _children, [this](const std::string& message) { _toasts.push_back(message); }};
    double _now = 1000;
};

TEST_F(PhoneSiteTest, BeforePairingOnlyThePairingPageIsServed) {
    struct Case {
        const char* method;
        const char* path;
        int status;
    };
    // Without a session, everything outside the pairing page and its two files gets 401, whatever
    // the method or path. The POST also lacks a CSRF token and an Origin, yet gets 401 and not
    // 403, so the session is checked first.
    const Case cases[] = {{"GET", "/", 200},
                          {"GET", "/pair.js", 200},
                          {"GET", "/style.css", 200},
                          {"GET", "/control.js", 401},
                          {"GET", "/api/state", 401},
                          {"POST", "/api/action", 401},
                          {"GET", "/favicon.ico", 401},
                          {"DELETE", "/", 401},
                          {"GET", "/../etc/passwd", 401}};
    for (const Case& c : cases) {
        auto response = Answer(Request(c.method, c.path));
        EXPECT_EQ(response.status, c.status) << c.method << " " << c.path;
        // The protective headers are expected on refusals as well as on pages served.
        EXPECT_EQ(HeaderOf(response, "Content-Security-Policy"), PhoneSite::CONTENT_SECURITY_POLICY);
        EXPECT_EQ(HeaderOf(response, "X-Content-Type-Options"), "nosniff");
    }
    EXPECT_NE(Answer(Request("GET", "/")).body.find("Associer ce téléphone"), std::string::npos);
    EXPECT_TRUE(_toasts.empty());
}

TEST_F(PhoneSiteTest, TheCodePairsOnceAndTheCookieIsStrictAndStoredHashed) {
    const std::string code = _access.NewPairingCode(_now);
    ASSERT_EQ(code.size(), 8u);
    auto response = PairWith(code);
    ASSERT_EQ(response.status, 200);
    const std::string cookie = HeaderOf(response, "Set-Cookie");
    // HttpOnly keeps the cookie from scripts, Secure keeps it off plain http, and SameSite=Strict
    // keeps it out of requests started by other sites.
    for (const char* part : {"HttpOnly", "Secure", "SameSite=Strict", "Path=/"})
        EXPECT_NE(cookie.find(part), std::string::npos) << cookie;
    const std::string token = cookie.substr(cookie.find('=') + 1, PhoneAccess::TOKEN_BYTES * 2);
    EXPECT_EQ(_toasts, std::vector<std::string>{"Un téléphone a été associé"});

    // Stored as a digest only: neither the token nor the code are anywhere in the store.
    for (const auto& key : plat::Prefs::Instance().KeysStartingWith("")) {
        EXPECT_EQ(key.find(token), std::string::npos);
        EXPECT_EQ(plat::Prefs::Instance().GetString(key).find(token), std::string::npos);
    }
    ASSERT_EQ(_access.PairedPhones().size(), 1u);
    // The agent text in Request names Android but no known browser, hence the general word.
    EXPECT_EQ(_access.PairedPhones()[0].name, "Navigateur sur Android");

    auto state = Answer(WithSession(Request("GET", "/api/state"), token));
    ASSERT_EQ(state.status, 200);
    const json body = json::parse(state.body);
    // The page learns its CSRF token from this answer, as it cannot read the HttpOnly cookie to
    // work it out.
    EXPECT_EQ(body["csrf"], PhoneAccess::CsrfTokenFor(token));
    ASSERT_EQ(body["children"].size(), 1u);
    EXPECT_EQ(body["children"][0]["name"], "Léa");
    EXPECT_EQ(body["children"][0]["secondsLeft"], 600);
    EXPECT_EQ(body["children"][0]["week"].size(), 7u);
    // The same path that served the pairing page now serves the control page, chosen by the
    // cookie.
    EXPECT_EQ(Answer(WithSession(Request("GET", "/"), token)).body.find("control.js") != std::string::npos,
              true);

    // The code was used up.
    EXPECT_EQ(PairWith(code).status, 403);
}

TEST_F(PhoneSiteTest, TheCodeEndsAfterFiveMinutesAndWithANewOne) {
    std::string code = _access.NewPairingCode(_now);
    // One second past the lifetime, so the code has surely ended.
    _now += PhoneAccess::CODE_LIFETIME_SECONDS + 1;
    EXPECT_EQ(PairWith(code).status, 403);
    code = _access.NewPairingCode(_now);
    const std::string next = _access.NewPairingCode(_now);
    // Two codes drawn in a row can be equal by chance; the old one would then be the valid one, so
    // the check is skipped.
    if (next != code) {
        EXPECT_EQ(PairWith(code).status, 403);
    }
    EXPECT_EQ(PairWith(next).status, 200);
}

TEST_F(PhoneSiteTest, TwentyWrongCodesLockLikeThePinDoor) {
    const std::string code = _access.NewPairingCode(_now);
    // Picks a guess that cannot be the real code, even if that code happens to be all zeros.
    const std::string wrong = code == "00000000" ? "11111111" : "00000000";
    std::vector<int> statuses;
    for (int i = 0; i < 20; ++i) statuses.push_back(PairWith(wrong).status);
    // The try that reaches FREE_TRIES is itself answered with the lock. Were FREE_TRIES 5, tries 0
    // to 3 would give 403 and 4 to 19 would give 423.
    for (int i = 0; i < PinGuessGuard::FREE_TRIES - 1; ++i) EXPECT_EQ(statuses[i], 403) << i;
    for (int i = PinGuessGuard::FREE_TRIES - 1; i < 20; ++i) EXPECT_EQ(statuses[i], 423) << i;
    // Locked: the right code is refused too, and the lock outlives the object (it is stored).
    auto locked = PairWith(code);
    EXPECT_EQ(locked.status, 423);
    EXPECT_GT(json::parse(locked.body)["wait"].get<double>(), 0);
    // A new object has seen no tries, so it can know of the lock only from the store.
    EXPECT_TRUE(PhoneAccess().IsLocked());
    // The count stays at FREE_TRIES although 21 requests were made: tries during the lock are not
    // counted.
    EXPECT_EQ(plat::Prefs::Instance().GetInt(PhoneAccess::GUARD_KEYS.failedTries), PinGuessGuard::FREE_TRIES);
    // The PIN door's own count is not touched.
    EXPECT_FALSE(plat::Prefs::Instance().HasKey(PinGuessGuard::PP_FAILED_TRIES));

    // The lock runs on the engine's clock, not on _now. As _now stands still, the code has not
    // expired, and being refused during the lock did not use it up.
    _engine.Advance(PinGuessGuard::FIRST_LOCK_SECONDS + 1);
    EXPECT_EQ(PairWith(code).status, 200);
}

TEST_F(PhoneSiteTest, EveryChangeNeedsCookieCsrfAndOrigin) {
    const std::string token = Paired();
    // A second phone paired at the same time gives a CSRF token that is genuine but belongs to
    // another session. The first session stays valid beside it.
    const std::string other = Paired();
    // Drops the two pairing messages, so that any toast seen later comes from a change.
    _toasts.clear();
    const json add{{"child", "enfant"}, {"action", "addMinutes"}, {"minutes", 15}};
    struct Case {
        const char* what;
        // A std::function rather than a plain function pointer, because one case captures the
        // other session's token.
        std::function<void(plat::HttpRequest&)> spoil;
        int status;
    };
    // A missing or unknown session gives 401; a known session with a bad CSRF token or Origin
    // gives 403. Without a Host there is nothing to match the Origin against, so that is refused
    // as well.
    const Case cases[] = {
        {"no cookie", [](plat::HttpRequest& r) { r.headers.erase("cookie"); }, 401},
        {"unknown cookie",
         [](plat::HttpRequest& r) { r.headers["cookie"] = "tavolin_session=" + std::string(64, 'a'); }, 401},
        {"no CSRF token", [](plat::HttpRequest& r) { r.headers.erase("x-csrf-token"); }, 403},
        {"wrong CSRF token", [](plat::HttpRequest& r) { r.headers["x-csrf-token"] = std::string(64, '0'); },
         403},
        {"another session's CSRF token",
         [&](plat::HttpRequest& r) { r.headers["x-csrf-token"] = PhoneAccess::CsrfTokenFor(other); }, 403},
        {"no Origin", [](plat::HttpRequest& r) { r.headers.erase("origin"); }, 403},
        {"forged Origin", [](plat::HttpRequest& r) { r.headers["origin"] = "https://evil.example"; }, 403},
        {"plain http Origin", [](plat::HttpRequest& r) { r.headers["origin"] = "http://192.168.1.20:8443"; },
         403},
        {"Origin of another port",
         [](plat::HttpRequest& r) { r.headers["origin"] = "https://192.168.1.20:9443"; }, 403},
        {"no Host", [](plat::HttpRequest& r) { r.headers.erase("host"); }, 403},
    };
    for (const Case& c : cases) {
        // Each case starts from a fully valid request and spoils one header, so the status can
        // only come from that header.
        auto request = Change(token, add);
        c.spoil(request);
        EXPECT_EQ(Answer(request).status, c.status) << c.what;
    }
    EXPECT_EQ(_children.child.secondsLeftToday, 600);
    EXPECT_TRUE(_toasts.empty());
    // The same request unspoiled must pass, which shows that the refusals above were not caused by
    // something else in it: 600 seconds plus 15 minutes makes 1500.
    EXPECT_EQ(Answer(Change(token, add)).status, 200);
    EXPECT_EQ(_children.child.secondsLeftToday, 600 + 15 * 60);
}

TEST_F(PhoneSiteTest, EachChangeAppliesWithItsToast) {
    const std::string token = Paired();
    _toasts.clear();
    struct Case {
        json body;
        std::string toast;
        std::function<bool()> applied;
    };
    // The cases run in order on one child, and resume has to follow pause, or its check would hold
    // without any change. Weekdays count from Monday as 0, so 2 is mercredi, and 1290 is 21:30.
    const Case cases[] = {
        {{{"action", "addMinutes"}, {"minutes", 30}},
         "Le parent a ajouté 30 minutes",
         [&] { return _children.child.secondsLeftToday == 600 + 30 * 60; }},
        {{{"action", "pause"}},
         "Le parent a mis les vidéos en pause",
         [&] { return _children.child.paused; }},
        {{{"action", "resume"}}, "Le parent a relancé les vidéos", [&] { return !_children.child.paused; }},
        {{{"action", "bedtime"}, {"on", true}, {"from", 1290}, {"to", 420}},
         "Le parent a changé l’heure du coucher",
         [&] { return _children.child.bedtimeOn && _children.child.bedtimeFromMinute == 1290; }},
        {{{"action", "dayMinutes"}, {"weekday", 2}, {"minutes", 45}},
         "Le parent a changé le temps du mercredi",
         [&] { return _children.child.dayMinutes[2] == 45; }},
        {{{"action", "channel"}, {"channel", "c2"}, {"shown", false}},
         "Le parent a masqué Chansons",
         [&] { return !_children.child.channels[1].shown; }},
    };
    for (const Case& c : cases) {
        json body = c.body;
        // Added here because the cases leave out the child, which every change must name.
        body["child"] = "enfant";
        EXPECT_EQ(Answer(Change(token, body)).status, 200) << body.dump();
        EXPECT_TRUE(c.applied()) << body.dump();
        // Stops the test before back() is called on an empty vector, which is undefined.
        ASSERT_FALSE(_toasts.empty());
        EXPECT_EQ(_toasts.back(), c.toast);
    }
}

TEST_F(PhoneSiteTest, HostileOrInvalidChangesAreRefusedAndChangeNothing) {
    const std::string token = Paired();
    _toasts.clear();
    const ChildStatus before = _children.child;
    // Covers text that is not JSON, JSON that is not an object, a long run of open brackets,
    // numbers of the wrong type or range, and unknown names. FakeChildren itself would accept 1000
    // added minutes, so that refusal has to come from the site before the child is reached.
    const std::string bodies[] = {
        "",
        "{",
        "[]",
        "null",
        "\"x\"",
        std::string(3000, '['),
        R"({"child":"enfant","action":"addMinutes","minutes":1000})",
        R"({"child":"enfant","action":"addMinutes","minutes":"15"})",
        R"({"child":"enfant","action":"addMinutes","minutes":15.5})",
        R"({"child":"autre","action":"pause"})",
        R"({"action":"pause"})",
        R"({"child":"enfant","action":"explode"})",
        R"({"child":"enfant","action":"dayMinutes","weekday":7,"minutes":10})",
        R"({"child":"enfant","action":"dayMinutes","weekday":-1,"minutes":10})",
        R"({"child":"enfant","action":"dayMinutes","weekday":1,"minutes":99999999999})",
        R"({"child":"enfant","action":"bedtime","on":true,"from":2000,"to":10})",
        R"({"child":"enfant","action":"channel","channel":"inconnue","shown":false})",
    };
    for (const std::string& raw : bodies) {
        // Cookie, CSRF token and Origin stay valid and only the body is replaced, so the request
        // gets past those checks and is refused for its content.
        auto request = Change(token, json::object());
        request.body = raw;
        const int status = Answer(request).status;
        // Any of the three refusals will do; a 401 or 403 would mean the body was never judged.
        EXPECT_TRUE(status == 400 || status == 413 || status == 422) << raw.substr(0, 80) << " → " << status;
    }
    EXPECT_EQ(_children.child.secondsLeftToday, before.secondsLeftToday);
    EXPECT_EQ(_children.child.dayMinutes, before.dayMinutes);
    EXPECT_EQ(_children.child.paused, before.paused);
    EXPECT_TRUE(_toasts.empty());
}

TEST(PhoneAccess, PhonesAreNamedAfterTheirBrowserAndSystem) {
    // Agent texts name several browsers at once: the Samsung one also holds Chrome and Safari, and
    // the Chrome ones also hold Safari. The more specific mark must therefore win. An empty or
    // unknown text gives a fixed name, and none of the text sent is copied into it.
    const std::pair<const char*, const char*> cases[] = {
        {"Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 Chrome/120.0 Mobile Safari/537.36",
         "Chrome sur Android"},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) AppleWebKit/605.1.15 Version/17.2 "
         "Mobile/15E148 "
         "Safari/604.1",
         "Safari sur iPhone"},
        {"Mozilla/5.0 (iPhone; CPU iPhone OS 17_2 like Mac OS X) CriOS/120.0 Mobile Safari/604.1",
         "Chrome sur iPhone"},
        {"Mozilla/5.0 (Android 14; Mobile; rv:121.0) Gecko/121.0 Firefox/121.0", "Firefox sur Android"},
        {"Mozilla/5.0 (Linux; Android 14; SM-S918B) SamsungBrowser/23.0 Chrome/115.0 Mobile Safari/537.36",
         "Samsung Internet sur Android"},
        {"", "Navigateur sur un appareil"},
        {"<script>alert(1)</script>\t\n", "Navigateur sur un appareil"},
    };
    for (const auto& [agent, name] : cases)
        EXPECT_EQ(PhoneAccess::PhoneNameFromUserAgent(agent), name) << agent;
}

TEST_F(PhoneSiteTest, ARemovedPhoneIsLockedOut) {
    const std::string token = Paired();
    ASSERT_EQ(_access.PairedPhones().size(), 1u);
    EXPECT_TRUE(_access.Remove(_access.PairedPhones()[0].id));
    EXPECT_TRUE(_access.PairedPhones().empty());
    // The phone still sends its old cookie, but removal ended the session behind it.
    EXPECT_EQ(Answer(WithSession(Request("GET", "/api/state"), token)).status, 401);
    // An unknown id is reported with false.
    EXPECT_FALSE(_access.Remove("nothing"));
}

TEST_F(PhoneSiteTest, RequestsBeyondTheRateAreRefusedPerAddress) {
    int refused = 0;
    // All requests carry the same _now, so nothing is regained between them: the first BURST pass
    // and exactly the last 10 get 429.
    for (int i = 0; i < static_cast<int>(PhoneAccess::BURST) + 10; ++i)
        refused += Answer(Request("GET", "/")).status == 429;
    EXPECT_EQ(refused, 10);
    auto elsewhere = Request("GET", "/");
    // Another address has its own allowance, untouched by the first one's requests.
    elsewhere.peer = "192.168.1.31";
    EXPECT_EQ(Answer(elsewhere).status, 200);
    // One second is enough to regain at least one request.
    _now += 1;
    EXPECT_EQ(Answer(Request("GET", "/")).status, 200);
}

}  // namespace
