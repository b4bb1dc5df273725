// PhoneSite: the phone page's answers — what is served before pairing (the pairing page only), the
// control page and its state as JSON, and the changes, each checked for its session cookie, its CSRF
// token and its origin. Every answer carries the strict Content-Security-Policy.
#pragma once

#include <functional>
#include <string>

#include "phone/ChildrenControl.h"
#include "phone/PhoneAccess.h"
#include "platform/httpd/HttpsServer.h"

class PhoneSite {
public:
    static constexpr const char* CONTENT_SECURITY_POLICY =
        "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
        "base-uri 'none'; form-action 'none'; frame-ancestors 'none'";
    // A change's body is small; anything larger is refused.
    static constexpr size_t MAX_ACTION_BYTES = 2048;

    // Told on the main thread of each change made from the phone, with its French wording for a toast.
    using ChangeListener = std::function<void(const std::string& message)>;

    PhoneSite(PhoneAccess& access, ChildrenControl& children, ChangeListener onChange);

    // The answer to `request`, at `now` (seconds on the real-time clock). Main thread.
    plat::HttpResponse Answer(const plat::HttpRequest& request, double now);

private:
    plat::HttpResponse AnswerPaired(const plat::HttpRequest& request, const std::string& token);
    plat::HttpResponse Pair(const plat::HttpRequest& request, double now);
    plat::HttpResponse State(const std::string& token) const;
    plat::HttpResponse Act(const plat::HttpRequest& request);

    PhoneAccess& _access;
    ChildrenControl& _children;
    ChangeListener _onChange;
};
