#pragma once

#include <cassert>

#include "engine/base/Create.h"

namespace eng {

// Intrusive reference count. Objects start with one reference held by their creator;
// create() functions hand that reference to the autorelease pool.
class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain() { ++referenceCount_; }
    // Inline: the scheduler and the action manager hold every node they call for the length of the call.
    void release() {
        assert(referenceCount_ > 0);
        if (--referenceCount_ == 0) delete this;
    }
    // Gives up the caller's reference at the end of the current frame.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;
    virtual ~Ref() = default;

private:
    unsigned referenceCount_ = 1;
};

}  // namespace eng
