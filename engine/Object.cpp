#include "engine/Object.h"

#include <algorithm>

#include "engine/Log.h"

namespace eng {

namespace {
long g_live = 0;

// A busy frame makes and drops objects by the thousand, actions above all,
// of a few sizes. A freed block is kept on a list for its size and handed to
// the next object of that size, instead of going back to the heap and being
// asked for again. Each thread keeps its own lists (an object freed on another
// thread than the one that made it joins that thread's lists). The lists only
// grow to the most objects alive at once; a thread that ends keeps its blocks.
// Under the sanitizers every object goes to the heap, which they watch.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kKeepFreedBlocks = false;
#else
constexpr bool kKeepFreedBlocks = true;
#endif
constexpr std::size_t kGrain = 16;
constexpr std::size_t kLargestKept = 512;

struct FreeBlock {
    FreeBlock* next;
};
// Trivially destructible: objects released while a thread ends still find it.
struct FreeLists {
    FreeBlock* heads[kLargestKept / kGrain];
};
thread_local FreeLists t_free{};

std::size_t sizeClass(std::size_t size) {
    return (size + kGrain - 1) / kGrain - 1;
}
}  // namespace

void* Object::operator new(std::size_t size) {
    if (!kKeepFreedBlocks || size > kLargestKept) return ::operator new(size);
    const std::size_t c = sizeClass(size);
    if (FreeBlock* b = t_free.heads[c]) {
        t_free.heads[c] = b->next;
        return b;
    }
    return ::operator new((c + 1) * kGrain);
}

void Object::operator delete(void* p, std::size_t size) {
    if (!p) return;
    if (!kKeepFreedBlocks || size > kLargestKept) {
        ::operator delete(p);
        return;
    }
    const std::size_t c = sizeClass(size);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = t_free.heads[c];
    t_free.heads[c] = b;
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
