// Component: something attached to a scene object. Every component type is copyable, so that
// Instantiate can deep-copy object trees.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Object.h"

namespace eng {

class SceneObject;
class Transform;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& other);
    ~Component() override = default;

    SceneObject* GameObject() const { return _owner; }
    Transform* GetTransform() const;
    const std::string& Tag() const;
    bool CompareTag(const std::string& tag) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent(bool includeInactive = false) const;

    // Copies this component for an object copy; set by AddComponent<T> for the concrete type.
    std::unique_ptr<Component> CloneComponent() const { return _cloner(*this); }
    // Records how to copy this component as its concrete type T.
    template <class T>
    void UseClonerOf() {
        _cloner = [](const Component& source) -> std::unique_ptr<Component> {
            return std::make_unique<T>(static_cast<const T&>(source));
        };
    }

    // True while the component takes part in its scene: not destroyed, on an active object, and
    // for behaviours also enabled.
    virtual bool IsActiveAndEnabledInScene() const;

    // Hierarchy notifications, forwarded to behaviours; plain components ignore them.
    virtual void NotifyTransformChildrenChanged() {}
    virtual void NotifyRectTransformDimensionsChange() {}

protected:
    friend class SceneObject;
    // Called by the owner when the component is destroyed; behaviours run OnDisable/OnDestroy.
    virtual void HandleDestroy();

private:
    SceneObject* _owner = nullptr;
    std::function<std::unique_ptr<Component>(const Component&)> _cloner;
};

}  // namespace eng
