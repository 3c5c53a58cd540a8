#pragma once

#include <cstddef>
#include <vector>

namespace eng {

class Ref;

// Holds one reference per autorelease() call until the Director drains it at the end of the frame.
class AutoreleasePool {
public:
    static AutoreleasePool& getInstance();

    void addObject(Ref* object) { objects_.push_back(object); }
    bool contains(const Ref* object) const;
    // Releases every held reference; objects autoreleased while draining are released too.
    void clear();
    size_t size() const { return objects_.size(); }

private:
    std::vector<Ref*> objects_;
    std::vector<Ref*> draining_;
};

}  // namespace eng
