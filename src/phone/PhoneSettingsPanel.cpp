// PhoneSettingsPanel: the card follows the service; opening it while the page is on makes a fresh code.
#include "phone/PhoneSettingsPanel.h"

#include <charconv>
#include <cmath>

#include "phone/QrTexture.h"
#include "platform/httpd/QrCode.h"

namespace {

// Keeps the settings card in step with the PhoneControlService. What the parent does goes out to
// the service or its stored settings, and the result comes back through OnStatusChanged to
// Refresh, which rewrites the card; Update only moves the countdown on. The helpers here accept
// unset widgets, so a card may lack some of them.
void SetText(const eng::Ref<eng::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

void SetShown(eng::SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

template <class T>
eng::SceneObject* ObjectOf(const eng::Ref<T>& component) {
    return component ? component->GameObject() : nullptr;
}

// The fingerprint on two lines of 16 pairs.
std::string TwoLines(const std::string& fingerprint) {
    // Each pair takes three characters with its separator, so the first 16 take 48. A 95-character
    // fingerprint becomes two lines of 47, the separator at index 47 giving way to the line break.
    constexpr size_t HALF = 16 * 3;
    if (fingerprint.size() <= HALF) return fingerprint;
    return fingerprint.substr(0, HALF - 1) + "\n" + fingerprint.substr(HALF);
}

}  // namespace

std::string PhoneSettingsPanel::SpacedCode(const std::string& code) {
    return code.size() == 8 ? code.substr(0, 4) + " " + code.substr(4) : code;
}

void PhoneSettingsPanel::Awake() {
    if (enabledToggle)
        enabledToggle->onValueChanged.AddListener(
            this, [](bool on) { PhoneControlService::SetEnabledSetting(on); });
    if (portInput) portInput->onEndEdit.AddListener(this, &PhoneSettingsPanel::OnPortEndEdit);
    if (newCodeButton) newCodeButton->onClick.AddListener(this, &PhoneSettingsPanel::MakeNewCode);
    for (size_t i = 0; i < phoneLines.size(); ++i)
        if (phoneLines[i].remove)
            phoneLines[i].remove->onClick.AddListener(this, [this, i] {
                // The id is looked up at the click and not when the listener is added, because
                // ShowPhones refills the lines whenever the list changes.
                if (service && !_listedIds[i].empty()) service->RemovePhone(_listedIds[i]);
            });
    if (service) service->OnStatusChanged.AddListener(this, &PhoneSettingsPanel::Refresh);
}

void PhoneSettingsPanel::OnEnable() {
    _code.clear();
    if (service && service->IsRunning()) _code = service->NewPairingCode();
    Refresh();
}

void PhoneSettingsPanel::Update() {
    if (!service || _code.empty()) return;
    const int left = static_cast<int>(std::ceil(service->CodeSecondsLeft()));
    // Update runs every frame, but the text shows whole seconds, so it is rewritten only when the
    // rounded-up value changes.
    if (left != _shownSecondsLeft) ShowCode();
}

void PhoneSettingsPanel::MakeNewCode() {
    if (service && service->IsRunning()) _code = service->NewPairingCode();
    Refresh();
}

void PhoneSettingsPanel::OnPortEndEdit(const std::string& text) {
    int port = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), port);
    // from_chars stops without an error at the first non-digit, so the end test is what refuses
    // "8443x". SetPortSetting stands last, so that nothing is stored unless the whole text was a
    // number.
    const bool valid =
        error == std::errc() && end == text.data() + text.size() && PhoneControlService::SetPortSetting(port);
    SetText(portHint, valid ? "" : HINT_BAD_PORT);
    if (!valid && portInput)
        portInput->SetTextWithoutNotify(std::to_string(PhoneControlService::PortSetting()));
}

void PhoneSettingsPanel::Refresh() {
    if (!service) return;
    // Set without notifying, or showing the setting would call the toggle's own listener and write
    // the setting again.
    if (enabledToggle) enabledToggle->SetIsOnWithoutNotify(PhoneControlService::IsEnabledSetting());
    // A port being typed is left alone, since a pairing or removal can cause a refresh at that
    // moment.
    if (portInput && !portInput->IsFocused())
        portInput->SetTextWithoutNotify(std::to_string(PhoneControlService::PortSetting()));
    if (service->IsRunning()) {
        SetText(statusText, "Adresse : " + service->PageAddress());
        SetText(fingerprintText, "Empreinte du certificat :\n" + TwoLines(service->Fingerprint()));
    } else {
        SetText(statusText, service->Problem().empty() ? "Désactivé" : service->Problem());
        SetText(fingerprintText, "");
        _code.clear();
    }
    // Covers the switch being turned on while the card is already open, when OnEnable has found no
    // running server.
    if (service->IsRunning() && _code.empty()) _code = service->NewPairingCode();
    ShowCode();
    ShowPhones();
}

void PhoneSettingsPanel::ShowCode() {
    const double left = service ? service->CodeSecondsLeft() : 0;
    _shownSecondsLeft = static_cast<int>(std::ceil(left));
    const bool shown = service && service->IsRunning() && !_code.empty() && left > 0;
    SetShown(ObjectOf(qrImage), shown);
    if (qrImage && shown && _drawnCode != _code) {
        const auto modules = plat::EncodeQr(service->PairingLink(_code));
        if (modules) qrImage->SetTexture(QrTexture(*modules, QR_SCALE));
        _drawnCode = _code;
    }
    SetShown(ObjectOf(newCodeButton), service && service->IsRunning());
    if (!shown) {
        SetText(codeText, service && service->IsRunning() ? "Code expiré" : "");
        return;
    }
    const int minutes = _shownSecondsLeft / 60;
    // 65 seconds left gives 1 and 5, shown as "1 min 05" thanks to the added zero.
    const int seconds = _shownSecondsLeft % 60;
    SetText(codeText, "Code : " + SpacedCode(_code) + "\nvalable " + std::to_string(minutes) + " min " +
                          (seconds < 10 ? "0" : "") + std::to_string(seconds));
}

void PhoneSettingsPanel::ShowPhones() {
    const std::vector<PairedPhone> phones = service ? service->PairedPhones() : std::vector<PairedPhone>{};
    for (size_t i = 0; i < phoneLines.size(); ++i) {
        PhoneLine& line = phoneLines[i];
        const bool listed = i < phones.size();
        SetShown(line.row.Get(), listed);
        // An unused line gets an empty id, which its remove listener takes as nothing to do.
        _listedIds[i] = listed ? phones[i].id : std::string();
        if (listed) SetText(line.name, phones[i].name);
    }
    SetShown(ObjectOf(noPhoneText), phones.empty());
}
