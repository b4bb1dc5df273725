// SceneObject: creation, components, activation, hierarchy changes, copying and destruction.
#include "engine/core/SceneObject.h"

#include "engine/core/Behaviour.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ThreadCheck.h"
#include "engine/core/World.h"

namespace eng {
namespace {
// Works on a copied list of Refs, because a callback may add or remove components of the parent;
// one destroyed on the way reads null and is skipped.
void NotifyChildrenChanged(SceneObject* parent) {
    std::vector<Ref<Component>> components;
    for (const auto& component : parent->Components()) components.emplace_back(component.get());
    for (auto& component : components)
        if (component) component->NotifyTransformChildrenChanged();
}
}  // namespace

SceneObject::SceneObject(std::string name, std::unique_ptr<Transform> transform) : Object(std::move(name)) {
    // The transform goes in first and so stays at the front of _components, where the copy
    // constructor looks for it. No Awake can run here, since _activeInHierarchy is still false.
    _transform = static_cast<Transform*>(AttachComponent(std::move(transform)));
}

// Name, tag, layer and active flag are copied, but _scene stays null and _activeInHierarchy false
// until the copy is placed and refreshed.
SceneObject::SceneObject(const SceneObject& other, CopyTag)
    : Object(other), _tag(other._tag), _layer(other._layer), _activeSelf(other._activeSelf) {
    for (const auto& component : other._components) AttachComponent(component->CloneComponent());
    _transform = static_cast<Transform*>(_components.front().get());
}

SceneObject::~SceneObject() {
    // Components go before the object; Refs to them read null from here on.
    for (auto it = _components.rbegin(); it != _components.rend(); ++it) it->reset();
}

SceneObject* SceneObject::Create(std::string name, Transform* parent) {
    ENG_ASSERT_MAIN_THREAD("SceneObject::Create");
    return CreateWith<Transform>(std::move(name), parent);
}

// Ownership goes to the World first, then the object is linked, and activation comes last, so
// Awake and OnEnable already find the parent and scene in place.
SceneObject* SceneObject::Register(std::unique_ptr<SceneObject> object, Transform* parent) {
    SceneObject* raw = World::Get().Adopt(std::move(object));
    raw->AttachToHierarchy(parent);
    raw->RefreshActivation();
    return raw;
}

void SceneObject::AttachToHierarchy(Transform* parent) {
    if (parent) {
        parent->LinkChild(_transform, -1);
        SetSceneRecursive(parent->GameObject()->GetScene());
        NotifyChildrenChanged(parent->GameObject());
    } else {
        Scene* scene = SceneManager::SceneForNewObjects();
        SetSceneRecursive(scene);
        scene->InsertRoot(this);
    }
}

Scene* SceneObject::GetScene() const {
    // A child answers with its root's scene, so its own _scene counts only while it has no parent.
    return _transform && _transform->Parent() ? _transform->Root()->GameObject()->_scene : _scene;
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
    Component* raw = component.get();
    raw->_owner = this;
    raw->SetName(Name());
    _components.push_back(std::move(component));
    ForgetComponentTypes();
    // On an inactive object, or while activation is deferred, the component is only stored;
    // ActivateComponents wakes it when the object turns active.
    if (_activeInHierarchy && !World::Get().IsActivationDeferred()) {
        if (auto* behaviour = dynamic_cast<Behaviour*>(raw)) {
            behaviour->RunAwakeIfNeeded();
            // Awake may have deactivated the object, so the flag is read again before enabling.
            if (_activeInHierarchy && behaviour->Enabled()) behaviour->RunEnable();
        }
    }
    return raw;
}

void SceneObject::RemoveComponent(Component* component) {
    // The transform can't be removed: hierarchy, scene and activation code here use it without a
    // null check.
    if (component == _transform) return;
    component->HandleDestroy();
    // Cleared after HandleDestroy, because a lookup made during that call could put this component
    // back in the cache, and the pointer would dangle after the erase.
    ForgetComponentTypes();
    std::erase_if(_components, [component](const auto& owned) { return owned.get() == component; });
}

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActivation();
}

void SceneObject::RefreshActivation() {
    if (World::Get().IsActivationDeferred() || IsDestroyed()) return;
    // The whole subtree takes its new state first, so a parent's OnEnable already sees its
    // children active; then the callbacks run parents first.
    std::vector<Ref<SceneObject>> changed;
    UpdateActiveFlags(changed);
    for (auto& object : changed) {
        // An earlier callback may have destroyed this object or switched it again, so the Ref is
        // tested and the flag read now, not when the list was made.
        if (!object) continue;
        if (object->_activeInHierarchy)
            object->ActivateComponents();
        else
            object->DeactivateComponents();
    }
}

void SceneObject::UpdateActiveFlags(std::vector<Ref<SceneObject>>& changed) {
    Transform* parent = _transform->Parent();
    bool parentActive = !parent || parent->GameObject()->ActiveInHierarchy();
    bool nowActive = _activeSelf && parentActive;
    // An unchanged object ends the descent, as nothing below it can change either. If a parent
    // turns off above a child whose own flag is already false, that child and its subtree get no
    // callbacks.
    if (nowActive == _activeInHierarchy) return;
    // Set before the recursion, because each child reads this flag through its parent.
    _activeInHierarchy = nowActive;
    changed.emplace_back(this);
    for (Transform* child : _transform->Children()) child->GameObject()->UpdateActiveFlags(changed);
}

void SceneObject::ActivateComponents() {
    // Collected up front because Awake or OnEnable may add or remove components, which would
    // invalidate iteration over _components.
    std::vector<Ref<Behaviour>> behaviours;
    for (const auto& component : _components)
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) behaviours.emplace_back(behaviour);
    for (auto& ref : behaviours) {
        if (!ref || !_activeInHierarchy) continue;
        ref->RunAwakeIfNeeded();
        // Awake can destroy this behaviour, deactivate the object or disable the behaviour; in
        // each case OnEnable is skipped.
        if (ref && _activeInHierarchy && ref->Enabled()) ref->RunEnable();
    }
}

void SceneObject::DeactivateComponents() {
    std::vector<Ref<Behaviour>> behaviours;
    for (const auto& component : _components)
        if (auto* behaviour = dynamic_cast<Behaviour*>(component.get())) behaviours.emplace_back(behaviour);
    for (auto& ref : behaviours) {
        if (!ref) continue;
        ref->RunDisable();
        // Routines stop after the disable callback, so those it starts end too. The Ref is tested
        // again because the callback may destroy the behaviour.
        if (ref) ref->StopAllRoutines();
    }
}

void SceneObject::SetSceneRecursive(Scene* scene) {
    _scene = scene;
    for (Transform* child : _transform->Children()) child->GameObject()->SetSceneRecursive(scene);
}

void SceneObject::Reparent(SceneObject* newParent, bool worldPositionStays) {
    // World values and scene are read before unlinking, since both depend on the chain of parents.
    Vector3 worldPosition = _transform->Position();
    Quaternion worldRotation = _transform->Rotation();
    Vector3 worldScale = _transform->LossyScale();
    Scene* currentScene = GetScene();

    Transform* oldParent = _transform->Parent();
    if (oldParent)
        oldParent->UnlinkChild(_transform);
    else if (currentScene)
        currentScene->RemoveRoot(this);

    if (newParent) {
        newParent->_transform->LinkChild(_transform, -1);
        SetSceneRecursive(newParent->GetScene());
    } else {
        // An object that becomes a root stays in the scene its old root belonged to.
        SetSceneRecursive(currentScene);
        if (currentScene) currentScene->InsertRoot(this);
    }

    if (worldPositionStays) {
        _transform->SetPosition(worldPosition);
        _transform->SetRotation(worldRotation);
        Vector3 parentScale = newParent ? newParent->_transform->LossyScale() : Vector3{1, 1, 1};
        // Local scale is world scale over the new parent's: 6 under a parent of 2 gives 3. On an
        // axis where the parent's scale is 0, the world value is kept to avoid dividing by zero.
        auto divide = [](float a, float b) { return b == 0 ? a : a / b; };
        _transform->SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                                   divide(worldScale.z, parentScale.z)});
    } else {
        _transform->OnPlacementChanged();
    }

    // Callbacks wait until links, scene and placement are final. The refresh then applies the new
    // parent's state, so an active object moved under an inactive one is disabled.
    if (oldParent) NotifyChildrenChanged(oldParent->GameObject());
    if (newParent) NotifyChildrenChanged(newParent);
    RefreshActivation();
}

SceneObject* SceneObject::CloneTree() const {
    // Copies this object, then its children recursively. Only links inside the tree are made;
    // Instantiate does the placing and activation.
    auto copy = std::unique_ptr<SceneObject>(new SceneObject(*this, CopyTag{}));
    SceneObject* raw = World::Get().Adopt(std::move(copy));
    for (Transform* child : _transform->Children()) {
        SceneObject* childCopy = child->GameObject()->CloneTree();
        raw->_transform->LinkChild(childCopy->_transform, -1);
    }
    return raw;
}

void SceneObject::DestroyNow() {
    if (IsDestroyed()) return;
    // Iterates over a copy, because each child unlinks itself from this list as it goes.
    for (Transform* child : std::vector<Transform*>(_transform->Children()))
        child->GameObject()->DestroyNow();
    // In reverse order of attachment, so the transform, attached first, is handled last.
    for (auto it = _components.rbegin(); it != _components.rend(); ++it) (*it)->HandleDestroy();

    Transform* parent = _transform->Parent();
    if (parent) {
        parent->UnlinkChild(_transform);
        NotifyChildrenChanged(parent->GameObject());
    } else if (_scene) {
        _scene->RemoveRoot(this);
    }
    MarkDestroyed();
    World::Get().Delete(this);  // deletes this object: nothing may follow
}

SceneObject* Instantiate(const SceneObject& original, Transform* parent, bool worldPositionStays) {
    SceneObject* copy = nullptr;
    {
        // Refs are remapped only once the whole tree is copied, since one may point to an object
        // copied later. The context ends before any attach or activation callback runs.
        CloneContext context;
        copy = original.CloneTree();
        context.RemapRefs();
    }
    Transform* copyTransform = copy->GetTransform();
    copy->AttachToHierarchy(parent);
    // Set after linking, as a world pose depends on the parent, and before activation, so Awake
    // sees the final pose. Scale is not adjusted.
    if (worldPositionStays) {
        copyTransform->SetPosition(original.GetTransform()->Position());
        copyTransform->SetRotation(original.GetTransform()->Rotation());
    }
    copy->RefreshActivation();
    return copy;
}

void Destroy(Object* object) {
    // Only queues the object, which stays usable until the World works through its queue.
    if (object && !object->IsDestroyed()) World::Get().QueueDestroy(object);
}

void DestroyImmediate(Object* object) {
    if (!object || object->IsDestroyed()) return;
    if (auto* sceneObject = dynamic_cast<SceneObject*>(object)) {
        sceneObject->DestroyNow();
    } else if (auto* component = dynamic_cast<Component*>(object)) {
        // Goes through RemoveComponent, so passing a Transform does nothing.
        if (auto* owner = component->GameObject()) owner->RemoveComponent(component);
    }
}

}  // namespace eng
