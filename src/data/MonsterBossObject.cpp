#include "src/data/MonsterBossObject.h"

MonsterBossObject* MonsterBossObject::create(int id, int level) { return createPlane<MonsterBossObject>(id, level); }

void MonsterBossObject::attack() { getAnimation()->playWithIndex(1); }

void MonsterBossObject::dead() { getAnimation()->playWithIndex(2); }
