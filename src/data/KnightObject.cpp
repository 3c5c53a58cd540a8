/*
 * Fills a rider from two tables: the row of its id gives the fixed values, the row of its id and
 * level gives health, attack and growth. init() and levelUp() share readLevel() for the second.
 */
#include "src/data/KnightObject.h"

#include <algorithm>

#include "src/data/TableManager.h"

namespace skyjoust {

KnightObject* KnightObject::create(int id, int level) { return eng::Factory::create<KnightObject>(id, level); }

bool KnightObject::init() {
    readLevel();
    const KnightInfo& info = TableManager::getInstance().knightInfos[getID()];
    setLevelMax(info.levelMax);
    setOriginPoint(info.originPoint);
    setAtkDouble(info.atkDouble);
    setProbability(info.probability);
    setAtkIncrement(info.atkIncrement);
    setFuriousTime(info.furiousTime);
    setPlaneName(info.planeName);
    setArmatureFile(info.armatureFile);
    setArmatureFilePath(kArmatureFolder);
    return initArmature();
}

void KnightObject::readLevel() {
    const KnightLevelInfo& level = TableManager::getInstance().knightLevelInfos[{getID(), getLevel()}];
    setHP(level.hp);
    setAtk(level.atk);
    setGrowPoint(level.growPoint);
}

bool KnightObject::levelUp(int n) {
    if (getLevel() >= getLevelMax()) return false;
    // At level 4 of 5, n = 3 gives 5. The level must be set before readLevel(), which looks up the
    // row by it.
    setLevel(std::min(getLevel() + n, getLevelMax()));
    readLevel();
    return true;
}

}  // namespace skyjoust
