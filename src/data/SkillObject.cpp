/*
 * Defines the members that handle the owner reference where PlaneObject is complete.
 */
#include "src/data/SkillObject.h"

#include "src/data/PlaneObject.h"

namespace skyjoust {

SkillObject::SkillObject() = default;
SkillObject::~SkillObject() = default;

void SkillObject::setOwnerObject(PlaneObject* owner) { owner_ = owner; }

}  // namespace skyjoust
