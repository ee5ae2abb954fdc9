#include "engine/Object.h"

#include <algorithm>

#include "engine/Log.h"

namespace eng {

namespace {
long g_live = 0;
}

Object::Object() {
    ++g_live;
}
Object::~Object() {
    --g_live;
}

long Object::liveCount() {
    return g_live;
}

void Object::retain() {
    ++refCount_;
}

void Object::release() {
    if (refCount_ == 0) {
        log("Object::release: object %p already released", static_cast<void*>(this));
        return;
    }
    if (--refCount_ == 0) delete this;
}

Object* Object::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

bool AutoreleasePool::contains(const Object* o) const {
    return std::find(objects_.begin(), objects_.end(), o) != objects_.end();
}

void AutoreleasePool::drain() {
    // Borrowed, so that a drain a release sets off works on a list of its own.
    std::vector<Object*> batch = std::move(spare_);
    batch.clear();
    batch.swap(objects_);
    for (Object* o : batch) o->release();
    batch.clear();
    spare_ = std::move(batch);
}

}  // namespace eng
