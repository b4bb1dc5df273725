// Object: the base of everything in a scene (name, id, destroy state) and Ref<T>, the only way one
// object holds another: a Ref reads as null once its target is destroyed.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>

namespace eng {

class Object;

// Shared between an object and every Ref to it; cleared when the object is destroyed.
struct ObjectHandle {
    Object* object = nullptr;
};

class Object {
public:
    explicit Object(std::string name = {});
    Object(const Object& other);
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    const std::string& Name() const { return _name; }
    void SetName(std::string name) { _name = std::move(name); }
    uint64_t GetInstanceId() const { return _id; }
    bool IsDestroyed() const { return !_handle->object; }
    const std::shared_ptr<ObjectHandle>& Handle() const { return _handle; }

protected:
    // Marks the object destroyed: every Ref to it reads null from now on.
    void MarkDestroyed() { _handle->object = nullptr; }

private:
    std::string _name;
    uint64_t _id;
    std::shared_ptr<ObjectHandle> _handle;
};

class RefBase;

// While an object tree is being copied, records which objects map to which copies and which Refs
// were copied, so that Refs into the copied tree can be pointed at the copies afterwards.
class CloneContext {
public:
    static CloneContext* Current() { return _current; }

    explicit CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    void MapObject(const Object& original, Object& copy);
    void TrackRef(RefBase* ref) { _refs.insert(ref); }
    void ForgetRef(RefBase* ref) { _refs.erase(ref); }
    Object* CopyOf(const Object* original) const;
    // Points every tracked Ref whose target was copied at the copy.
    void RemapRefs();

private:
    static thread_local CloneContext* _current;
    CloneContext* _previous;
    std::unordered_map<const Object*, Object*> _copies;
    std::unordered_set<RefBase*> _refs;
};

class RefBase {
public:
    RefBase() = default;
    RefBase(const RefBase& other);
    RefBase(RefBase&& other) noexcept;
    RefBase& operator=(const RefBase& other);
    RefBase& operator=(RefBase&& other) noexcept;
    ~RefBase();

    Object* GetObject() const { return _handle ? _handle->object : nullptr; }
    explicit operator bool() const { return GetObject() != nullptr; }
    // True when the Ref was given an object, even if that object is destroyed since.
    bool WasAssigned() const { return _handle != nullptr; }

protected:
    void Assign(Object* object);
    void RetargetTo(Object* object) { Assign(object); }
    friend class CloneContext;
    virtual void Remap(Object* copy) = 0;

private:
    void TrackIfCloning();
    std::shared_ptr<ObjectHandle> _handle;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Set(target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Set(other.Get());
    }
    Ref(const Ref&) = default;
    Ref(Ref&&) noexcept = default;
    Ref& operator=(const Ref&) = default;
    Ref& operator=(Ref&&) noexcept = default;
    Ref& operator=(T* target) {
        Set(target);
        return *this;
    }
    Ref& operator=(std::nullptr_t) {
        Set(nullptr);
        return *this;
    }

    T* Get() const { return GetObject() ? _typed : nullptr; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }

private:
    void Set(T* target) {
        _typed = target;
        Assign(target ? dynamic_cast<Object*>(target) : nullptr);
    }
    void Remap(Object* copy) override {
        T* typed = dynamic_cast<T*>(copy);
        if (typed) Set(typed);
    }
    T* _typed = nullptr;
};

}  // namespace eng
