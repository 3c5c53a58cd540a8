#pragma once

#include "src/data/SkillObject.h"

namespace skyjoust {

// The one skill kind there is; starting and ending it does nothing yet.
class RamPage : public SkillObject {
public:
    static RamPage* create(int id, PlaneObject* owner);
    bool init() { return true; }
    void skillStart() {}
    void skillEnd() {}

private:
    RamPage() = default;
};

}  // namespace skyjoust
