// SceneManager: builder registry, loading and unloading, the kept-alive scene, lookups.
#include "engine/core/SceneManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace eng {
namespace {

// Keeps the scene builders, the loaded scenes and the queue of requested loads in one static
// registry. LoadScene and LoadSceneAsync only queue a request; ProcessPendingLoads carries it out
// through LoadSceneNow, which creates the scene, runs its builder with activation deferred and
// then activates the roots. New objects go to the scene being built, else to the active one, else
// to an untitled scene made on demand. Objects kept across scenes move to a separate scene that a
// Single load leaves in place.
struct RegisteredScene {
    std::string name;
    SceneBuilder builder;
};

// The operation is shared with the caller, who can poll it while the request waits in the queue.
struct PendingLoad {
    std::string name;
    LoadSceneMode mode;
    std::shared_ptr<AsyncOperation> operation;
};

// The unique_ptrs own the scenes, while active and building only point at them and must be changed
// before their scene is deleted. The untitled and kept-alive scenes are not in loaded, so code
// that handles every scene goes through LoadedScenes.
struct SceneRegistry {
    std::vector<RegisteredScene> registered;
    std::vector<std::unique_ptr<Scene>> loaded;
    std::unique_ptr<Scene> keptAlive;
    std::unique_ptr<Scene> untitled;
    Scene* active = nullptr;
    Scene* building = nullptr;
    std::vector<PendingLoad> pending;
};

SceneRegistry& Registry() {
    static SceneRegistry registry;
    return registry;
}

// Made on first use and kept until Reset; its build index of -1 matches no registered scene.
Scene& KeptAlive() {
    auto& registry = Registry();
    if (!registry.keptAlive) {
        registry.keptAlive = std::make_unique<Scene>("KeepAcrossScenes", -1);
        registry.keptAlive->SetLoaded(true);
    }
    return *registry.keptAlive;
}

// The pointer leads into the registered vector and can dangle once another scene is registered.
const RegisteredScene* FindRegistered(const std::string& name) {
    for (const auto& scene : Registry().registered)
        if (scene.name == name) return &scene;
    return nullptr;
}

// A build index is a position in registration order: with two scenes, 0 and 1 are valid, while -1
// and 2 give no name.
std::string NameOfIndex(int buildIndex) {
    const auto& registered = Registry().registered;
    return buildIndex >= 0 && buildIndex < static_cast<int>(registered.size()) ? registered[buildIndex].name
                                                                               : std::string();
}

int IndexOf(const std::string& name) {
    const auto& registered = Registry().registered;
    for (size_t i = 0; i < registered.size(); ++i)
        if (registered[i].name == name) return static_cast<int>(i);
    return -1;
}

void DestroyRoots(Scene& scene) {
    // Walks a copy, so the loop stays valid if destroying a root changes the scene's list.
    for (SceneObject* root : std::vector<SceneObject*>(scene.GetRootGameObjects())) root->DestroyNow();
}

}  // namespace

int SceneManager::RegisterScene(const std::string& name, SceneBuilder builder) {
    auto& registered = Registry().registered;
    int index = IndexOf(name);
    if (index >= 0) {
        // Registering a name again replaces the builder in place, so build indexes already handed
        // out keep their meaning.
        registered[index].builder = std::move(builder);
        return index;
    }
    registered.push_back({name, std::move(builder)});
    return static_cast<int>(registered.size()) - 1;
}

bool SceneManager::HasScene(const std::string& name) { return FindRegistered(name) != nullptr; }

int SceneManager::SceneCountInBuildSettings() { return static_cast<int>(Registry().registered.size()); }

void SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) { LoadSceneAsync(name, mode); }

void SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) { LoadSceneAsync(buildIndex, mode); }

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
    auto operation = std::make_shared<AsyncOperation>();
    if (!HasScene(name)) {
        Log::Error("[SceneManager] No scene named '" + name + "'");
        // An unknown name gives an operation that is already done, so a caller waiting on isDone
        // does not wait forever.
        operation->failed = true;
        operation->isDone = true;
        return operation;
    }
    // Nothing is unloaded here, so an object may request a load without its own scene being torn
    // down during the call.
    Registry().pending.push_back({name, mode, operation});
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    std::string name = NameOfIndex(buildIndex);
    if (name.empty()) {
        Log::Error("[SceneManager] No scene at index " + std::to_string(buildIndex));
        auto operation = std::make_shared<AsyncOperation>();
        operation->failed = operation->isDone = true;
        return operation;
    }
    return LoadSceneAsync(name, mode);
}

Scene* SceneManager::LoadSceneNow(const std::string& name, LoadSceneMode mode) {
    const RegisteredScene* registered = FindRegistered(name);
    if (!registered) {
        Log::Error("[SceneManager] No scene named '" + name + "'");
        return nullptr;
    }
    auto& registry = Registry();
    // Unloading comes before the new scene is added, or the loop would remove that one too.
    // LoadedScenes returns a separate vector, so UnloadScene can erase from the registry
    // meanwhile.
    if (mode == LoadSceneMode::Single) {
        for (Scene* loaded : LoadedScenes())
            if (loaded != &KeptAlive()) UnloadScene(loaded);
    }
    registry.loaded.push_back(std::make_unique<Scene>(name, IndexOf(name)));
    Scene* scene = registry.loaded.back().get();
    scene->SetLoaded(true);
    // An Additive load leaves the active scene as it is, unless there is none.
    if (mode == LoadSceneMode::Single || !registry.active) registry.active = scene;

    // Copied, because a builder that registers scenes may reallocate the list or replace its own
    // entry while running.
    SceneBuilder builder = registered->builder;
    // Saved and restored, so a builder that calls LoadSceneNow gets new objects placed in its own
    // scene again afterwards.
    Scene* previousBuilding = registry.building;
    registry.building = scene;
    World::Get().BeginDeferredActivation();
    InvokeGuarded("Building the scene", nullptr, [&] { builder(*scene); });
    World::Get().EndDeferredActivation();
    registry.building = previousBuilding;
    // The builder may have moved objects to other scenes (kept alive): activate every waiting root.
    if (!World::Get().IsActivationDeferred())
        for (Scene* loaded : LoadedScenes())
            for (SceneObject* root : std::vector<SceneObject*>(loaded->GetRootGameObjects()))
                root->RefreshActivation();
    return scene;
}

void SceneManager::UnloadScene(Scene* scene) {
    if (!scene) return;
    auto& registry = Registry();
    // The roots go first, while the scene they belong to still exists.
    DestroyRoots(*scene);
    scene->SetLoaded(false);
    if (registry.active == scene) registry.active = nullptr;
    // The untitled scene has its own owner outside loaded, so it is released separately. The
    // active scene may then stay null until a load or SceneForNewObjects sets it.
    if (registry.untitled.get() == scene) {
        registry.untitled.reset();
        return;
    }
    // This deletes the scene, so the caller's pointer is invalid from here on. If it was the
    // active one, the earliest loaded scene still left takes over.
    std::erase_if(registry.loaded, [scene](const auto& owned) { return owned.get() == scene; });
    if (!registry.active && !registry.loaded.empty()) registry.active = registry.loaded.front().get();
}

Scene* SceneManager::GetActiveScene() { return Registry().active; }

void SceneManager::SetActiveScene(Scene* scene) { Registry().active = scene; }

// The order is untitled, then loaded scenes from oldest to newest, then kept alive; the lookups
// below search in this order.
std::vector<Scene*> SceneManager::LoadedScenes() {
    auto& registry = Registry();
    std::vector<Scene*> scenes;
    if (registry.untitled) scenes.push_back(registry.untitled.get());
    for (auto& scene : registry.loaded) scenes.push_back(scene.get());
    scenes.push_back(&KeptAlive());
    return scenes;
}

Scene* SceneManager::KeptAliveScene() { return &KeptAlive(); }

Scene* SceneManager::SceneForNewObjects() {
    auto& registry = Registry();
    if (registry.building) return registry.building;
    if (registry.active) return registry.active;
    // Objects made before any scene is loaded (tests, start-up) go to an untitled scene.
    if (!registry.untitled) {
        registry.untitled = std::make_unique<Scene>("Untitled", -1);
        registry.untitled->SetLoaded(true);
    }
    // The untitled scene also becomes active, so a later Additive load leaves it active, while a
    // Single load unloads it.
    registry.active = registry.untitled.get();
    return registry.active;
}

void SceneManager::KeepAcrossScenes(SceneObject* object) {
    if (!object) return;
    // The whole tree moves, so keeping a child keeps its root and everything under it.
    SceneObject* root = object->GetTransform()->Root()->GameObject();
    Scene* from = root->GetScene();
    Scene& keptAlive = KeptAlive();
    if (from == &keptAlive) return;
    // Taken out of the old list before joining the new one; otherwise unloading the old scene
    // would still destroy this root.
    if (from) from->RemoveRoot(root);
    keptAlive.InsertRoot(root);
    root->SetSceneRecursive(&keptAlive);
}

bool SceneManager::HasPendingLoads() { return !Registry().pending.empty(); }

void SceneManager::ProcessPendingLoads() {
    // The queue is taken out first, so loads requested by a builder wait for the next call and do
    // not disturb this loop.
    auto pending = std::move(Registry().pending);
    Registry().pending.clear();
    for (auto& load : pending) {
        load.operation->progress = 0.9f;
        Scene* scene = LoadSceneNow(load.name, load.mode);
        load.operation->failed = scene == nullptr;
        load.operation->progress = 1;
        // Set last, when failed and progress already hold their final values.
        load.operation->isDone = true;
    }
}

// Destroys all roots before the scenes that list them. Registrations are dropped too, so scenes
// must be registered again before they can be loaded.
void SceneManager::Reset() {
    auto& registry = Registry();
    registry.pending.clear();
    for (Scene* scene : LoadedScenes()) DestroyRoots(*scene);
    registry.loaded.clear();
    registry.untitled.reset();
    registry.keptAlive.reset();
    registry.active = nullptr;
    registry.building = nullptr;
    registry.registered.clear();
}

// Returns the first match in scene and root order, leaving out inactive objects. The visitor
// cannot end the walk early, so the check on found keeps later matches from replacing the first.
SceneObject* FindWithTag(const std::string& tag) {
    for (Scene* scene : SceneManager::LoadedScenes())
        for (SceneObject* root : scene->GetRootGameObjects()) {
            SceneObject* found = nullptr;
            root->VisitTree(
                [&](SceneObject* object) {
                    if (!found && object->CompareTag(tag)) found = object;
                },
                false);
            if (found) return found;
        }
    return nullptr;
}

// Searches like FindWithTag, but by exact name and with inactive objects included on request. When
// several objects share the name, the first one visited wins.
SceneObject* FindObjectByName(const std::string& name, bool includeInactive) {
    for (Scene* scene : SceneManager::LoadedScenes())
        for (SceneObject* root : scene->GetRootGameObjects()) {
            SceneObject* found = nullptr;
            root->VisitTree(
                [&](SceneObject* object) {
                    if (!found && object->Name() == name) found = object;
                },
                includeInactive);
            if (found) return found;
        }
    return nullptr;
}

}  // namespace eng
