// Reference-counted containers of Objects. Each container retains what it
// holds. Set and Dictionary iterate in insertion order so that anything that
// walks them (the board's runs, level data) is reproducible.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Object.h"

namespace eng {

// An immutable string as an Object, for containers and notifications.
class String : public Object {
public:
    static String* create(const std::string& s);
    bool init(const std::string& s) {
        value_ = s;
        return true;
    }
    const std::string& getString() const { return value_; }
    const char* getCString() const { return value_.c_str(); }
    int intValue() const;
    double doubleValue() const;

private:
    std::string value_;
};

// An int as an Object, for notifications that carry a number.
class Integer : public Object {
public:
    static Integer* create(int v);
    bool init(int v) {
        value_ = v;
        return true;
    }
    int getValue() const { return value_; }

private:
    int value_ = 0;
};

class Array : public Object {
public:
    static Array* create();
    static Array* createWithCapacity(size_t n);
    bool init() { return true; }
    ~Array() override;

    size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    // Null for an index out of range.
    Object* objectAtIndex(size_t i) const;
    Object* lastObject() const { return items_.empty() ? nullptr : items_.back(); }
    template <class T>
    T* at(size_t i) const {
        return dynamic_cast<T*>(objectAtIndex(i));
    }
    void addObject(Object* o);
    void insertObject(Object* o, size_t i);
    void removeObjectAtIndex(size_t i);
    void removeObject(Object* o);  // first occurrence
    void removeAllObjects();
    void replaceObjectAtIndex(size_t i, Object* o);
    bool containsObject(Object* o) const;
    long indexOfObject(Object* o) const;  // -1 when absent
    void exchangeObjectAtIndex(size_t i, size_t j);

    std::vector<Object*>::const_iterator begin() const { return items_.begin(); }
    std::vector<Object*>::const_iterator end() const { return items_.end(); }

private:
    std::vector<Object*> items_;
};

// A set of objects by identity, iterating in insertion order.
class Set : public Object {
public:
    static Set* create();
    bool init() { return true; }
    ~Set() override;

    size_t count() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    bool containsObject(Object* o) const { return index_.count(o) != 0; }
    void addObject(Object* o);  // no-op when present
    void removeObject(Object* o);
    void removeAllObjects();
    Object* anyObject() const { return items_.empty() ? nullptr : items_.front(); }
    // Snapshot, safe to iterate while the set changes.
    std::vector<Object*> objects() const { return items_; }

    std::vector<Object*>::const_iterator begin() const { return items_.begin(); }
    std::vector<Object*>::const_iterator end() const { return items_.end(); }

private:
    std::vector<Object*> items_;
    std::unordered_map<Object*, size_t> index_;
};

// String-keyed dictionary iterating in first-insertion order; replacing a
// value keeps its place.
class Dictionary : public Object {
public:
    static Dictionary* create();
    bool init() { return true; }
    ~Dictionary() override;

    size_t count() const { return keys_.size(); }
    // Room for n keys, for a dictionary whose size is known before it is filled.
    void reserve(size_t n) {
        keys_.reserve(n);
        map_.reserve(n);
    }
    Object* objectForKey(const std::string& key) const;
    template <class T>
    T* get(const std::string& key) const {
        return dynamic_cast<T*>(objectForKey(key));
    }
    void setObject(Object* o, const std::string& key);
    void removeObjectForKey(const std::string& key);
    void removeAllObjects();
    const std::vector<std::string>& allKeys() const { return keys_; }
    // Text of a String value, or "" when absent or not a String.
    std::string valueForKey(const std::string& key) const;

private:
    std::vector<std::string> keys_;
    std::unordered_map<std::string, Object*> map_;
};

}  // namespace eng
