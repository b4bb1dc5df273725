// Scenes: the app's scene registry.
#include "app/Scenes.h"

#include "app/UiGalleryScene.h"
#include "engine/core/SceneManager.h"

void RegisterScenes() {
    // The developer gallery stays available with --scene UiGallery.
    eng::SceneManager::RegisterScene("UiGallery", BuildUiGalleryScene);
}

std::string StartSceneName() { return "UiGallery"; }
