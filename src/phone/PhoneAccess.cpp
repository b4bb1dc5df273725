// PhoneAccess: pairing, sessions, CSRF, origin and rate rules of the phone page.
#include "phone/PhoneAccess.h"

#include <algorithm>
#include <charconv>
#include <initializer_list>
#include <span>
#include <utility>

#include "platform/crypto/Crypto.h"
#include "platform/device/TrustedClock.h"
#include "platform/httpd/HttpsServer.h"
#include "platform/prefs/Prefs.h"

namespace {

plat::Prefs& Store() { return plat::Prefs::Instance(); }

// More addresses than a home holds: the oldest buckets go first.
constexpr size_t MAX_BUCKETS = 256;

std::span<const std::uint8_t> Bytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

bool SameText(std::string_view a, std::string_view b) { return plat::ConstantTimeEquals(Bytes(a), Bytes(b)); }

// The digest names the phone's key in the store, so the token itself is never written there.
std::string TokenDigest(std::string_view token) { return plat::Sha256Hex(token); }

// "name\tpairedUtc" as stored under the phone's key.
PairedPhone ParsePhone(const std::string& id, const std::string& value) {
    PairedPhone phone{id, value, 0};
    // Splits at the last tab, so a name holding a tab stays whole. Without a tab the whole value
    // is the name and the time stays 0, as it does when no number follows.
    const size_t tab = value.rfind('\t');
    if (tab == std::string::npos) return phone;
    phone.name = value.substr(0, tab);
    std::from_chars(value.data() + tab + 1, value.data() + value.size(), phone.pairedUtc);
    return phone;
}

// The first of `names` whose token the user agent holds, or `otherwise`.
std::string FirstFound(std::string_view userAgent,
                       std::initializer_list<std::pair<const char*, const char*>> names,
                       const char* otherwise) {
    for (const auto& [token, name] : names)
        if (userAgent.find(token) != std::string_view::npos) return name;
    return otherwise;
}

}  // namespace

// A lock still running when the app quit is back in force before the first Pair.
PhoneAccess::PhoneAccess() { _guard.Load(); }

// Built from the fixed words below, never from the agent's own text, so the stored name cannot
// hold a tab that would upset ParsePhone. An iPhone agent with "CriOS" and "Safari" gives "Chrome
// sur iPhone".
std::string PhoneAccess::PhoneNameFromUserAgent(std::string_view userAgent) {
    // Order matters: an iPhone's agent says "like Mac OS X", Edge's and Samsung's say "Chrome", Chrome's
    // says "Safari".
    const std::string browser = FirstFound(userAgent,
                                           {{"Firefox", "Firefox"},
                                            {"FxiOS", "Firefox"},
                                            {"EdgA", "Edge"},
                                            {"Edg/", "Edge"},
                                            {"SamsungBrowser", "Samsung Internet"},
                                            {"CriOS", "Chrome"},
                                            {"Chrome", "Chrome"},
                                            {"Safari", "Safari"}},
                                           "Navigateur");
    // Android stands before Linux because Android agents usually name both.
    const std::string system = FirstFound(userAgent,
                                          {{"iPhone", "iPhone"},
                                           {"iPad", "iPad"},
                                           {"Android", "Android"},
                                           {"Windows", "Windows"},
                                           {"Mac OS", "Mac"},
                                           {"Linux", "Linux"}},
                                          "un appareil");
    return browser + " sur " + system;
}

std::string PhoneAccess::NewPairingCode(double now) {
    // Cleared before the random bytes are asked for, so a failure leaves no old code in force.
    _code.clear();
    const auto bytes = plat::RandomBytes(CODE_DIGITS * 2);
    if (!bytes) return {};
    // Two bytes per digit, taken modulo 10: the bias (65536 mod 10) is negligible.
    for (int i = 0; i < CODE_DIGITS; ++i) {
        // Big-endian pair: bytes 0x01 and 0x02 make 258, which gives the digit 8.
        const int value = ((*bytes)[2 * i] << 8) | (*bytes)[2 * i + 1];
        _code += static_cast<char>('0' + value % 10);
    }
    _codeEnd = now + CODE_LIFETIME_SECONDS;
    return _code;
}

std::string PhoneAccess::PairingCode(double now) const { return now < _codeEnd ? _code : std::string(); }

// The empty check matters after a failed NewPairingCode, which clears the code but leaves the
// previous end time in place.
double PhoneAccess::CodeSecondsLeft(double now) const {
    return _code.empty() ? 0 : std::max(0.0, _codeEnd - now);
}

PhoneAccess::PairResult PhoneAccess::Pair(std::string_view code, std::string_view phoneName, double now) {
    PairResult result;
    // Checked before the code, so during a lock even the right code is refused, and the attempt is
    // not counted.
    if (_guard.IsLocked()) {
        result.outcome = PairOutcome::Locked;
        result.lockSecondsLeft = _guard.SecondsLeft();
        return result;
    }
    const std::string inForce = PairingCode(now);
    // An expired or absent code counts as a wrong try too. The empty check comes first because an
    // empty entry would otherwise equal an empty code.
    if (inForce.empty() || !SameText(code, inForce)) {
        _guard.RecordWrongPin();
        // Asked again after counting: the fifth miss in a row starts the lock, so that same call
        // already answers Locked, with about 30 s left.
        result.outcome = _guard.IsLocked() ? PairOutcome::Locked : PairOutcome::WrongCode;
        result.lockSecondsLeft = _guard.SecondsLeft();
        return result;
    }
    const auto bytes = plat::RandomBytes(TOKEN_BYTES);
    // Leaves before anything changes: the code stays in force and the count of misses stands, so
    // the phone can try again.
    if (!bytes) return result;
    _guard.RecordRightPin();
    // A code pairs one phone; the next one needs a new code.
    _code.clear();
    _codeEnd = 0;
    result.token = plat::ToLowerHex(*bytes);
    const std::int64_t utc = plat::TrustedClock::Instance().UtcSeconds();
    Store().SetString(PP_PAIRED_PREFIX + TokenDigest(result.token),
                      PhoneNameFromUserAgent(phoneName) + "\t" + std::to_string(utc));
    result.outcome = PairOutcome::Paired;
    return result;
}

// Walks the cookie header part by part and returns the first token that belongs to a paired phone.
// The store is asked on each call, so Remove ends a session from its next request on.
std::optional<std::string> PhoneAccess::SessionToken(const plat::HttpRequest& request) const {
    const std::string cookies = request.Header("cookie");
    const std::string prefix = std::string(COOKIE_NAME) + "=";
    size_t at = 0;
    while (at < cookies.size()) {
        size_t end = cookies.find(';', at);
        if (end == std::string::npos) end = cookies.size();
        std::string_view part(cookies.data() + at, end - at);
        while (!part.empty() && part.front() == ' ') part.remove_prefix(1);
        if (part.starts_with(prefix)) {
            std::string token(part.substr(prefix.size()));
            // Hex doubles the byte count, so a value of the wrong length is dropped without
            // hashing or a lookup. A rejected cookie does not stop the search; a later one of the
            // same name may match.
            if (token.size() == TOKEN_BYTES * 2 && Store().HasKey(PP_PAIRED_PREFIX + TokenDigest(token)))
                return token;
        }
        at = end + 1;
    }
    return std::nullopt;
}

// Derived from the session token, so there is nothing to store or expire. The "csrf:" prefix makes
// it differ from the phone's id, which is the digest of the bare token.
std::string PhoneAccess::CsrfTokenFor(const std::string& sessionToken) {
    return plat::Sha256Hex("csrf:" + sessionToken);
}

bool PhoneAccess::HasCsrfToken(const plat::HttpRequest& request, const std::string& sessionToken) {
    const std::string sent = request.Header("x-csrf-token");
    return !sent.empty() && SameText(sent, CsrfTokenFor(sessionToken));
}

bool PhoneAccess::IsSameOrigin(const plat::HttpRequest& request) {
    const std::string origin = request.Header("origin");
    const std::string host = request.Header("host");
    return !host.empty() && origin == "https://" + host;
}

std::string PhoneAccess::SessionCookie(const std::string& token) {
    // 400 days, the longest a browser keeps a cookie.
    return std::string(COOKIE_NAME) + "=" + token +
           "; Path=/; Max-Age=34560000; HttpOnly; Secure; SameSite=Strict";
}

std::vector<PairedPhone> PhoneAccess::PairedPhones() const {
    std::vector<PairedPhone> phones;
    const std::string prefix = PP_PAIRED_PREFIX;
    for (const std::string& key : Store().KeysStartingWith(prefix))
        phones.push_back(ParsePhone(key.substr(prefix.size()), Store().GetString(key)));
    // Oldest pairing first; entries without a readable time count as 0 and lead the list.
    std::sort(phones.begin(), phones.end(),
              [](const PairedPhone& a, const PairedPhone& b) { return a.pairedUtc < b.pairedUtc; });
    return phones;
}

// Takes the id given by PairedPhones, the digest part of the key.
bool PhoneAccess::Remove(const std::string& id) {
    const std::string key = PP_PAIRED_PREFIX + id;
    if (!Store().HasKey(key)) return false;
    Store().DeleteKey(key);
    return true;
}

// A token bucket per peer: it starts full at BURST, refills with elapsed time and pays one token
// per allowed request. Calls need a clock that does not run backwards, or the refill would turn
// negative.
bool PhoneAccess::AllowRequest(const std::string& peer, double now) {
    auto found = _buckets.find(peer);
    if (found == _buckets.end()) {
        // Only a new peer can trigger this, so the scan for the longest unused bucket is rare and
        // the map never exceeds MAX_BUCKETS.
        if (_buckets.size() >= MAX_BUCKETS) {
            auto oldest = std::min_element(
                _buckets.begin(), _buckets.end(),
                [](const auto& a, const auto& b) { return a.second.updated < b.second.updated; });
            _buckets.erase(oldest);
        }
        found = _buckets.emplace(peer, Bucket{BURST, now}).first;
    }
    Bucket& bucket = found->second;
    bucket.tokens = std::min(BURST, bucket.tokens + (now - bucket.updated) * RATE_PER_SECOND);
    // Set even when the request is refused, since the elapsed time has just been credited.
    // Fractions are kept: 0.4 tokens refuse now but count towards the next call.
    bucket.updated = now;
    if (bucket.tokens < 1) return false;
    bucket.tokens -= 1;
    return true;
}
