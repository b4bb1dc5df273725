// KeptInstance<T>: the one live instance of a service component that lives across scenes. The first
// T to wake claims it and moves to the kept-alive scene; a later copy destroys its own object.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"

namespace eng {

template <class T>
class KeptInstance {
public:
    static T* Get() { return Slot().Get(); }
    // From the candidate's Awake: true when it is (now) the live instance; otherwise its object is
    // destroyed and it must do nothing more.
    static bool Claim(T* candidate) {
        if (Get() && Get() != candidate) {
            Destroy(candidate->GameObject());
            return false;
        }
        Slot() = candidate;
        SceneManager::KeepAcrossScenes(candidate->GameObject());
        return true;
    }
    // From OnDestroy: the slot is freed when `leaving` held it.
    static void Release(const T* leaving) {
        if (Get() == leaving) Slot() = nullptr;
    }

private:
    static Ref<T>& Slot() {
        static Ref<T> slot;
        return slot;
    }
};

}  // namespace eng
