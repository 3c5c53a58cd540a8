#pragma once

#include "engine/base/Create.h"
#include "src/data/SkillObject.h"

namespace skyjoust {

// The one skill kind there is; starting and ending it does nothing yet.
class RamPage : public SkillObject {
public:
    static RamPage* create(int id, PlaneObject* owner);
    bool init() { return true; }
    bool init(int id, PlaneObject* owner) {
        setObjectID(id);
        setOwnerObject(owner);
        return init();
    }
    void skillStart() {}
    void skillEnd() {}

private:
    friend struct eng::Factory;
    RamPage() = default;
};

}  // namespace skyjoust
