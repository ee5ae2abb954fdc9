// A list sized once, at its filling, that keeps up to N items inside its
// owner and only a longer list on the heap: composite actions are made by the
// thousand in a busy frame and most hold two to four parts.
#pragma once

#include <array>
#include <cstddef>
#include <iterator>
#include <memory>

namespace eng {

template <class T, std::size_t N>
class InlineList {
public:
    InlineList() = default;
    InlineList(const InlineList&) = delete;
    InlineList& operator=(const InlineList&) = delete;
    ~InlineList() { clear(); }

    // Empties the list (items go first to last) and makes room for n items.
    void reset(std::size_t n) {
        clear();
        heap_.reset(n > N ? new T[n] : nullptr);
        data_ = heap_ ? heap_.get() : inline_.data();
    }
    // Within the room made by reset.
    void push_back(T&& item) { data_[size_++] = std::move(item); }

    void clear() {
        for (std::size_t i = 0; i < size_; ++i) data_[i] = T{};
        size_ = 0;
    }

    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    T& operator[](std::size_t i) { return data_[i]; }
    const T& operator[](std::size_t i) const { return data_[i]; }
    T* begin() { return data_; }
    T* end() { return data_ + size_; }
    const T* begin() const { return data_; }
    const T* end() const { return data_ + size_; }
    std::reverse_iterator<const T*> rbegin() const { return std::reverse_iterator<const T*>(end()); }
    std::reverse_iterator<const T*> rend() const { return std::reverse_iterator<const T*>(begin()); }

private:
    std::array<T, N> inline_{};
    std::unique_ptr<T[]> heap_;
    T* data_ = inline_.data();
    std::size_t size_ = 0;
};

}  // namespace eng
