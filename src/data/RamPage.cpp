#include "src/data/RamPage.h"

namespace skyjoust {

RamPage* RamPage::create(int id, PlaneObject* owner) {
    auto* skill = new RamPage();
    skill->setObjectID(id);
    skill->setOwnerObject(owner);
    if (!skill->init()) {
        delete skill;
        return nullptr;
    }
    skill->autorelease();
    return skill;
}

}  // namespace skyjoust
