// PhoneSite: routing and checks of the phone page's requests.
#include "phone/PhoneSite.h"

#include <nlohmann/json.hpp>

#include <array>
#include <optional>

#include "phone/PhonePageAssets.h"

namespace {

using nlohmann::json;

// Answers the phone's requests with a page, a script or JSON. Answer first applies the rate limit,
// then the session cookie splits the traffic: a paired phone goes to AnswerPaired, while any other
// visitor can reach only the pairing page, its script, the style and /api/pair. A change must pass
// the origin and CSRF checks before Act gives its body to Apply, which reads typed fields, calls
// ChildrenControl and returns the wording for the change listener. Weekdays count from 0 for
// Monday, as in the control script's DAYS.
constexpr std::array<const char*, 7> DAY_NAMES{"lundi",    "mardi",  "mercredi", "jeudi",
                                               "vendredi", "samedi", "dimanche"};

plat::HttpResponse Reply(int status, std::string body, std::string type) {
    plat::HttpResponse response;
    response.status = status;
    response.body = std::move(body);
    response.contentType = std::move(type);
    return response;
}

plat::HttpResponse Html(const char* page) { return Reply(200, page, "text/html; charset=utf-8"); }

plat::HttpResponse Json(int status, const json& value) {
    return Reply(status, value.dump(), "application/json; charset=utf-8");
}

plat::HttpResponse Error(int status, const std::string& text) { return Json(status, {{"error", text}}); }

void AddSecurityHeaders(plat::HttpResponse& response) {
    response.headers.emplace_back("Content-Security-Policy", PhoneSite::CONTENT_SECURITY_POLICY);
    response.headers.emplace_back("X-Content-Type-Options", "nosniff");
    response.headers.emplace_back("Referrer-Policy", "no-referrer");
    response.headers.emplace_back("X-Frame-Options", "DENY");
    // "/" gives a different page with and without a session, so a cached copy could show the
    // pairing page again after pairing. The state also carries the CSRF token, which should not
    // stay in a cache.
    response.headers.emplace_back("Cache-Control", "no-store");
    response.headers.emplace_back("Strict-Transport-Security", "max-age=31536000");
}

// The keys are the ones the control script reads, so they change together. Bedtime travels as
// minutes since midnight, 1230 for 20:30, and the order of dayMinutes gives each field its
// weekday, Monday first.
json ChildJson(const ChildStatus& child) {
    json week = json::array();
    for (const ChildDay& day : child.week) week.push_back({{"day", day.day}, {"seconds", day.seconds}});
    json channels = json::array();
    for (const ChildChannel& channel : child.channels)
        channels.push_back({{"id", channel.id}, {"name", channel.name}, {"shown", channel.shown}});
    return {{"id", child.id},
            {"name", child.name},
            {"limitOn", child.limitOn},
            {"secondsLeft", child.secondsLeftToday},
            {"paused", child.paused},
            {"bedtime",
             {{"on", child.bedtimeOn}, {"from", child.bedtimeFromMinute}, {"to", child.bedtimeToMinute}}},
            {"sameEveryDay", child.sameEveryDay},
            {"dayMinutes", child.dayMinutes},
            {"week", week},
            {"channels", channels}};
}

// The field as the type, or nothing when it is missing or of another type.
template <class T>
std::optional<T> Field(const json& body, const char* name) {
    auto found = body.find(name);
    if (found == body.end()) return std::nullopt;
    if constexpr (std::is_same_v<T, bool>) {
        if (!found->is_boolean()) return std::nullopt;
    } else if constexpr (std::is_same_v<T, int>) {
        // Only a JSON integer passes: 15.0 and "15" are refused.
        if (!found->is_number_integer()) return std::nullopt;
        // Read wide and bounded before the final conversion to int: 4294967311 would otherwise
        // narrow to 15 and pass as a valid number of minutes.
        const auto value = found->get<long long>();
        if (value < -100000 || value > 100000) return std::nullopt;
    } else {
        if (!found->is_string()) return std::nullopt;
    }
    return found->get<T>();
}

std::string ChannelName(const ChildrenControl& children, const std::string& childId,
                        const std::string& channelId) {
    for (const ChildStatus& child : children.Children())
        if (child.id == childId)
            for (const ChildChannel& channel : child.channels)
                if (channel.id == channelId) return channel.name;
    // An unknown child or channel gives back the id, so the caller has a name to show in any case.
    return channelId;
}

// The change the body asks for, made; its toast wording, or nothing when it was refused.
std::optional<std::string> Apply(ChildrenControl& children, const json& body) {
    const auto child = Field<std::string>(body, "child");
    const auto action = Field<std::string>(body, "action");
    if (!child || !action) return std::nullopt;
    if (*action == "addMinutes") {
        const auto minutes = Field<int>(body, "minutes");
        // The tests run from left to right, so the change is made only once the fields are valid.
        // 15 and 30 are the two steps the page has buttons for; 20 is refused.
        if (!minutes || (*minutes != 15 && *minutes != 30) || !children.AddMinutesToday(*child, *minutes))
            return std::nullopt;
        return "Le parent a ajouté " + std::to_string(*minutes) + " minutes";
    }
    if (*action == "pause" || *action == "resume") {
        const bool pause = *action == "pause";
        if (!children.SetPaused(*child, pause)) return std::nullopt;
        return pause ? "Le parent a mis les vidéos en pause" : "Le parent a relancé les vidéos";
    }
    if (*action == "bedtime") {
        const auto on = Field<bool>(body, "on");
        const auto from = Field<int>(body, "from");
        const auto to = Field<int>(body, "to");
        // Only the types and the wide bounds of Field are checked here; whether the minutes make a
        // valid bedtime is left to SetBedtime's answer.
        if (!on || !from || !to || !children.SetBedtime(*child, *on, *from, *to)) return std::nullopt;
        return std::string("Le parent a changé l’heure du coucher");
    }
    if (*action == "dayMinutes") {
        const auto weekday = Field<int>(body, "weekday");
        const auto minutes = Field<int>(body, "minutes");
        // The weekday is checked before the call because it also indexes DAY_NAMES below: 6 is
        // "dimanche", 7 is refused. The minutes are left to SetDayMinutes.
        if (!weekday || !minutes || *weekday < 0 || *weekday >= 7 ||
            !children.SetDayMinutes(*child, *weekday, *minutes))
            return std::nullopt;
        return std::string("Le parent a changé le temps du ") + DAY_NAMES[*weekday];
    }
    if (*action == "channel") {
        const auto channel = Field<std::string>(body, "channel");
        const auto shown = Field<bool>(body, "shown");
        if (!channel || !shown) return std::nullopt;
        const std::string name = ChannelName(children, *child, *channel);
        if (!children.SetChannelShown(*child, *channel, *shown)) return std::nullopt;
        return (*shown ? "Le parent a affiché " : "Le parent a masqué ") + name;
    }
    // An unknown action ends here and becomes a 422 in Act.
    return std::nullopt;
}

}  // namespace

PhoneSite::PhoneSite(PhoneAccess& access, ChildrenControl& children, ChangeListener onChange)
    : _access(access), _children(children), _onChange(std::move(onChange)) {}

plat::HttpResponse PhoneSite::Answer(const plat::HttpRequest& request, double now) {
    plat::HttpResponse response;
    // Counted before anything else, so pairing tries and paired phones draw on the same allowance
    // per address. Opening the control page takes four requests: the page, its style, its script
    // and the state.
    if (!_access.AllowRequest(request.peer, now)) {
        response = Error(429, "Trop de demandes");
    } else if (const auto token = _access.SessionToken(request)) {
        // A paired phone does not reach the routes below. If a pairing page left open posts a code
        // again, it gets 403, because its script sends no CSRF token.
        response = AnswerPaired(request, *token);
    } else if (request.method == "GET" && request.path == "/") {
        response = Html(PhonePageAssets::PAIRING_HTML);
    } else if (request.method == "GET" && request.path == "/pair.js") {
        response = Reply(200, PhonePageAssets::PAIRING_JS, "text/javascript; charset=utf-8");
    } else if (request.method == "GET" && request.path == "/style.css") {
        response = Reply(200, PhonePageAssets::STYLE_CSS, "text/css; charset=utf-8");
    } else if (request.method == "POST" && request.path == "/api/pair") {
        response = Pair(request, now);
    } else {
        // The control script takes 401 as the sign to load "/" again, so a phone removed in the
        // settings lands on the pairing page.
        response = Error(401, "Téléphone non associé");
    }
    // Added at the one point where all the branches meet, so errors carry the headers too; a
    // return placed earlier would skip them.
    AddSecurityHeaders(response);
    return response;
}

plat::HttpResponse PhoneSite::AnswerPaired(const plat::HttpRequest& request, const std::string& token) {
    // The GET routes change nothing, so they need neither the origin nor the CSRF check. A new
    // route that changes something belongs below, after both.
    if (request.method == "GET") {
        if (request.path == "/") return Html(PhonePageAssets::CONTROL_HTML);
        if (request.path == "/control.js")
            return Reply(200, PhonePageAssets::CONTROL_JS, "text/javascript; charset=utf-8");
        if (request.path == "/style.css")
            return Reply(200, PhonePageAssets::STYLE_CSS, "text/css; charset=utf-8");
        if (request.path == "/api/state") return State(token);
        return Error(404, "Introuvable");
    }
    if (request.method != "POST") return Error(405, "Méthode refusée");
    if (!PhoneAccess::IsSameOrigin(request)) return Error(403, "Origine refusée");
    if (!PhoneAccess::HasCsrfToken(request, token)) return Error(403, "Jeton manquant");
    if (request.path == "/api/action") return Act(request);
    return Error(404, "Introuvable");
}

plat::HttpResponse PhoneSite::Pair(const plat::HttpRequest& request, double now) {
    // The origin is the only such check possible here: the CSRF token is derived from a session,
    // and this phone has none yet.
    if (!PhoneAccess::IsSameOrigin(request)) return Error(403, "Origine refusée");
    if (request.body.size() > MAX_ACTION_BYTES) return Error(413, "Trop long");
    // With false as the last argument, a bad body gives a discarded value instead of an exception,
    // and is_object() is then false.
    const json body = json::parse(request.body, nullptr, false);
    const auto code = body.is_object() ? Field<std::string>(body, "code") : std::nullopt;
    // A missing or unreadable code goes on as an empty one, so Pair decides its outcome like that
    // of any other try.
    const PhoneAccess::PairResult result = _access.Pair(code.value_or(""), request.Header("user-agent"), now);
    if (result.outcome == PhoneAccess::PairOutcome::Locked)
        return Json(423, {{"error", "Trop d’essais"}, {"wait", result.lockSecondsLeft}});
    if (result.outcome == PhoneAccess::PairOutcome::WrongCode) return Error(403, "Code incorrect ou expiré");
    plat::HttpResponse response = Json(200, {{"paired", true}});
    // The token travels only in this cookie; the body just says the phone is paired, and the
    // script looks at the status alone.
    response.headers.emplace_back("Set-Cookie", PhoneAccess::SessionCookie(result.token));
    // PhoneControlService::TellChange tests how this text begins, so new wording here needs the
    // same change there.
    if (_onChange) _onChange("Un téléphone a été associé");
    return response;
}

plat::HttpResponse PhoneSite::State(const std::string& token) const {
    json children = json::array();
    for (const ChildStatus& child : _children.Children()) children.push_back(ChildJson(child));
    // Sent with each state, so the page has its token again after a reload without keeping it
    // anywhere.
    return Json(200, {{"csrf", PhoneAccess::CsrfTokenFor(token)}, {"children", children}});
}

plat::HttpResponse PhoneSite::Act(const plat::HttpRequest& request) {
    // The size is tested before parsing, so an oversized body costs no parsing work.
    if (request.body.size() > MAX_ACTION_BYTES) return Error(413, "Trop long");
    const json body = json::parse(request.body, nullptr, false);
    if (!body.is_object()) return Error(400, "Demande illisible");
    const std::optional<std::string> message = Apply(_children, body);
    // 400 means the body was no JSON object; 422 covers a missing or mistyped field, an unknown
    // action and a change ChildrenControl turned down. The listener hears of a change only after
    // it was made.
    if (!message) return Error(422, "Changement refusé");
    if (_onChange) _onChange(*message);
    return Json(200, {{"done", true}});
}
