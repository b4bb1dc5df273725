// Events: Event<Args...> is a synchronous multicast of listeners added by code; SceneEvent<Args...>
// also holds persistent listeners wired by a scene (a target Ref plus a call) that survive
// RemoveAllListeners and are copied, with their targets remapped, when an object tree is copied.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Object.h"

namespace eng {

using ListenerId = uint64_t;

template <class... Args>
class Event {
public:
    using Listener = std::function<void(Args...)>;

    Event() = default;
    // Listeners added by code belong to the instance: a copy starts without them.
    Event(const Event&) {}
    Event& operator=(const Event&) { return *this; }

    ListenerId AddListener(Listener listener) { return Add(std::move(listener), nullptr, {}); }
    // A listener that is a member function of `target`; removable by the same pair.
    template <class T, class Method>
    ListenerId AddListener(T* target, Method method) {
        return Add([target, method](Args... args) { (target->*method)(args...); }, target, MethodKey(method));
    }
    void RemoveListener(ListenerId id) {
        std::erase_if(_listeners, [id](const auto& entry) {
            if (entry->id != id) return false;
            entry->removed = true;
            return true;
        });
    }
    template <class T, class Method>
    void RemoveListener(T* target, Method method) {
        std::string key = MethodKey(method);
        std::erase_if(_listeners, [&](const auto& entry) {
            if (entry->target != target || entry->method != key) return false;
            entry->removed = true;
            return true;
        });
    }
    void RemoveAllListeners() {
        for (auto& entry : _listeners) entry->removed = true;
        _listeners.clear();
    }
    size_t ListenerCount() const { return _listeners.size(); }

    // Calls every listener in subscription order; one that throws is logged and the rest still run.
    // Listeners removed during the call are not called; listeners added during it wait for the next.
    void Invoke(Args... args) const {
        auto snapshot = _listeners;
        for (const auto& entry : snapshot) {
            if (entry->removed) continue;
            try {
                entry->listener(args...);
            } catch (const std::exception& e) {
                Log::Error(std::string("Erreur dans un écouteur d'événement : ") + e.what());
            }
        }
    }

private:
    struct Entry {
        ListenerId id;
        Listener listener;
        const void* target;
        std::string method;
        bool removed = false;
    };

    template <class Method>
    static std::string MethodKey(Method method) {
        return std::string(reinterpret_cast<const char*>(&method), sizeof(method));
    }
    ListenerId Add(Listener listener, const void* target, std::string method) {
        static ListenerId nextId = 1;
        auto entry = std::make_shared<Entry>(Entry{nextId++, std::move(listener), target, std::move(method)});
        _listeners.push_back(entry);
        return entry->id;
    }

    std::vector<std::shared_ptr<Entry>> _listeners;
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
                                   if (T* typed = dynamic_cast<T*>(object))
                                       std::invoke(call, *typed, args...);
                               }});
    }
    size_t PersistentListenerCount() const { return _persistent.size(); }
    Object* PersistentTarget(size_t index) const { return _persistent.at(index).target.Get(); }

    // Scene-wired listeners first, then those added by code.
    void Invoke(Args... args) const {
        auto persistent = _persistent;
        for (const auto& listener : persistent) {
            Object* target = listener.target.Get();
            if (!target) continue;
            try {
                listener.call(target, args...);
            } catch (const std::exception& e) {
                Log::Error(std::string("Erreur dans un écouteur d'événement : ") + e.what());
            }
        }
        Event<Args...>::Invoke(args...);
    }

private:
    struct PersistentListener {
        Ref<Object> target;
        std::function<void(Object*, Args...)> call;
    };
    std::vector<PersistentListener> _persistent;
};

}  // namespace eng
