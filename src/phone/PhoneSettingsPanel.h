// PhoneSettingsPanel: the parent settings' card "Contrôle depuis mon téléphone" — the switch, the port,
// the page's address and certificate fingerprint, the QR code with its one-time code, and the paired
// phones with "Retirer".
#pragma once

#include <array>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "phone/PhoneControlService.h"

class PhoneSettingsPanel : public eng::Behaviour {
public:
    static constexpr int LISTED_PHONES = 4;
    static constexpr int QR_SCALE = 6;
    static constexpr const char* HINT_BAD_PORT = "Port de 1024 à 65535";

    struct PhoneLine {
        eng::Ref<eng::SceneObject> row;
        eng::Ref<eng::Text> name;
        eng::Ref<eng::Button> remove;
    };

    eng::Ref<PhoneControlService> service;
    eng::Ref<eng::Toggle> enabledToggle;
    eng::Ref<eng::InputField> portInput;
    eng::Ref<eng::Text> portHint;
    eng::Ref<eng::Text> statusText;
    eng::Ref<eng::Text> fingerprintText;
    eng::Ref<eng::RawImage> qrImage;
    eng::Ref<eng::Text> codeText;
    eng::Ref<eng::Button> newCodeButton;
    eng::Ref<eng::Text> noPhoneText;
    std::array<PhoneLine, LISTED_PHONES> phoneLines;

    void Awake() override;
    void OnEnable() override;
    void Update() override;

    // "1234 5678".
    static std::string SpacedCode(const std::string& code);

private:
    void Refresh();
    void ShowCode();
    void ShowPhones();
    void MakeNewCode();
    void OnPortEndEdit(const std::string& text);

    std::string _code;
    // The code the QR code was last drawn for.
    std::string _drawnCode;
    int _shownSecondsLeft = -1;
    // The id of the phone on each line ("" for a hidden line).
    std::array<std::string, LISTED_PHONES> _listedIds;
};
