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

    Vector3 localPosition() const { return _localPosition; }
    void set_localPosition(Vector3 value);
    Quaternion localRotation() const { return _localRotation; }
    void set_localRotation(Quaternion value);
    Vector3 localScale() const { return _localScale; }
    void set_localScale(Vector3 value);
    Vector3 localEulerAngles() const { return _localRotation.EulerAngles(); }
    void set_localEulerAngles(Vector3 degrees) { set_localRotation(Quaternion::Euler(degrees)); }

    Vector3 position() const;
    void set_position(Vector3 world);
    Quaternion rotation() const;
    void set_rotation(Quaternion world);
    Vector3 lossyScale() const;

    Matrix4x4 localToWorldMatrix() const;
    Matrix4x4 worldToLocalMatrix() const;
    Vector3 TransformPoint(Vector3 local) const { return localToWorldMatrix().MultiplyPoint3x4(local); }
    Vector3 InverseTransformPoint(Vector3 world) const {
        return worldToLocalMatrix().MultiplyPoint3x4(world);
    }

    Transform* parent() const { return _parent; }
    // Moves this transform under `parent` (null: a root of its scene), keeping its world placement
    // when asked, at the end of the new parent's children.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    Transform* root() const;
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const { return _children.at(index); }
    const std::vector<Transform*>& children() const { return _children; }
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
