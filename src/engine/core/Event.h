// Events: Event<Args...> is a synchronous multicast of listeners added by code; SceneEvent<Args...>
// also holds persistent listeners wired by a scene (a target Ref plus a call) that survive
// RemoveAllListeners and are copied, with their targets remapped, when an object tree is copied.
// A listener added for an engine object (a member function of it, or a callable it owns) is dropped
// when that object is destroyed: nobody has to remove it by hand.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace eng {

using ListenerId = uint64_t;

namespace detail {
// Runs one listener; whatever it throws is logged and the dispatch goes on.
void CallListenerGuarded(const std::function<void()>& call);

template <class T>
std::shared_ptr<ObjectHandle> LifeOf(T* target) {
    if constexpr (std::is_base_of_v<Object, T>)
        return target ? static_cast<const Object*>(target)->Handle() : nullptr;
    else
        return nullptr;
}
}  // namespace detail

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // Listeners added by code belong to the instance: a copy starts without them.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }
    virtual ~Event() = default;

    ListenerId AddListener(Listener listener) { return Add(std::move(listener), nullptr, {}, nullptr); }
    // `call` is a member function of `target` (removable by the same pair) or a callable that
    // `target` owns. Either way the listener ends with `target` when that is an engine object.
    template <class T, class Call>
    ListenerId AddListener(T* target, Call call) {
        if constexpr (std::is_member_function_pointer_v<Call>)
            return Add([target, call](Args... args) { (target->*call)(args...); }, target, MethodKey(call),
                       detail::LifeOf(target));
        else
            return Add(Listener(std::move(call)), target, {}, detail::LifeOf(target));
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(_listeners, [id](const auto& entry) { return entry->id == id && entry->Remove(); });
    }
    template <class T, class Method>
    void RemoveListener(T* target, Method method) {
        std::string key = MethodKey(method);
        std::erase_if(_listeners, [&](const auto& entry) {
            return entry->target == target && entry->method == key && entry->Remove();
        });
    }
    void RemoveAllListeners() {
        for (auto& entry : _listeners) entry->Remove();
        _listeners.clear();
    }
    // Listeners added by code whose target is still alive.
    size_t ListenerCount() const {
        size_t count = 0;
        for (const auto& entry : _listeners) count += entry->IsLive() ? 1 : 0;
        return count;
    }

    // Calls the scene-wired listeners, then those added by code, in subscription order; one that
    // throws is logged and the rest still run. Listeners removed during the call, or whose target
    // is destroyed meanwhile, are not called; listeners added during it wait for the next.
    void Invoke(Args... args) const {
        CallPersistent(args...);
        std::erase_if(_listeners, [](const auto& entry) { return !entry->IsLive(); });
        auto snapshot = _listeners;
        for (const auto& entry : snapshot) {
            if (!entry->IsLive()) continue;
            detail::CallListenerGuarded([&] { entry->listener(args...); });
        }
    }

protected:
    virtual void CallPersistent(Args... /*args*/) const {}

private:
    struct Entry {
        ListenerId id;
        Listener listener;
        const void* target;
        std::string method;
        std::shared_ptr<ObjectHandle> life;  // set when the target is an engine object
        bool removed = false;

        bool IsLive() const { return !removed && (!life || life->object); }
        bool Remove() { return removed = true; }
    };

    template <class Method>
    static std::string MethodKey(Method method) {
        return std::string(reinterpret_cast<const char*>(&method), sizeof(method));
    }
    ListenerId Add(Listener listener, const void* target, std::string method,
                   std::shared_ptr<ObjectHandle> life) {
        static ListenerId nextId = 1;
        auto entry = std::make_shared<Entry>(
            Entry{nextId++, std::move(listener), target, std::move(method), std::move(life)});
        _listeners.push_back(entry);
        return entry->id;
    }

    mutable std::vector<std::shared_ptr<Entry>> _listeners;
};

template <class... Args>
class SceneEvent : public Event<Args...> {
public:
    SceneEvent() = default;
    SceneEvent(const SceneEvent& other) : Event<Args...>(other), _persistent(other._persistent) {}
    SceneEvent& operator=(const SceneEvent& other) {
        _persistent = other._persistent;
        return *this;
    }

    // Wires `call(target, args...)`; `call` may be a member function pointer of T or a callable
    // taking T& first. Calls to a destroyed target are skipped.
    template <class T, class Call>
    void AddPersistentListener(T* target, Call call) {
        _persistent.push_back({Ref<Object>(target), [call](Object* object, Args... args) {
                                   // What the call returns (a task it started runs on) is not kept.
                                   if (T* typed = dynamic_cast<T*>(object))
                                       static_cast<void>(std::invoke(call, *typed, args...));
                               }});
    }
    size_t PersistentListenerCount() const { return _persistent.size(); }
    Object* PersistentTarget(size_t index) const { return _persistent.at(index).target.Get(); }

protected:
    void CallPersistent(Args... args) const override {
        auto persistent = _persistent;
        for (const auto& listener : persistent) {
            Object* target = listener.target.Get();
            if (target) detail::CallListenerGuarded([&] { listener.call(target, args...); });
        }
    }

private:
    struct PersistentListener {
        Ref<Object> target;
        std::function<void(Object*, Args...)> call;
    };
    std::vector<PersistentListener> _persistent;
};

}  // namespace eng
