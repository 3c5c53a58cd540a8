/*
 * Plays a boss's attack and death by movement index; its values still come from the inherited
 * MonsterObject::init().
 */
#include "src/data/MonsterBossObject.h"

namespace skyjoust {

MonsterBossObject* MonsterBossObject::create(int id, int level) { return eng::Factory::create<MonsterBossObject>(id, level); }

void MonsterBossObject::attack() { getAnimation()->playWithIndex(1); }

void MonsterBossObject::dead() { getAnimation()->playWithIndex(2); }

}  // namespace skyjoust
