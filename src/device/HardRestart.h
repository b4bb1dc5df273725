// HardRestart: reloads the start scene after clearing the objects kept across scenes, optionally wiping
// every preference.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"

class HardRestart : public eng::Behaviour {
public:
    // Empty: the first scene of the build.
    std::string startupSceneName;
    bool resetTimeScale = true;
    bool clearPersistentObjects = true;
    bool wipePrefs = false;
    bool purgeAssets = true;
    float delaySeconds = 0;

    // Restarts unless a restart is under way.
    void RestartNow();
    bool IsRestarting() const { return _restarting; }

private:
    eng::Routine RestartRoutine();
    // Destroys every root object kept across scenes except `spared`.
    static void DestroyKeptObjectsExcept(const eng::SceneObject* spared);
    void LoadStartupScene();

    bool _restarting = false;
};
