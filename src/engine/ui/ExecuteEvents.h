// ExecuteEvents: delivers an event to the handlers of type THandler on an object, or to the first
// object up the parents that has one. Handlers that throw are logged; nothing escapes.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"

namespace eng {

class ExecuteEvents {
public:
    // True when `object` has an enabled handler of type THandler.
    template <class THandler>
    static bool CanHandle(const SceneObject* object) {
        return object && !Handlers<THandler>(object).empty();
    }

    // The object at or above `object` that handles THandler, or null.
    template <class THandler>
    static SceneObject* GetEventHandler(SceneObject* object) {
        for (Transform* t = object ? object->GetTransform() : nullptr; t; t = t->Parent())
            if (CanHandle<THandler>(t->GameObject())) return t->GameObject();
        return nullptr;
    }

    // Calls `call(handler)` on each handler of the object; true when there was one.
    template <class THandler, class Call>
    static bool Execute(SceneObject* object, Call call) {
        if (!object) return false;
        auto handlers = Handlers<THandler>(object);
        for (THandler* handler : handlers)
            InvokeGuarded("A UI event handler", dynamic_cast<Object*>(handler), [&] { call(*handler); });
        return !handlers.empty();
    }

    // Executes on the first handler up the parents; returns the object that handled it, or null.
    template <class THandler, class Call>
    static SceneObject* ExecuteHierarchy(SceneObject* object, Call call) {
        SceneObject* target = GetEventHandler<THandler>(object);
        Execute<THandler>(target, call);
        return target;
    }

private:
    template <class THandler>
    static std::vector<THandler*> Handlers(const SceneObject* object) {
        std::vector<THandler*> found;
        if (!object->ActiveInHierarchy()) return found;
        for (const auto& component : object->Components()) {
            auto* handler = dynamic_cast<THandler*>(component.get());
            auto* behaviour = dynamic_cast<Behaviour*>(component.get());
            if (handler && !component->IsDestroyed() && (!behaviour || behaviour->IsActiveAndEnabled()))
                found.push_back(handler);
        }
        return found;
    }
};

}  // namespace eng
