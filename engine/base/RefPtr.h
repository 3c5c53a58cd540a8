#pragma once

#include <utility>

namespace eng {

// Owning pointer to a reference-counted object: retains what it holds, releases it when replaced or destroyed.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* object) : object_(object) { if (object_) object_->retain(); }  // NOLINT: implicit by design
    RefPtr(const RefPtr& other) : RefPtr(other.object_) {}
    RefPtr(RefPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    ~RefPtr() { if (object_) object_->release(); }

    RefPtr& operator=(T* object) {
        if (object) object->retain();
        if (object_) object_->release();
        object_ = object;
        return *this;
    }
    RefPtr& operator=(const RefPtr& other) { return *this = other.object_; }
    RefPtr& operator=(RefPtr&& other) noexcept {
        if (this != &other) {
            if (object_) object_->release();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }

    T* get() const { return object_; }
    T* operator->() const { return object_; }
    T& operator*() const { return *object_; }
    explicit operator bool() const { return object_ != nullptr; }
    operator T*() const { return object_; }  // NOLINT: reads like a raw pointer
    void reset() { *this = nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace eng
