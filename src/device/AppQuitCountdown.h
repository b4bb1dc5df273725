// AppQuitCountdown: a full-screen countdown before closing the app for good; on Android it releases or
// works around the screen pin, removes the task, asks the engine to quit and ends the process when the
// app is still pinned.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/ui/CanvasGroup.h"

class AppQuitCountdown : public eng::Behaviour {
public:
    static constexpr const char* PLAIN_MESSAGE = "L’application va se fermer dans {0} s…";
    static constexpr const char* DEPIN_MESSAGE = "L’application va se fermer dans {0} s.";
    static constexpr const char* DEPIN_HINT = "Si l’app est épinglée, maintiens **Retour + Apps récentes** pour dépinner.";

    eng::Ref<eng::CanvasGroup> overlay;
    int countdownSeconds = 5;
    bool vibrateOnStart = true;
    bool forceKillIfStillPinned = true;
    bool showDepinInstruction = true;
    bool allowCancel = true;

    // Starts the countdown unless one is under way.
    void ShowAndQuit();
    // Stops the countdown; the overlay goes within a second (at once when none runs).
    void CancelQuit();
    bool IsRunning() const { return _running.value; }
    // The countdown message now on screen; empty before the first countdown.
    const std::string& CurrentMessage() const { return _message; }

    // The message shown with `seconds` left.
    static std::string Message(int seconds, bool withDepinHint);

private:
    eng::Routine CountdownRoutine();
    eng::Routine QuitSequence();
    // Vibrates and reads the pin on Android; true when this countdown carries the de-pin hint.
    bool PrepareAndroid() const;
    void ShowOverlay() const;
    void HideOverlay() const;

    // A copy of the component starts idle.
    struct RunningFlag {
        bool value = false;
        RunningFlag() = default;
        RunningFlag(const RunningFlag&) {}
        RunningFlag& operator=(const RunningFlag&) { return *this; }
    };
    RunningFlag _running;
    std::string _message;
};
