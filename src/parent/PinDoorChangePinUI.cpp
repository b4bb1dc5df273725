// PinDoorChangePinUI: field set-up and sanitising, the validate and mask states, and Apply's checks,
// hand-over to the door and hashed storage. The current PIN is never put into the field or logged.
#include "parent/PinDoorChangePinUI.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "parent/PinHash.h"
#include "platform/prefs/Prefs.h"

using namespace eng;

namespace {

constexpr const char* kDot = "•";

// The piece is a string, not a char, because the dot takes several bytes in UTF-8. A count of 0
// gives an empty string.
std::string Repeat(const char* piece, int count) {
    std::string repeated;
    for (int i = 0; i < count; ++i) repeated += piece;
    return repeated;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

void PinDoorChangePinUI::Awake() {
    SetUp();
    // Built once from the pinLength set at this point: 4 gives four dots, a negative length none.
    if (maskDotsObject && maskDotsText) maskDotsText->SetText(Repeat(kDot, std::max(pinLength, 0)));
    if (!maskDotsObject)
        Trace("[PinDoorChangePinUI] Aucun maskDotsObject configuré (affichage '••••' optionnel).");
    if (pinInput) WriteField("");
}

// Each opening of the panel starts with a fresh first entry.
void PinDoorChangePinUI::OnEnable() {
    _firstEntry.clear();
    Say("", statusHintColor);
    SetUp();
    // Text left from an earlier opening is kept but cut to valid digits. Sanitise ends in the
    // editing state, so UpdateMaskState(false) must come after it to bring the dots back over an
    // empty field.
    if (pinInput) Sanitise(pinInput->GetText());
    UpdateValidateState();
    UpdateMaskState(false);
}

// The field and the button outlive this panel in some scenes: they must not call it once it is gone.
void PinDoorChangePinUI::SetUp() {
    if (!pinInput) {
        Log::Error("[PinDoorChangePinUI] pinInput (InputField) n'est pas assigné.");
    } else {
        pinInput->SetContentType(InputField::ContentType::Pin);
        pinInput->characterLimit = 0;
    }
    // Awake and OnEnable both come through here. Without the removal one click would run Apply
    // twice, and the second run would find the field just emptied and log an incomplete PIN.
    UnbindListeners();
    BindListeners();
}

void PinDoorChangePinUI::BindListeners() {
    if (pinInput) {
        pinInput->onValueChanged.AddListener(this, &PinDoorChangePinUI::OnFieldValueChanged);
        pinInput->onSelect.AddListener(this, &PinDoorChangePinUI::OnFieldSelected);
        pinInput->onDeselect.AddListener(this, &PinDoorChangePinUI::OnFieldDeselected);
    }
    if (validateButton) validateButton->onClick.AddListener(this, &PinDoorChangePinUI::Apply);
}

void PinDoorChangePinUI::UnbindListeners() {
    if (pinInput) {
        pinInput->onValueChanged.RemoveListener(this, &PinDoorChangePinUI::OnFieldValueChanged);
        pinInput->onSelect.RemoveListener(this, &PinDoorChangePinUI::OnFieldSelected);
        pinInput->onDeselect.RemoveListener(this, &PinDoorChangePinUI::OnFieldDeselected);
    }
    if (validateButton) validateButton->onClick.RemoveListener(this, &PinDoorChangePinUI::Apply);
}

void PinDoorChangePinUI::OnFieldValueChanged(const std::string& value) {
    // Ignores changes made while WriteField is writing, so a correction cannot start another round
    // of sanitising.
    if (!_updating) Sanitise(value);
}

void PinDoorChangePinUI::OnFieldSelected(const std::string&) { UpdateMaskState(true); }

void PinDoorChangePinUI::OnFieldDeselected(const std::string&) {
    if (pinInput && pinInput->GetText().empty()) UpdateMaskState(false);
}

// The end of the text wins, so a digit typed into a full field pushes out the oldest one. With
// pinLength 4, "12a345" becomes "12345", then one digit is erased from the front, leaving "2345".
void PinDoorChangePinUI::Sanitise(const std::string& text) {
    std::string digits;
    std::copy_if(text.begin(), text.end(), std::back_inserter(digits), IsDecimalDigit);
    // Clamped before the cast: a negative length would turn into a huge size_t and nothing would
    // be cut.
    const size_t keep = static_cast<size_t>(std::max(pinLength, 0));
    if (digits.size() > keep) digits.erase(0, digits.size() - keep);
    WriteField(digits);
    UpdateValidateState();
    UpdateMaskState(true);
}

void PinDoorChangePinUI::WriteField(const std::string& text) {
    if (!pinInput) return;
    _updating = true;
    pinInput->SetTextWithoutNotify(text);
    _updating = false;
}

// Goes through Sanitise like typed text, so 5 added to "1234" gives "2345". Values outside 0 to 9
// are clamped: 12 types a 9.
void PinDoorChangePinUI::AppendDigit(int digit) {
    if (!pinInput) return;
    Sanitise(pinInput->GetText() + static_cast<char>('0' + std::clamp(digit, 0, 9)));
}

void PinDoorChangePinUI::Backspace() {
    if (!pinInput) return;
    const std::string& text = pinInput->GetText();
    // The field already holds digits only and gets shorter, so it is written directly without
    // Sanitise. The states below are refreshed by hand because the write does not notify.
    if (!text.empty()) WriteField(text.substr(0, text.size() - 1));
    UpdateValidateState();
    UpdateMaskState(true);
}

bool PinDoorChangePinUI::IsComplete() const {
    // Compared as int, so a negative pinLength matches no text instead of being converted to a
    // large unsigned number.
    return pinInput && static_cast<int>(pinInput->GetText().size()) == pinLength;
}

void PinDoorChangePinUI::UpdateValidateState() {
    const bool complete = IsComplete();
    if (validateButton) validateButton->SetInteractable(complete);
    if (validateButtonObject) validateButtonObject->SetActive(complete);
}

void PinDoorChangePinUI::UpdateMaskState(bool editing) {
    if (!maskDotsObject) return;
    // A missing field counts as empty, so the dots can still show without one.
    maskDotsObject->SetActive(!editing && (!pinInput || pinInput->GetText().empty()));
}

// An empty _firstEntry marks the first of the two passes. Typing 1234 and then 1234 changes the
// PIN; 1234 and then 1243 changes nothing, and the next code counts as a first entry again.
void PinDoorChangePinUI::Apply() {
    if (!pinInput) {
        Log::Error("[PinDoorChangePinUI] Apply() impossible: pinInput is NULL.");
        return;
    }
    const std::string newPin = pinInput->GetText();
    // Checked again here because Apply is public and can be called without the button that
    // UpdateValidateState guards.
    if (static_cast<int>(newPin.size()) != pinLength) {
        Log::Warning(Format("[PinDoorChangePinUI] Apply() ignoré: PIN incomplet ({0}/{1}).", newPin.size(),
                            pinLength));
        return;
    }
    if (!pinDoor) {
        Log::Error("[PinDoorChangePinUI] Apply() impossible: pinDoor (PinDoorControllerTMP) est NULL.");
        return;
    }
    // Comes after the checks, so a refused call leaves the typed digits in place, and after newPin
    // was copied, since this empties the field.
    ClearField();
    if (_firstEntry.empty()) {
        _firstEntry = newPin;
        Say(ASK_AGAIN, statusHintColor);
        Trace("[PinDoorChangePinUI] Premier code reçu → confirmation demandée.");
        return;
    }
    const bool same = newPin == _firstEntry;
    // Forgotten whatever the result: a mismatch starts over from nothing, and the plain digits are
    // not kept longer than the comparison needs.
    _firstEntry.clear();
    if (!same) {
        Say(MISMATCH, statusMismatchColor);
        Trace("[PinDoorChangePinUI] Confirmation différente → code inchangé.");
        return;
    }
    // The door receives the plain digits and expects them from now on, while the preferences
    // receive only the hashed form.
    pinDoor->SetCorrectPin(newPin);
    if (saveToPrefs) StoreHashed(newPin);
    Say(SAVED, statusSavedColor);
    Trace("[PinDoorChangePinUI] Validation terminée → champ vidé et remasqué (••••).");
}

void PinDoorChangePinUI::ClearField() {
    // The write is silent, so the button and the dots are updated explicitly. Passing false lets
    // the dots return even if the field is still selected.
    WriteField("");
    UpdateValidateState();
    UpdateMaskState(false);
}

void PinDoorChangePinUI::Say(const std::string& text, eng::Color color) {
    if (!statusText) return;
    statusText->SetText(text);
    statusText->SetColor(color);
}

// The PIN is never stored in clear: without a salt nothing is written and the old stored PIN stays.
void PinDoorChangePinUI::StoreHashed(const std::string& pin) {
    const std::string stored = PinHash::Create(pin);
    // An empty result means that no hash could be made.
    if (stored.empty()) {
        Log::Error("[PinDoorChangePinUI] Apply(): le nouveau PIN n'a pas pu être enregistré.");
        return;
    }
    plat::Prefs& prefs = plat::Prefs::Instance();
    prefs.SetString(prefsKey, stored);
    prefs.Save();
}

void PinDoorChangePinUI::Trace(const std::string& line) const {
    // Only the informative lines depend on verboseLogs; errors and warnings go to Log directly and
    // appear regardless.
    if (verboseLogs) Log::Info(line);
}
