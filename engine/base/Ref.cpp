/*
 * Queues the object in the shared autorelease pool, without a retain here.
 */
#include "engine/base/Ref.h"

#include "engine/base/AutoreleasePool.h"

namespace eng {

Ref* Ref::autorelease() {
    AutoreleasePool::getInstance().addObject(this);
    return this;
}

}  // namespace eng
