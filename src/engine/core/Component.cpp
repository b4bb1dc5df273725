// Component: owner access and destruction.
#include "engine/core/Component.h"

#include "engine/core/SceneObject.h"

namespace eng {

// Answers owner questions for a component and tolerates having no owner. A copy takes over the
// cloner but not the owner, so it stays unattached until one is set.
Component::Component(const Component& other) : Object(other), _cloner(other._cloner) {}

Transform* Component::GetTransform() const { return _owner ? _owner->GetTransform() : nullptr; }

const std::string& Component::Tag() const {
    // Static because the method returns a reference, which must outlive the call.
    static const std::string none;
    return _owner ? _owner->Tag() : none;
}

bool Component::CompareTag(const std::string& tag) const { return _owner && _owner->CompareTag(tag); }

void Component::HandleDestroy() { MarkDestroyed(); }

bool Component::IsActiveAndEnabledInScene() const {
    return !IsDestroyed() && _owner && _owner->ActiveInHierarchy();
}

}  // namespace eng
