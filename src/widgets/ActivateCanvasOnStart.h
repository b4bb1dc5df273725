// ActivateCanvasOnStart: switches a UI canvas on when the scene starts, optionally after a delay in
// game time.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

class ActivateCanvasOnStart : public eng::Behaviour {
public:
    // Without one, the object of the first canvas among the children (inactive ones included).
    eng::Ref<eng::SceneObject> canvasObject;
    float delay = 0;
    bool debugLogs = true;

    void Start() override;

private:
    eng::Routine ActivateAfterDelay();
    void Activate();
    void LogDebug(const std::string& text) const;
};
