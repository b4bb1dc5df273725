// PhoneControlService: the phone page's life in the app — on only while the parent's setting
// "Contrôle depuis mon téléphone" is on (the server starts and stops with it, and with the app), its
// certificate, its pairing code and paired phones, and the changes made from the phone told to the app.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/ResetOnCopy.h"
#include "phone/ChildrenControl.h"
#include "phone/PhoneAccess.h"
#include "phone/PhoneSite.h"
#include "platform/httpd/HttpsServer.h"

class PhoneControlService : public eng::Behaviour {
public:
    static constexpr const char* PP_ENABLED = "Phone.Enabled";
    static constexpr const char* PP_PORT = "Phone.Port";
    static constexpr int DEFAULT_PORT = 8443;
    // In the persistent data folder: the certificate and its key.
    static constexpr const char* TLS_FOLDER = "phone-tls";
    static constexpr const char* LOG_TAG = "[Téléphone] ";

    // What the page reads and changes; set before the service wakes (without it the page stays off).
    std::shared_ptr<ChildrenControl> children;
    // Where the server listens ("0.0.0.0": every interface; peers are still checked one by one).
    std::string bindAddress = "0.0.0.0";

    // Each change made from the phone, in French, on the main thread (the app shows it as a toast).
    eng::Event<std::string> OnPhoneChange;
    // The server started or stopped, a phone was paired or removed.
    eng::Event<> OnStatusChanged;

    static bool IsEnabledSetting();
    static void SetEnabledSetting(bool on);
    static int PortSetting();
    // A port from 1024 to 65535; false (and nothing stored) otherwise.
    static bool SetPortSetting(int port);

    bool IsRunning() const { return _running.server.IsRunning(); }
    int Port() const { return _running.server.Port(); }
    // Why the server could not start, in French; empty when it runs or is off.
    const std::string& Problem() const { return _problem; }
    const std::string& Fingerprint() const { return _fingerprint; }
    // The page's address for a phone on the home network: "https://192.168.1.20:8443/".
    std::string PageAddress() const;
    // A new one-time code and the address with it for the QR code ("…/#12345678").
    std::string NewPairingCode();
    std::string PairingLink(const std::string& code) const;
    double CodeSecondsLeft() const;
    std::vector<PairedPhone> PairedPhones() const { return _running.access.PairedPhones(); }
    void RemovePhone(const std::string& id);

    void Awake() override;
    void OnDestroy() override;

private:
    void FollowSetting();
    void StartServer();
    void StopServer();
    plat::HttpResponse Answer(const plat::HttpRequest& request);
    void TellChange(const std::string& message);

    // What belongs to this instance only: a copy starts without a server, codes or listener.
    struct Running {
        PhoneAccess access;
        std::unique_ptr<PhoneSite> site;
        plat::HttpsServer server;
        int prefsListener = 0;
    };

    std::string _problem;
    std::string _fingerprint;
    eng::ResetOnCopy<Running> _running;
};
