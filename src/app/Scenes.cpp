// Scenes: the app's scene registry.
#include "app/Scenes.h"

#include "engine/core/SceneManager.h"

void RegisterScenes() {
    // The developer gallery stays available with --scene UiGallery.
    eng::SceneManager::RegisterScene("UiGallery", [](eng::Scene&) { eng::SceneObject::Create("Gallery"); });
}

std::string StartSceneName() { return "UiGallery"; }
