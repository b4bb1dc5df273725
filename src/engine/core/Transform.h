// Transform: position, rotation and scale of a scene object relative to its parent, and the
// parent/children hierarchy with sibling order.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace eng {

class Transform : public Component {
public:
    Transform() { MarkChanged(); }
    // A copy keeps the local placement only; Instantiate links parents and children.
    Transform(const Transform& other);
    ~Transform() override = default;

    Vector3 LocalPosition() const { return _localPosition; }
    void SetLocalPosition(Vector3 value);
    Quaternion LocalRotation() const { return _localRotation; }
    void SetLocalRotation(Quaternion value);
    Vector3 LocalScale() const { return _localScale; }
    void SetLocalScale(Vector3 value);
    Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }

    Vector3 Position() const;
    void SetPosition(Vector3 world);
    Quaternion Rotation() const;
    void SetRotation(Quaternion world);
    Vector3 LossyScale() const;

    Matrix4x4 LocalToWorldMatrix() const;
    Matrix4x4 WorldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 local) const { return LocalToWorldMatrix().MultiplyPoint3x4(local); }
    Vector3 InverseTransformPoint(Vector3 world) const {
        return WorldToLocalMatrix().MultiplyPoint3x4(world);
    }

    Transform* Parent() const { return _parent; }
    // Moves this transform under `parent` (null: a root of its scene), keeping its world placement
    // when asked, at the end of the new parent's children.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* Root() const;
    int ChildCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(index); }
    const std::vector<Transform*>& Children() const { return _children; }
    bool IsChildOf(const Transform* ancestor) const;
    // A direct child by name, or a path of names separated by '/'.
    Transform* Find(const std::string& path) const;

    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

    // Moves on every change of any transform's placement, parent or sibling order (redraw checks).
    static uint64_t LastChangeStamp() { return _lastStamp; }

protected:
    // Called when the placement changes (a RectTransform recomputes its rectangle).
    virtual void OnPlacementChanged() {}

private:
    friend class SceneObject;
    void LinkChild(Transform* child, int index);
    void UnlinkChild(Transform* child);
    // World matrices are cached; a stamp from one global counter marks every local change or
    // re-parenting, and a cache is valid while no transform up the chain has a newer stamp.
    void MarkChanged() { _changeStamp = ++_lastStamp; }
    uint64_t ChainStamp() const;

    Vector3 _localPosition{0, 0, 0};
    Quaternion _localRotation = Quaternion::identity;
    Vector3 _localScale{1, 1, 1};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    uint64_t _changeStamp = 0;
    mutable uint64_t _worldStamp = 0;
    mutable uint64_t _inverseStamp = 0;
    mutable Matrix4x4 _world;
    mutable Matrix4x4 _inverse;
    static inline uint64_t _lastStamp = 0;
};

}  // namespace eng
