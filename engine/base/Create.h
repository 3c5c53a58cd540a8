#pragma once

#include <utility>

namespace eng {

// The one two-phase construction of the project. Every class's static create(...) reads
//
//     Bullet* Bullet::create(const std::string& frameName) { return eng::Factory::create<Bullet>(frameName); }
//
// It allocates, calls init(args...), and hands back an autoreleased object; when init fails the object is
// released at once (its destructor undoes whatever init managed) and create returns null. A class whose
// constructor or init is not public names `friend struct eng::Factory;`.
struct Factory {
    template <class T, class... Args>
    static T* create(Args&&... args) {
        T* object = new T();
        if (!object->init(std::forward<Args>(args)...)) {
            object->release();
            return nullptr;
        }
        object->autorelease();
        return object;
    }
};

}  // namespace eng
