// Transform: local and world placement, hierarchy links and sibling order.
#include "engine/core/Transform.h"

#include <algorithm>

#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace eng {

// Stores local position, rotation and scale, and derives world placement through the parent chain.
// Matrices are cached and built on demand: a cached one is reused only while the newest change
// stamp on the chain up to the root equals the stamp it was built with, so moving a parent need
// not visit its children. A copy takes the local placement but not the parent or children.
Transform::Transform(const Transform& other)
    : Component(other),
      _localPosition(other._localPosition),
      _localRotation(other._localRotation),
      _localScale(other._localScale) {
    MarkChanged();
}

void Transform::SetLocalPosition(Vector3 value) {
    _localPosition = value;
    MarkChanged();
    OnPlacementChanged();
}

void Transform::SetLocalRotation(Quaternion value) {
    _localRotation = value;
    MarkChanged();
    OnPlacementChanged();
}

void Transform::SetLocalScale(Vector3 value) {
    _localScale = value;
    MarkChanged();
    OnPlacementChanged();
}

// Returns the largest stamp from this node to the root: 5 here, 9 on the parent and 3 on the root
// give 9. The caches rely on a later change getting a larger stamp than those before it.
uint64_t Transform::ChainStamp() const {
    uint64_t stamp = _changeStamp;
    for (const Transform* t = _parent; t; t = t->_parent) stamp = std::max(stamp, t->_changeStamp);
    return stamp;
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    uint64_t stamp = ChainStamp();
    if (stamp != _worldStamp) {
        Matrix4x4 local = Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
        // The order matters, as matrix products do not commute. The recursive call also refreshes
        // the parent's cache.
        _world = _parent ? _parent->LocalToWorldMatrix() * local : local;
        _worldStamp = stamp;
    }
    return _world;
}

Matrix4x4 Transform::WorldToLocalMatrix() const {
    uint64_t stamp = ChainStamp();
    // The inverse has its own stamp, so it is computed only when asked for, even if the world
    // matrix is already current.
    if (stamp != _inverseStamp) {
        _inverse = LocalToWorldMatrix().Inverse();
        _inverseStamp = stamp;
    }
    return _inverse;
}

Vector3 Transform::Position() const {
    // The local position is a point in the parent's space, so this node's own rotation and scale
    // play no part.
    return _parent ? _parent->TransformPoint(_localPosition) : _localPosition;
}

void Transform::SetPosition(Vector3 world) {
    SetLocalPosition(_parent ? _parent->InverseTransformPoint(world) : world);
}

Quaternion Transform::Rotation() const {
    return _parent ? _parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(Quaternion world) {
    // Solves world = parent * local for local, so the parent's inverse must stand on the left.
    SetLocalRotation(_parent ? Quaternion::Inverse(_parent->Rotation()) * world : world);
}

// Combines scales only and ignores rotations, so it cannot express the skew that a rotated child
// gets under an unevenly scaled parent.
Vector3 Transform::LossyScale() const {
    return _parent ? Vector3::Scale(_parent->LossyScale(), _localScale) : _localScale;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    // Attaching a node to itself or a descendant would close a cycle, and the loops that climb
    // _parent until null would never end.
    if (parent == _parent || parent == this || (parent && parent->IsChildOf(this))) return;
    GameObject()->Reparent(parent ? parent->GameObject() : nullptr, worldPositionStays);
}

Transform* Transform::Root() const {
    const Transform* t = this;
    while (t->_parent) t = t->_parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::Find(const std::string& path) const {
    const Transform* current = this;
    size_t start = 0;
    // The <= lets an empty last segment be looked up: for "a/" start reaches 2, the path's size,
    // and a child with an empty name is sought under "a". A segment without a match makes current
    // null and ends the walk.
    while (current && start <= path.size()) {
        size_t slash = path.find('/', start);
        std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        const Transform* next = nullptr;
        for (Transform* child : current->_children)
            if (child->GameObject()->Name() == part) {
                next = child;
                break;
            }
        current = next;
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const {
    if (_parent) {
        auto& siblings = _parent->_children;
        return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
    }
    Scene* scene = GameObject()->GetScene();
    return scene ? scene->RootIndex(GameObject()) : 0;
}

void Transform::SetSiblingIndex(int index) {
    MarkChanged();
    if (_parent) {
        auto& siblings = _parent->_children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), this));
        // Clamped after the erase, so index counts places among the remaining siblings: moving A
        // to 1 in A, B, C gives B, A, C.
        index = std::clamp(index, 0, static_cast<int>(siblings.size()));
        siblings.insert(siblings.begin() + index, this);
        _parent->OnPlacementChanged();
        for (auto& component : _parent->GameObject()->Components())
            component->NotifyTransformChildrenChanged();
    } else if (Scene* scene = GameObject()->GetScene()) {
        scene->RemoveRoot(GameObject());
        scene->InsertRoot(GameObject(), index);
    }
}

void Transform::SetAsLastSibling() {
    // ChildCount still includes this node, so with three children the index is 3 and
    // SetSiblingIndex clamps it to 2, the end.
    SetSiblingIndex(_parent ? _parent->ChildCount()
                            : static_cast<int>(GameObject()->GetScene()->GetRootGameObjects().size()));
}

// Does not remove the child from a former parent's list, so it must be unlinked first. An index
// out of range appends.
void Transform::LinkChild(Transform* child, int index) {
    child->_parent = this;
    child->MarkChanged();
    if (index < 0 || index > ChildCount()) index = ChildCount();
    _children.insert(_children.begin() + index, child);
}

void Transform::UnlinkChild(Transform* child) {
    std::erase(_children, child);
    child->_parent = nullptr;
    // The world placement now depends on a different chain, so the child is marked to keep its
    // cached matrices from being reused.
    child->MarkChanged();
}

}  // namespace eng
