/*
 * Creates the process-wide switch record on first use, and afresh after it has been destroyed.
 */
#include "src/shell/Global.h"

namespace skyjoust {

namespace {
Global* instance = nullptr;
}  // namespace

Global* Global::getInstance() {
    if (!instance) instance = new Global();
    return instance;
}

void Global::destroyInstance() {
    delete instance;
    instance = nullptr;
}

}  // namespace skyjoust
