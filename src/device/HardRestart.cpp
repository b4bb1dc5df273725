// HardRestart: the restart routine.
#include "device/HardRestart.h"

#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "platform/prefs/Prefs.h"

void HardRestart::RestartNow() {
    if (_restarting) return;
    _restarting = true;
    StartRoutine(RestartRoutine());
}

eng::Routine HardRestart::RestartRoutine() {
    if (resetTimeScale) eng::Time::timeScale = 1;
    if (delaySeconds > 0) co_await eng::RealSeconds(delaySeconds);
    if (wipePrefs) {
        plat::Prefs::Instance().DeleteAll();
        plat::Prefs::Instance().Save();
    }
    eng::SceneObject* ownRoot = GameObject()->GetTransform()->Root()->GameObject();
    bool ownRootKept = ownRoot->GetScene() == eng::SceneManager::KeptAliveScene();
    // The root holding this routine goes last, once the reload is asked, so that the routine gets there.
    if (clearPersistentObjects) DestroyKeptObjectsExcept(ownRoot);
    // Assets are reference-counted: letting the destroyed objects go at the end of this frame frees
    // whatever only they used.
    if (purgeAssets) co_await eng::NextFrame();
    LoadStartupScene();
    if (clearPersistentObjects && ownRootKept) eng::Destroy(ownRoot);
}

void HardRestart::DestroyKeptObjectsExcept(const eng::SceneObject* spared) {
    eng::Scene* kept = eng::SceneManager::KeptAliveScene();
    if (!kept) return;
    for (eng::SceneObject* root : std::vector<eng::SceneObject*>(kept->GetRootGameObjects()))
        if (root != spared) eng::Destroy(root);
}

void HardRestart::LoadStartupScene() {
    if (startupSceneName.empty())
        eng::SceneManager::LoadScene(0, eng::LoadSceneMode::Single);
    else
        eng::SceneManager::LoadScene(startupSceneName, eng::LoadSceneMode::Single);
}
