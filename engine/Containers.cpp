/*
 * Implements containers that own their elements by reference count: whatever goes in is retained,
 * and whatever leaves, by removal, replacement or destruction, is released once. The release comes
 * last, when the container's own fields are consistent again, because it can destroy an object
 * whose destructor calls back into the container. Set and Dictionary each pair a vector, which
 * fixes the iteration order, with a hash map for lookup, and adding or removing an entry must
 * update both.
 */
#include "engine/Containers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>

namespace eng {

String* String::create(const std::string& s) {
    return createObject<String>(s);
}

// strtol reads the leading number and ignores the rest, so "12abc" gives 12 and text without a
// number gives 0. Values outside int are clamped: 3000000000 gives INT_MAX.
int String::intValue() const {
    errno = 0;
    long v = std::strtol(value_.c_str(), nullptr, 10);
    if (v > INT_MAX) return INT_MAX;
    if (v < INT_MIN) return INT_MIN;
    return static_cast<int>(v);
}

double String::doubleValue() const {
    return std::strtod(value_.c_str(), nullptr);
}

Integer* Integer::create(int v) {
    return createObject<Integer>(v);
}

Array* Array::create() {
    return createObject<Array>();
}
Array* Array::createWithCapacity(size_t n) {
    Array* a = create();
    a->items_.reserve(n);
    return a;
}

Array::~Array() {
    removeAllObjects();
}

Object* Array::objectAtIndex(size_t i) const {
    return i < items_.size() ? items_[i] : nullptr;
}

void Array::addObject(Object* o) {
    if (!o) return;
    o->retain();
    items_.push_back(o);
}

void Array::insertObject(Object* o, size_t i) {
    if (!o) return;
    o->retain();
    // An index past the end appends: with 3 items, index 10 becomes 3.
    items_.insert(items_.begin() + static_cast<long>(std::min(i, items_.size())), o);
}

void Array::removeObjectAtIndex(size_t i) {
    if (i >= items_.size()) return;
    Object* o = items_[i];
    items_.erase(items_.begin() + static_cast<long>(i));
    o->release();
}

void Array::removeObject(Object* o) {
    long i = indexOfObject(o);
    if (i >= 0) removeObjectAtIndex(static_cast<size_t>(i));
}

void Array::removeAllObjects() {
    std::vector<Object*> old;
    // The swap empties the array first, so a destructor run by these releases finds it empty and
    // cannot disturb the loop.
    old.swap(items_);
    for (Object* o : old) o->release();
}

void Array::replaceObjectAtIndex(size_t i, Object* o) {
    if (i >= items_.size() || !o) return;
    // Retaining first keeps the object alive when it replaces itself.
    o->retain();
    Object* old = items_[i];
    items_[i] = o;
    old->release();
}

bool Array::containsObject(Object* o) const {
    return indexOfObject(o) >= 0;
}

long Array::indexOfObject(Object* o) const {
    auto it = std::find(items_.begin(), items_.end(), o);
    return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
}

void Array::exchangeObjectAtIndex(size_t i, size_t j) {
    if (i < items_.size() && j < items_.size()) std::swap(items_[i], items_[j]);
}

Set* Set::create() {
    return createObject<Set>();
}
Set::~Set() {
    removeAllObjects();
}

void Set::addObject(Object* o) {
    if (!o || containsObject(o)) return;
    o->retain();
    index_[o] = items_.size();
    items_.push_back(o);
}

void Set::removeObject(Object* o) {
    auto it = index_.find(o);
    if (it == index_.end()) return;
    size_t i = it->second;
    index_.erase(it);
    items_.erase(items_.begin() + static_cast<long>(i));
    // Everything behind the gap moved down one place, so its stored position is rewritten:
    // removing A from A, B, C leaves B at 0 and C at 1.
    for (size_t k = i; k < items_.size(); ++k) index_[items_[k]] = k;
    o->release();
}

void Set::removeAllObjects() {
    std::vector<Object*> old;
    old.swap(items_);
    index_.clear();
    for (Object* o : old) o->release();
}

Dictionary* Dictionary::create() {
    return createObject<Dictionary>();
}
Dictionary::~Dictionary() {
    removeAllObjects();
}

Object* Dictionary::objectForKey(const std::string& key) const {
    auto it = map_.find(key);
    return it == map_.end() ? nullptr : it->second;
}

void Dictionary::setObject(Object* o, const std::string& key) {
    if (!o) {
        removeObjectForKey(key);
        return;
    }
    // Retained before the old value is released, which matters when the key already holds this
    // same object.
    o->retain();
    // One lookup, whether the key is new or taken.
    auto [it, added] = map_.try_emplace(key, o);
    if (added) {
        keys_.push_back(key);
        return;
    }
    Object* old = it->second;
    it->second = o;
    old->release();
}

void Dictionary::removeObjectForKey(const std::string& key) {
    auto it = map_.find(key);
    if (it == map_.end()) return;
    Object* old = it->second;
    map_.erase(it);
    keys_.erase(std::find(keys_.begin(), keys_.end(), key));
    old->release();
}

void Dictionary::removeAllObjects() {
    std::unordered_map<std::string, Object*> old;
    old.swap(map_);
    keys_.clear();
    // These releases follow the hash map's order, not insertion order.
    for (auto& kv : old) kv.second->release();
}

std::string Dictionary::valueForKey(const std::string& key) const {
    auto* s = dynamic_cast<String*>(objectForKey(key));
    return s ? s->getString() : std::string();
}

}  // namespace eng
