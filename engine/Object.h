// Reference-counted objects, the per-frame autorelease pool and a retaining handle.
//
// Ownership follows the two-phase convention: `T::create(...)` allocates,
// runs `init(...)` and hands the object to the pool, which releases it when
// the frame ends unless something retained it (a parent node, a container,
// a `Ref<T>` member).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    // Objects come from per-thread lists of freed blocks by size (see Object.cpp).
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size);

    void retain();
    void release();
    Object* autorelease();
    unsigned getReferenceCount() const { return refCount_; }

    // Number of Objects alive now; tests use it to find leaks.
    static long liveCount();

private:
    unsigned refCount_ = 1;
};

class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    void add(Object* o) { objects_.push_back(o); }
    // Releases every pooled object once. Objects pooled while draining are
    // kept for the next drain.
    void drain();
    size_t size() const { return objects_.size(); }
    bool contains(const Object* o) const;

private:
    std::vector<Object*> objects_;
    std::vector<Object*> spare_;  // the other list: the two trade places at each drain, keeping their room
};

// Allocates T, runs init(args...) and autoreleases it; null when init fails.
template <class T, class... Args>
T* createObject(Args&&... args) {
    T* o = new T();
    if (o->init(std::forward<Args>(args)...)) {
        o->autorelease();
        return o;
    }
    delete o;
    return nullptr;
}

// Retaining handle for members held longer than a frame.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* p) : p_(p) {  // NOLINT(google-explicit-constructor)
        if (p_) p_->retain();
    }
    Ref(const Ref& o) : Ref(o.p_) {}
    Ref(Ref&& o) noexcept : p_(o.p_) { o.p_ = nullptr; }
    ~Ref() { reset(); }
    Ref& operator=(const Ref& o) {
        Ref tmp(o);
        std::swap(p_, tmp.p_);
        return *this;
    }
    Ref& operator=(Ref&& o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    Ref& operator=(T* p) {
        Ref tmp(p);
        std::swap(p_, tmp.p_);
        return *this;
    }
    void reset() {
        if (p_) {
            T* p = p_;
            p_ = nullptr;
            p->release();
        }
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    operator T*() const { return p_; }  // NOLINT(google-explicit-constructor)

private:
    T* p_ = nullptr;
};

}  // namespace eng
