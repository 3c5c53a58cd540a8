/*
 * Creates a skill through the factory from id and owner.
 */
#include "src/data/RamPage.h"

namespace skyjoust {

RamPage* RamPage::create(int id, PlaneObject* owner) { return eng::Factory::create<RamPage>(id, owner); }

}  // namespace skyjoust
