#pragma once

#include "engine/base/RefVector.h"
#include "src/data/MonsterObject.h"
#include "src/data/SkillObject.h"

namespace skyjoust {

// A boss: a monster whose attack and death have movements of their own (1 and 2).
class MonsterBossObject : public MonsterObject {
public:
    static MonsterBossObject* create(int id, int level);
    void attack() override;
    void dead() override;

    virtual eng::RefVector<SkillObject> getSkillObjects() const { return skillObjects_; }
    virtual void setSkillObjects(const eng::RefVector<SkillObject>& skills) { skillObjects_ = skills; }

private:
    friend struct eng::Factory;
    MonsterBossObject() = default;

    eng::RefVector<SkillObject> skillObjects_;
};

}  // namespace skyjoust
