// PinDoorChangePinUI: the change-PIN panel — a numeric field that keeps exactly pinLength digits,
// placeholder dots over the empty field, and Apply, which asks for the new PIN twice and only when both
// agree gives it to the door and stores it in its hashed form, saying so on its status line.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "parent/PinDoorControllerTMP.h"

class PinDoorChangePinUI : public eng::Behaviour {
public:
    eng::Ref<PinDoorControllerTMP> pinDoor;
    eng::Ref<eng::InputField> pinInput;
    // Interactable, and its object shown, only while the field holds exactly pinLength digits.
    eng::Ref<eng::Button> validateButton;
    eng::Ref<eng::SceneObject> validateButtonObject;
    // Placeholder dots over the empty field while it is not being edited.
    eng::Ref<eng::SceneObject> maskDotsObject;
    eng::Ref<eng::Text> maskDotsText;
    // What the panel says: type it again, saved, or the two entries differ.
    eng::Ref<eng::Text> statusText;
    eng::Color statusHintColor{0.45f, 0.42f, 0.50f, 1};
    eng::Color statusSavedColor{0.30f, 0.60f, 0.35f, 1};
    eng::Color statusMismatchColor{0.90f, 0.42f, 0.45f, 1};
    static constexpr const char* ASK_AGAIN = "Tape le même code encore une fois";
    static constexpr const char* SAVED = "Code enregistré";
    static constexpr const char* MISMATCH = "Les deux codes sont différents : recommence";

    int pinLength = 4;
    bool saveToPrefs = true;
    std::string prefsKey = "PinDoor.PIN";
    bool verboseLogs = true;

    // First entry: kept, and the field asks for it again. Second: the same one is saved, another one
    // starts over. Nothing changes until both agree.
    void Apply();
    // On-screen keypad for the field.
    void AppendDigit(int digit);
    void Backspace();

    void Awake() override;
    void OnEnable() override;

private:
    // Field type and listeners, each registered once however often this runs.
    void SetUp();
    void BindListeners();
    void UnbindListeners();
    void OnFieldValueChanged(const std::string& value);
    void OnFieldSelected(const std::string& value);
    void OnFieldDeselected(const std::string& value);
    // Keeps only the last pinLength decimal digits and writes them back without notification.
    void Sanitise(const std::string& text);
    void WriteField(const std::string& text);
    bool IsComplete() const;
    void UpdateValidateState();
    void UpdateMaskState(bool editing);
    void StoreHashed(const std::string& pin);
    void ClearField();
    void Say(const std::string& text, eng::Color color);
    void Trace(const std::string& line) const;

    bool _updating = false;
    // The first entry while the second is awaited; never logged.
    std::string _firstEntry;
};
