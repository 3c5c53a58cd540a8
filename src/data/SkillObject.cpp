#include "src/data/SkillObject.h"

#include "src/data/PlaneObject.h"

SkillObject::SkillObject() = default;
SkillObject::~SkillObject() = default;

void SkillObject::setOwnerObject(PlaneObject* owner) { owner_ = owner; }
