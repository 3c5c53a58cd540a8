/*
 * Stores raw pointers in a std::vector and pairs each entry with one retain, so an object listed
 * twice is held twice. Null is refused on the way in, which lets the rest of the code release
 * without a check. Removal takes a pointer out of the list before releasing it, because the
 * release may destroy the object.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

namespace eng {

// A list that retains its members for as long as they are in it.
template <typename T>
class RefVector {
public:
    RefVector() = default;
    RefVector(const RefVector& other) : items_(other.items_) { retainAll(); }
    RefVector(RefVector&& other) noexcept : items_(std::move(other.items_)) { other.items_.clear(); }
    ~RefVector() { clear(); }
    // The copy retains the new members before the old ones are released, so an object in both
    // lists cannot drop to zero in between.
    RefVector& operator=(const RefVector& other) {
        if (this != &other) {
            RefVector copy(other);
            swap(copy);
        }
        return *this;
    }
    // Takes over the other list's retains without touching the counts.
    RefVector& operator=(RefVector&& other) noexcept {
        if (this != &other) {
            clear();
            items_.swap(other.items_);
        }
        return *this;
    }

    void pushBack(T* object) {
        if (!object) return;
        object->retain();
        items_.push_back(object);
    }
    // An index past the end appends: with 3 members, insert(9, x) puts x at index 3.
    void insert(size_t index, T* object) {
        if (!object) return;
        object->retain();
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(std::min(index, items_.size())), object);
    }
    // Removes the first occurrence; returns whether it was there.
    bool eraseObject(T* object) {
        auto it = std::find(items_.begin(), items_.end(), object);
        if (it == items_.end()) return false;
        items_.erase(it);
        object->release();
        return true;
    }
    void erase(size_t index) {
        if (index >= items_.size()) return;
        T* object = items_[index];
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(index));
        object->release();
    }
    // The members move to a local first, so a destructor that reaches back into this list finds it
    // empty and cannot disturb the loop.
    void clear() {
        std::vector<T*> old;
        old.swap(items_);
        for (T* object : old) object->release();
    }
    void reserve(size_t n) { items_.reserve(n); }
    void swap(RefVector& other) noexcept { items_.swap(other.items_); }

    bool contains(const T* object) const { return std::find(items_.begin(), items_.end(), object) != items_.end(); }
    long getIndex(const T* object) const {
        auto it = std::find(items_.begin(), items_.end(), object);
        return it == items_.end() ? -1 : static_cast<long>(it - items_.begin());
    }
    T* at(size_t index) const { return index < items_.size() ? items_[index] : nullptr; }
    T* front() const { return items_.empty() ? nullptr : items_.front(); }
    T* back() const { return items_.empty() ? nullptr : items_.back(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }

    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }
    const std::vector<T*>& items() const { return items_; }

private:
    void retainAll() { for (T* object : items_) object->retain(); }
    std::vector<T*> items_;
};

}  // namespace eng
