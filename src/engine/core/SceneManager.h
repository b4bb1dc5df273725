// SceneManager: scene builders registered by name and build index, loading (single or additive,
// at the frame's scene-load point or asynchronously), the kept-alive scene, and object lookups.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace eng {

enum class LoadSceneMode { Single, Additive };

// Progress of an asynchronous scene load; await it in a routine with co_await.
class AsyncOperation {
public:
    float progress = 0;
    bool isDone = false;
    bool failed = false;
};

// A routine awaiting an AsyncOperation goes on once it is done.
inline ConditionAwaiter operator co_await(const std::shared_ptr<AsyncOperation>& operation) {
    return Until([operation] { return !operation || operation->isDone; });
}

using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
public:
    // Registers a builder; the build index is the order of registration. Re-registering a name
    // replaces its builder and keeps its index.
    static int RegisterScene(const std::string& name, SceneBuilder builder);
    static bool HasScene(const std::string& name);
    static int SceneCountInBuildSettings();

    // Loads at the next scene-load point of the frame loop.
    static void LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    // Loads at once (tests and start-up). Returns the scene, or null for an unknown name.
    static Scene* LoadSceneNow(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
    static void UnloadScene(Scene* scene);

    static Scene* GetActiveScene();
    static void SetActiveScene(Scene* scene);
    // Loaded scenes in load order; the kept-alive scene comes last when it holds objects.
    static std::vector<Scene*> LoadedScenes();
    static Scene* KeptAliveScene();
    // The scene that new root objects join: the one being built, else the active one.
    static Scene* SceneForNewObjects();

    // Moves a root object (or the root of the given object) into the kept-alive scene.
    static void KeepAcrossScenes(SceneObject* object);

    // Frame-loop point: runs the loads asked for since the last one.
    static void ProcessPendingLoads();
    static bool HasPendingLoads();
    // Destroys every scene, every object and the registry (tests).
    static void Reset();
};

// Every component of type T in the loaded scenes (kept-alive included), hierarchy order.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    std::vector<T*> found;
    for (Scene* scene : SceneManager::LoadedScenes())
        for (SceneObject* root : std::vector<SceneObject*>(scene->GetRootGameObjects()))
            for (T* component : root->GetComponentsInChildren<T>(includeInactive)) found.push_back(component);
    return found;
}

template <class T>
T* FindObjectOfType(bool includeInactive = false) {
    for (Scene* scene : SceneManager::LoadedScenes())
        for (SceneObject* root : std::vector<SceneObject*>(scene->GetRootGameObjects()))
            if (T* component = root->GetComponentInChildren<T>(includeInactive)) return component;
    return nullptr;
}

// The first active object with the tag, or null.
SceneObject* FindWithTag(const std::string& tag);
// The first active object with the name, or null.
SceneObject* FindObjectByName(const std::string& name, bool includeInactive = false);

}  // namespace eng
