// DefaultPinPrompt: shown after a correct built-in PIN, gone once it is answered or no longer true.
#include "parent/DefaultPinPrompt.h"

#include "parent/ParentAdminModeService.h"

void DefaultPinPrompt::Awake() {
    Hide();
    if (pinDoor) pinDoor->onPinSuccess.AddListener(this, &DefaultPinPrompt::OnPinAccepted);
    if (changeButton) changeButton->onClick.AddListener(this, &DefaultPinPrompt::OpenPinChange);
    if (laterButton) laterButton->onClick.AddListener(this, &DefaultPinPrompt::Hide);
}

// The prompt goes once a PIN of the parent's own is in force or parent mode has ended.
void DefaultPinPrompt::Update() {
    if (!prompt || !prompt->ActiveSelf()) return;
    ParentAdminModeService* mode = ParentAdminModeService::Instance();
    bool parentModeEnded = mode && !mode->IsParentAdmin();
    if (!pinDoor || !pinDoor->IsUsingBuiltInPin() || parentModeEnded) Hide();
}

void DefaultPinPrompt::OnPinAccepted() {
    if (pinDoor && pinDoor->IsUsingBuiltInPin() && prompt) prompt->SetActive(true);
}

void DefaultPinPrompt::OpenPinChange() {
    Hide();
    if (pinChangeScreen) pinChangeScreen->SetActive(true);
}

void DefaultPinPrompt::Hide() {
    if (prompt) prompt->SetActive(false);
}
