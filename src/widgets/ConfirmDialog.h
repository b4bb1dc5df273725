// ConfirmDialog: a question with two answers; Ask shows it, and the action asked about runs only when
// the confirm button is tapped (cancel, or the dialog closing any other way, drops it).
#pragma once

#include <functional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

class ConfirmDialog : public eng::Behaviour {
public:
    // Shown by Ask, hidden by either answer.
    eng::Ref<eng::SceneObject> root;
    eng::Ref<eng::Text> questionText;
    eng::Ref<eng::Button> confirmButton;
    eng::Ref<eng::Button> cancelButton;

    // Shows `question`; a later Ask replaces a question not yet answered.
    void Ask(const std::string& question, std::function<void()> onConfirm);
    bool IsAsking() const { return root && root->ActiveSelf(); }

    void Awake() override;
    void OnDisable() override;

private:
    void Answer(bool confirmed);

    std::function<void()> _pending;
};
