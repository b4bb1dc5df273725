// Scenes: the app's scene registry — the start-up chain, the main scene and the developer gallery.
#include "app/Scenes.h"

#include "app/mainscene/MainScene.h"
#include "app/StartupScenes.h"
#include "app/UiGalleryScene.h"
#include "engine/core/SceneManager.h"

void RegisterScenes() {
    eng::SceneManager::RegisterScene(scenes::BOOT, BuildBootScene);
    eng::SceneManager::RegisterScene(scenes::TRANSLATIONS, BuildTranslationsScene);
    eng::SceneManager::RegisterScene(scenes::CONTENT_SYNC, BuildContentSyncScene);
    eng::SceneManager::RegisterScene(scenes::MAIN, BuildMainScene);
    // The developer gallery stays available with --scene UiGallery.
    eng::SceneManager::RegisterScene("UiGallery", BuildUiGalleryScene);
}

std::string StartSceneName() { return scenes::BOOT; }
