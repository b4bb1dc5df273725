// Object identity and destroy state, Ref bookkeeping, and the clone-time remapping of Refs.
#include "engine/core/Object.h"

#include <atomic>

namespace eng {
namespace {
// Gives every object a unique id and a handle shared with its Refs, and keeps a per-thread chain
// of clone contexts. While a context is current, copied objects register their copies with it and
// copied or moved Refs register themselves. RemapRefs, called once the whole tree is copied, then
// redirects the Refs that point inside the tree.
std::atomic<uint64_t> nextInstanceId{1};
}

thread_local CloneContext* CloneContext::_current = nullptr;

Object::Object(std::string name)
    : _name(std::move(name)), _id(nextInstanceId++), _handle(std::make_shared<ObjectHandle>()) {
    _handle->object = this;
}

// Delegating gives the copy its own id and handle, so destroying the original leaves the copy
// alive.
Object::Object(const Object& other) : Object(other._name) {
    if (auto* context = CloneContext::Current()) context->MapObject(other, *this);
}

Object::~Object() { MarkDestroyed(); }

CloneContext::CloneContext() : _previous(_current) { _current = this; }
CloneContext::~CloneContext() { _current = _previous; }

void CloneContext::MapObject(const Object& original, Object& copy) { _copies[&original] = &copy; }

Object* CloneContext::CopyOf(const Object* original) const {
    auto found = _copies.find(original);
    return found == _copies.end() ? nullptr : found->second;
}

void CloneContext::RemapRefs() {
    auto refs = std::move(_refs);
    _refs.clear();
    for (RefBase* ref : refs) {
        // A Ref whose target is destroyed or was not copied finds no copy here and stays as it is.
        if (Object* copy = CopyOf(ref->GetObject())) ref->Remap(copy);
    }
}

RefBase::RefBase(const RefBase& other) : _handle(other._handle) { TrackIfCloning(); }
RefBase::RefBase(RefBase&& other) noexcept : _handle(std::move(other._handle)) {
    // A container that grows during the clone moves its Refs, so tracking must follow them to the
    // new address.
    if (auto* context = CloneContext::Current()) context->ForgetRef(&other);
    TrackIfCloning();
}
RefBase& RefBase::operator=(const RefBase& other) {
    _handle = other._handle;
    TrackIfCloning();
    return *this;
}
RefBase& RefBase::operator=(RefBase&& other) noexcept {
    _handle = std::move(other._handle);
    if (auto* context = CloneContext::Current()) context->ForgetRef(&other);
    TrackIfCloning();
    return *this;
}
RefBase::~RefBase() {
    if (auto* context = CloneContext::Current()) context->ForgetRef(this);
}

void RefBase::Assign(Object* object) { _handle = object ? object->Handle() : nullptr; }

void RefBase::TrackIfCloning() {
    if (auto* context = CloneContext::Current()) context->TrackRef(this);
}

}  // namespace eng
