// SceneObject: a named node of a scene with a tag, a layer, an active flag, one Transform (or a
// RectTransform for UI) and its components. Objects are created, copied and destroyed through the
// static functions here; the engine owns them.
#pragma once

#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace eng {

class Scene;

class SceneObject : public Object {
public:
    // A new active object under `parent` (null: a root of the scene being built, else of the active scene).
    static SceneObject* Create(std::string name, Transform* parent = nullptr);
    // The same with a transform of another kind (a RectTransform for UI objects).
    template <class TTransform>
    static SceneObject* CreateWith(std::string name, Transform* parent = nullptr);

    ~SceneObject() override;

    Transform* GetTransform() const { return _transform; }
    const std::string& Tag() const { return _tag; }
    void SetTag(std::string tag) { _tag = std::move(tag); }
    bool CompareTag(const std::string& tag) const { return _tag == tag; }
    int Layer() const { return _layer; }
    void SetLayer(int layer) { _layer = layer; }
    Scene* GetScene() const;

    bool ActiveSelf() const { return _activeSelf; }
    bool ActiveInHierarchy() const { return _activeInHierarchy; }
    void SetActive(bool active);

    template <class T, class... Args>
    T* AddComponent(Args&&... args);
    template <class T>
    T* GetComponent() const;
    template <class T>
    std::vector<T*> GetComponents() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }
    // Calls visit(T*, Component*) for each component that is a T and not destroyed, in order.
    template <class T, class Visitor>
    void ForEachComponent(Visitor&& visit) const;

    // Visits this object and its descendants depth-first, parents before children.
    template <class Visitor>
    void VisitTree(Visitor&& visit, bool includeInactive = true) const;

    // Engine internals.
    SceneObject(std::string name, std::unique_ptr<Transform> transform);
    SceneObject(const SceneObject&) = delete;
    Component* AttachComponent(std::unique_ptr<Component> component);
    void RemoveComponent(Component* component);
    void DestroyNow();
    void SetSceneRecursive(Scene* scene);
    void Reparent(SceneObject* newParent, bool worldPositionStays);
    // Re-evaluates activeInHierarchy here and below, running enable/disable transitions.
    void RefreshActivation();
    // Copies this tree into the world, outside any scene and inactive until placed.
    SceneObject* CloneTree() const;
    // Links a new or copied root under `parent` (null: a root of the scene for new objects).
    void AttachToHierarchy(Transform* parent);

private:
    struct CopyTag {};
    SceneObject(const SceneObject& other, CopyTag);
    static SceneObject* Register(std::unique_ptr<SceneObject> object, Transform* parent);
    void UpdateActiveFlags(std::vector<Ref<SceneObject>>& changed);
    void ActivateComponents();
    void DeactivateComponents();
    // The components that are a T, each with its T* as void* (cached per type: a lookup by
    // interface type is a dynamic_cast per component, too slow for per-frame UI passes).
    struct TypedComponent {
        Component* component;
        void* typed;
    };
    template <class T>
    const std::vector<TypedComponent>& ComponentsOfType() const;
    void ForgetComponentTypes() { _componentsByType.clear(); }

    std::string _tag = "Untagged";
    int _layer = 0;
    bool _activeSelf = true;
    bool _activeInHierarchy = false;
    Scene* _scene = nullptr;
    Transform* _transform = nullptr;
    std::vector<std::unique_ptr<Component>> _components;
    // Keyed by the address of TypeKey<T>::key: unique per type, cheaper to compare than type_info.
    template <class T>
    struct TypeKey {
        static inline const char key = 0;
    };
    mutable std::vector<std::pair<const void*, std::vector<TypedComponent>>> _componentsByType;
};

// Copies an object tree with all its components; Refs and scene-wired listeners that pointed
// inside the copied tree point at the copy. The copy goes under `parent` (null: the active scene).
SceneObject* Instantiate(const SceneObject& original, Transform* parent = nullptr,
                         bool worldPositionStays = false);
template <class T>
T* Instantiate(const T& component, Transform* parent = nullptr, bool worldPositionStays = false);

// Destroys at the end of the frame (OnDisable, then OnDestroy, children first).
void Destroy(Object* object);
// Destroys at once.
void DestroyImmediate(Object* object);

// --- templates --------------------------------------------------------------------------------

template <class TTransform>
SceneObject* SceneObject::CreateWith(std::string name, Transform* parent) {
    static_assert(std::is_base_of_v<Transform, TTransform>);
    auto transform = std::make_unique<TTransform>();
    transform->template UseClonerOf<TTransform>();
    return Register(std::make_unique<SceneObject>(std::move(name), std::move(transform)), parent);
}

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    static_assert(std::is_copy_constructible_v<T>, "components must be copyable for Instantiate");
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    component->template UseClonerOf<T>();
    return static_cast<T*>(AttachComponent(std::move(component)));
}

template <class T>
const std::vector<SceneObject::TypedComponent>& SceneObject::ComponentsOfType() const {
    const void* key = &TypeKey<T>::key;
    for (const auto& [cachedKey, found] : _componentsByType)
        if (cachedKey == key) return found;
    std::vector<TypedComponent> found;
    for (const auto& component : _components)
        if (auto* typed = dynamic_cast<T*>(component.get()))
            found.push_back({component.get(), static_cast<void*>(typed)});
    _componentsByType.emplace_back(key, std::move(found));
    return _componentsByType.back().second;
}

template <class T>
T* SceneObject::GetComponent() const {
    for (const auto& found : ComponentsOfType<T>())
        if (!found.component->IsDestroyed()) return static_cast<T*>(found.typed);
    return nullptr;
}

template <class T, class Visitor>
void SceneObject::ForEachComponent(Visitor&& visit) const {
    // Copied: a visit may add or remove components.
    auto found = ComponentsOfType<T>();
    for (const auto& entry : found)
        if (!entry.component->IsDestroyed()) visit(static_cast<T*>(entry.typed), entry.component);
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
    std::vector<T*> typed;
    for (const auto& found : ComponentsOfType<T>())
        if (!found.component->IsDestroyed()) typed.push_back(static_cast<T*>(found.typed));
    return typed;
}

template <class Visitor>
void SceneObject::VisitTree(Visitor&& visit, bool includeInactive) const {
    if (!includeInactive && !_activeInHierarchy) return;
    visit(const_cast<SceneObject*>(this));
    for (Transform* child : std::vector<Transform*>(_transform->Children()))
        child->GameObject()->VisitTree(visit, includeInactive);
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
    T* found = nullptr;
    VisitTree(
        [&](SceneObject* object) {
            if (!found) found = object->GetComponent<T>();
        },
        includeInactive);
    return found;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> found;
    VisitTree(
        [&](SceneObject* object) {
            for (T* component : object->GetComponents<T>()) found.push_back(component);
        },
        includeInactive);
    return found;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
    for (const Transform* t = _transform; t; t = t->Parent()) {
        SceneObject* object = t->GameObject();
        if (!includeInactive && !object->ActiveInHierarchy()) continue;
        if (T* found = object->GetComponent<T>()) return found;
    }
    return nullptr;
}

template <class T>
T* Instantiate(const T& component, Transform* parent, bool worldPositionStays) {
    const SceneObject* original = component.GameObject();
    const auto& originals = original->Components();
    size_t index = 0;
    while (index < originals.size() && originals[index].get() != &component) ++index;
    SceneObject* copy = Instantiate(*original, parent, worldPositionStays);
    return copy && index < copy->Components().size() ? dynamic_cast<T*>(copy->Components()[index].get())
                                                     : nullptr;
}

template <class T>
T* Component::GetComponent() const {
    return _owner ? _owner->GetComponent<T>() : nullptr;
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return _owner ? _owner->GetComponentInChildren<T>(includeInactive) : nullptr;
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
    return _owner ? _owner->GetComponentInParent<T>(includeInactive) : nullptr;
}

}  // namespace eng
