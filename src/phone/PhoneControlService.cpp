// PhoneControlService: starting and stopping the phone page's server with its setting.
#include "phone/PhoneControlService.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "platform/files/DataFolders.h"
#include "platform/httpd/LocalNetworkAddress.h"
#include "platform/httpd/SelfSignedCertificate.h"
#include "platform/prefs/Prefs.h"

namespace {

// Runs the phone page's HTTPS server in step with two stored preferences, the switch and the port.
// A write to either one comes back through the preference listener to FollowSetting, which
// compares what is wanted with what runs, then stops, starts or restarts the server. Requests pass
// from the server through Answer to the PhoneSite, and the wording of changes made there returns
// through TellChange to the app's events.
plat::Prefs& Store() { return plat::Prefs::Instance(); }
double Now() { return eng::Time::RealtimeSinceStartup(); }

}  // namespace

bool PhoneControlService::IsEnabledSetting() { return Store().GetInt(PP_ENABLED, 0) != 0; }

void PhoneControlService::SetEnabledSetting(bool on) { Store().SetInt(PP_ENABLED, on ? 1 : 0); }

int PhoneControlService::PortSetting() {
    const int port = Store().GetInt(PP_PORT, DEFAULT_PORT);
    // A stored value out of range reads as the default, so 80 or 70000 gives 8443; the preference
    // itself is left as it is.
    return port >= 1024 && port <= 65535 ? port : DEFAULT_PORT;
}

bool PhoneControlService::SetPortSetting(int port) {
    if (port < 1024 || port > 65535) return false;
    Store().SetInt(PP_PORT, port);
    return true;
}

void PhoneControlService::Awake() {
    // Without children there is no site, and FollowSetting then never wants the server; that is
    // why Answer can use the site without a check.
    if (children)
        _running.site = std::make_unique<PhoneSite>(
            _running.access, *children, [this](const std::string& message) { TellChange(message); });
    _running.prefsListener = plat::Prefs::AddChangeListener([this](std::string_view key) {
        if (key.empty() || key == PP_ENABLED || key == PP_PORT) FollowSetting();
    });
    // The listener reports later changes only, so a switch already on at launch needs this call.
    FollowSetting();
}

void PhoneControlService::OnDestroy() {
    plat::Prefs::RemoveChangeListener(_running.prefsListener);
    StopServer();
}

void PhoneControlService::FollowSetting() {
    const bool wanted = IsEnabledSetting() && _running.site;
    if (wanted && IsRunning() && Port() == PortSetting()) return;
    // A leftover problem text gets past this test, so switching off after a failed start still
    // clears it and tells the listeners.
    if (!wanted && !IsRunning() && _problem.empty()) return;
    StopServer();
    if (wanted) StartServer();
    OnStatusChanged.Invoke();
}

void PhoneControlService::StartServer() {
    const auto tls = plat::SelfSignedCertificate::Ensure(plat::DataFolders::Persistent() / TLS_FOLDER);
    if (!tls) {
        _problem = "Certificat impossible à créer";
        eng::Log::Warning(std::string(LOG_TAG) + "certificat impossible à créer");
        return;
    }
    _fingerprint = tls->fingerprint;
    plat::HttpsServerOptions options;
    options.bindAddress = bindAddress;
    options.port = PortSetting();
    options.certificate = tls->certificate;
    options.key = tls->key;
    std::string error;
    if (!_running.server.Start(
            options, [this](const plat::HttpRequest& request) { return Answer(request); }, error)) {
        _problem = "Port " + std::to_string(options.port) + " indisponible";
        eng::Log::Warning(std::string(LOG_TAG) + "serveur non démarré : " + error);
        return;
    }
    _problem.clear();
    eng::Log::Info(std::string(LOG_TAG) + "page ouverte sur le port " + std::to_string(Port()));
}

void PhoneControlService::StopServer() {
    // Cleared before the running test, because a failed start leaves a text but no running server.
    _problem.clear();
    if (!_running.server.IsRunning()) return;
    _running.server.Stop();
    eng::Log::Info(std::string(LOG_TAG) + "page fermée");
}

plat::HttpResponse PhoneControlService::Answer(const plat::HttpRequest& request) {
    return _running.site->Answer(request, Now());
}

void PhoneControlService::TellChange(const std::string& message) {
    eng::Log::Info(std::string(LOG_TAG) + message);
    OnPhoneChange.Invoke(message);
    // Pairing is recognised by the first words of the message: "Un téléphone a été associé"
    // matches, the "Le parent a…" texts do not.
    if (message.starts_with("Un téléphone")) OnStatusChanged.Invoke();
}

std::string PhoneControlService::PageAddress() const {
    const std::string host = bindAddress == "0.0.0.0" ? plat::LocalNetworkAddresses().front() : bindAddress;
    return "https://" + host + ":" + std::to_string(Port()) + "/";
}

std::string PhoneControlService::NewPairingCode() { return _running.access.NewPairingCode(Now()); }

std::string PhoneControlService::PairingLink(const std::string& code) const {
    // Browsers keep the part after "#" to themselves, so the code is not sent in the page request;
    // the pairing script reads it from location.hash.
    return PageAddress() + "#" + code;
}

double PhoneControlService::CodeSecondsLeft() const { return _running.access.CodeSecondsLeft(Now()); }

void PhoneControlService::RemovePhone(const std::string& id) {
    if (_running.access.Remove(id)) OnStatusChanged.Invoke();
}
