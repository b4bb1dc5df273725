// ConfirmDialog: showing the question, and running or dropping the pending action on the answer.
#include "widgets/ConfirmDialog.h"

#include <utility>

void ConfirmDialog::Awake() {
    if (confirmButton) confirmButton->onClick.AddListener(this, [this] { Answer(true); });
    if (cancelButton) cancelButton->onClick.AddListener(this, [this] { Answer(false); });
}

// A dialog hidden from outside (parent mode ending) keeps no action for later.
void ConfirmDialog::OnDisable() { _pending = nullptr; }

void ConfirmDialog::Ask(const std::string& question, std::function<void()> onConfirm) {
    if (questionText) questionText->SetText(question);
    if (root) root->SetActive(true);
    _pending = std::move(onConfirm);
}

void ConfirmDialog::Answer(bool confirmed) {
    std::function<void()> action = std::exchange(_pending, nullptr);
    if (root) root->SetActive(false);
    if (confirmed && action) action();
}
