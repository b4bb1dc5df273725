// PinDoorBypassSimpleUI: the stored switch under "PinDoor.Bypass" (1: bypassed), its two buttons,
// and the controls it shows, hides or locks for each state.
#include "parent/PinDoorBypassSimpleUI.h"

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "platform/prefs/Prefs.h"

using namespace eng;

namespace {

// Scene references are optional here: an object left unassigned is skipped, and the rest of the
// state still applies.
void SetShown(SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

void PinDoorBypassSimpleUI::Awake() {
    // Just a stored 1 means bypassed; a missing key reads as 0, and another value such as 2 also
    // leaves the PIN required.
    _isBypassed = plat::Prefs::Instance().GetInt(prefsKey, 0) == 1;
    BindButton(bypassPindoorButton, true, "[PinDoorBypassSimpleUI] bypassPindoorButton non assigné.");
    BindButton(activePIndoorButton, false, "[PinDoorBypassSimpleUI] activePIndoorButton non assigné.");
}

// Applies the state directly, since SetBypass would return early for a value equal to the one
// Awake has just read.
void PinDoorBypassSimpleUI::Start() { ApplyVisualState(_isBypassed); }

void PinDoorBypassSimpleUI::BindButton(const Ref<Button>& button, bool value, const char* missingWarning) {
    if (!button) {
        Log::Warning(missingWarning);
        return;
    }
    // Cleared first, so that binding again still leaves one SetBypass call per click.
    button->onClick.RemoveAllListeners();
    // The listener holds a Ref and tests it, so a click that finds the Ref empty does nothing.
    button->onClick.AddListener([self = Ref<PinDoorBypassSimpleUI>(this), value] {
        if (self) self->SetBypass(value);
    });
}

void PinDoorBypassSimpleUI::SetBypass(bool enabled) {
    if (enabled == _isBypassed) {
        Trace(Format("[PinDoorBypassSimpleUI] SetBypass({0}) ignoré (inchangé).", enabled));
        return;
    }
    _isBypassed = enabled;
    const int stored = enabled ? 1 : 0;
    plat::Prefs& prefs = plat::Prefs::Instance();
    prefs.SetInt(prefsKey, stored);
    prefs.Save();
    Trace(Format("[PinDoorBypassSimpleUI] SetBypass({0}) -> sauvegardé (key='{1}', val={2}).", enabled,
                 prefsKey, stored));
    ApplyVisualState(enabled);
}

void PinDoorBypassSimpleUI::ApplyVisualState(bool bypassed) {
    SetShown(editBlockerOverlay.Get(), bypassed);
    if (pinInput) pinInput->SetInteractable(!bypassed);
    if (validateButton) validateButton->SetInteractable(!bypassed);
    SetShown(validateButtonObject.Get(), !bypassed);
    // Of the two switch buttons, the one shown is the one that would change the state: with
    // bypassed false, that is bypassPindoorButton.
    if (bypassPindoorButton) SetShown(bypassPindoorButton->GameObject(), !bypassed);
    if (activePIndoorButton) SetShown(activePIndoorButton->GameObject(), bypassed);
    SetShown(pinAccessButton.Get(), !bypassed);
    SetShown(noPinAccessButton.Get(), bypassed);
}

void PinDoorBypassSimpleUI::Trace(const std::string& line) const {
    if (verboseLogs) Log::Info(line);
}
