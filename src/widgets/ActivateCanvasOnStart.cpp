// ActivateCanvasOnStart: finding the canvas and switching it on.
#include "widgets/ActivateCanvasOnStart.h"

#include "engine/core/Log.h"
#include "engine/ui/Canvas.h"

using namespace eng;

// Settles the canvas object, searching the children when none is assigned, and switches it on
// through Activate, either within Start or from a routine after the delay.
void ActivateCanvasOnStart::Start() {
    if (!canvasObject) {
        if (auto* canvas = GetComponentInChildren<Canvas>(true)) canvasObject = canvas->GameObject();
    }
    if (!canvasObject) {
        LogDebug("[ActivateCanvasOnStart] No Canvas assigned or found.");
        return;
    }
    if (delay <= 0)
        Activate();
    else
        StartRoutine(ActivateAfterDelay());
}

Routine ActivateCanvasOnStart::ActivateAfterDelay() {
    co_await Seconds(delay);
    Activate();
}

void ActivateCanvasOnStart::Activate() {
    SceneObject* target = canvasObject.Get();
    // The object may have been destroyed during the delay, so the reference is checked again.
    if (!target) return;
    target->SetActive(true);
    // The object's active flag and the canvas's enabled flag are separate switches, so both are
    // set.
    if (auto* canvas = target->GetComponent<Canvas>()) canvas->SetEnabled(true);
    LogDebug("[ActivateCanvasOnStart] Activated: " + target->Name());
}

void ActivateCanvasOnStart::LogDebug(const std::string& text) const {
    if (debugLogs) Log::Info(text);
}
