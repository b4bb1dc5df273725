// RemoteFixture: set-up and tear-down of data folders, preferences and engine for the remote tests.
#include "RemoteFixture.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneManager.h"

RemoteFixture::RemoteFixture() {
    singletons.UseMemoryPrefs();
    singletons.UseFolders(persistent.Path(), readOnly.Path());
    eng::Log::SetStderrEnabled(false);
}

RemoteFixture::~RemoteFixture() {
    eng::Engine::Reset();
    eng::Log::SetStderrEnabled(true);
}

void RemoteFixture::RegisterEmptyScene(const std::string& name) {
    eng::SceneManager::RegisterScene(name, [](eng::Scene&) {});
}

std::string RemoteFixture::ActiveSceneName() {
    eng::Scene* scene = eng::SceneManager::GetActiveScene();
    return scene ? scene->Name() : "";
}
