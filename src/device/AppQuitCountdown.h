// AppQuitCountdown: a full-screen countdown before closing the app for good; on Android it releases or
// works around the screen pin, removes the task, asks the engine to quit and ends the process when the
// app is still pinned.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"

class AppQuitCountdown : public eng::Behaviour {
public:
    static constexpr const char* PLAIN_MESSAGE = "L’application va se fermer dans {0} s…";
    static constexpr const char* DEPIN_MESSAGE = "L’application va se fermer dans {0} s.";
    static constexpr const char* DEPIN_HINT =
        "Si l’app est épinglée, maintiens **Retour + Apps récentes** pour dépinner.";

    eng::Ref<eng::CanvasGroup> overlay;
    // A plain or rich text label.
    eng::Ref<eng::Text> label;
    int countdownSeconds = 5;
    bool vibrateOnStart = true;
    bool forceKillIfStillPinned = true;
    bool showDepinInstruction = true;
    bool allowCancel = true;
    eng::Ref<eng::Button> cancelButton;

    // Starts the countdown unless one is under way.
    void ShowAndQuit();
    // Stops the countdown; the overlay goes within a second (at once when none runs).
    void CancelQuit();
    bool IsRunning() const { return _running.value; }

    // The message shown with `seconds` left.
    static std::string Message(int seconds, bool withDepinHint);

private:
    eng::Routine CountdownRoutine();
    eng::Routine QuitSequence();
    // True when this countdown carries the de-pin hint.
    bool HandleLockTask() const;
    void ShowOverlay() const;
    void HideOverlay() const;
    // Shows the cancel button bound to CancelQuit alone, or hides it when cancelling is not offered.
    void PrepareCancelButton();

    // A copy of the component starts idle.
    struct RunningFlag {
        bool value = false;
    };
    eng::ResetOnCopy<RunningFlag> _running;
};
