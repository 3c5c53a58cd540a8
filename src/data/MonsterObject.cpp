/*
 * Fills an enemy from the single table row of its id, then builds the armature from the file and
 * folder just set.
 */
#include "src/data/MonsterObject.h"

#include "src/data/TableManager.h"

namespace skyjoust {

MonsterObject* MonsterObject::create(int id, int level) { return eng::Factory::create<MonsterObject>(id, level); }

bool MonsterObject::init() {
    const MonsterInfo& info = TableManager::getInstance().monsterInfos[getID()];
    setHP(info.hp);
    setType(info.type);
    // Replaces the level given to create() with the row's.
    setLevel(info.level);
    setBullet(info.bullet);
    setPlaneName(info.planeName);
    setArmatureFile(info.armatureFile);
    setCollideRect(info.collideRects);
    setBulletDelay(info.bulletDelay);
    setArmatureFilePath(kArmatureFolder);
    return initArmature();
}

void MonsterObject::wait(bool) { playFirstMovement(true); }

}  // namespace skyjoust
