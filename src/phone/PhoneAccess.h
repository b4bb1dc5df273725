// PhoneAccess: who may use the phone page — the one-time pairing code, the paired phones (their session
// tokens kept only as digests in the preferences), the CSRF token bound to a session, the same-origin
// rule for changes and a rate limit per client address.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "parent/PinGuessGuard.h"

namespace plat {
struct HttpRequest;
}

struct PairedPhone {
    std::string id;  // the digest of its token
    std::string name;
    std::int64_t pairedUtc = 0;
};

class PhoneAccess {
public:
    static constexpr const char* PP_PAIRED_PREFIX = "Phone.Paired.";
    static constexpr const char* COOKIE_NAME = "tavolin_session";
    static constexpr double CODE_LIFETIME_SECONDS = 5 * 60;
    static constexpr int CODE_DIGITS = 8;
    static constexpr int TOKEN_BYTES = 32;
    // The pairing codes' own guard: the PIN door's rule, its own count.
    static constexpr PinGuessGuard::Keys GUARD_KEYS{"Phone.Pairing.FailedTries", "Phone.Pairing.LockEndUtc",
                                                    "Phone.Pairing.LockSeconds"};

    PhoneAccess();

    // A new code of CODE_DIGITS digits, valid CODE_LIFETIME_SECONDS after `now` (seconds on a clock the
    // device's clock does not move) and once only; the previous code ends. Empty when no random bytes.
    std::string NewPairingCode(double now);
    // The code in force at `now`, or "".
    std::string PairingCode(double now) const;
    double CodeSecondsLeft(double now) const;

    enum class PairOutcome { Paired, WrongCode, Locked };
    struct PairResult {
        PairOutcome outcome = PairOutcome::WrongCode;
        std::string token;  // for the cookie, when paired
        double lockSecondsLeft = 0;
    };
    // "Chrome sur Android": the name a paired phone is listed under, from its browser's User-Agent (never
    // the raw text, which may be anything).
    static std::string PhoneNameFromUserAgent(std::string_view userAgent);
    // A code typed or scanned on a phone: the code in force pairs the phone (named after `phoneName`, its
    // User-Agent) and ends;
    // any other counts against the guard, which refuses every code while it is locked.
    PairResult Pair(std::string_view code, std::string_view phoneName, double now);
    bool IsLocked() const { return _guard.IsLocked(); }

    // The token of a paired phone from the request's Cookie header, or nothing.
    std::optional<std::string> SessionToken(const plat::HttpRequest& request) const;
    // The CSRF token the page sends back with each change: derived from the session token, so it is
    // bound to it and never stored.
    static std::string CsrfTokenFor(const std::string& sessionToken);
    // The request's X-CSRF-Token matches its session.
    static bool HasCsrfToken(const plat::HttpRequest& request, const std::string& sessionToken);
    // The Origin header names this page itself: "https://" and the Host header.
    static bool IsSameOrigin(const plat::HttpRequest& request);
    // The Set-Cookie value for a new session.
    static std::string SessionCookie(const std::string& token);

    std::vector<PairedPhone> PairedPhones() const;
    // Forgets a paired phone: its cookie opens nothing any more.
    bool Remove(const std::string& id);

    // At most BURST requests at once from one address, then RATE_PER_SECOND.
    static constexpr double BURST = 40;
    static constexpr double RATE_PER_SECOND = 10;
    bool AllowRequest(const std::string& peer, double now);

private:
    struct Bucket {
        double tokens = BURST;
        double updated = 0;
    };
    PinGuessGuard _guard{GUARD_KEYS};
    std::string _code;
    double _codeEnd = 0;
    std::map<std::string, Bucket> _buckets;
};
