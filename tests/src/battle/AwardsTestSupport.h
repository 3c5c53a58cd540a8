#pragma once

#include <memory>
#include <string>
#include <vector>

#include "src/battle/FightAwards.h"
#include "src/battle/FightCollisions.h"
#include "src/battle/FightHud.h"
#include "src/battle/FightSkills.h"
#include "src/battle/FightState.h"
#include "src/waves/EnemySprite.h"
#include "tests/src/battle/FightTestSupport.h"

namespace skyjoust {

// A fight whose collisions and skills record what the pick-ups and the HUD ask of them.
class AwardsFight : public FightLayer {
public:
    struct Collisions : skyjoust::FightCollisions {
        using FightCollisions::FightCollisions;
        void btnOnShield() override { calls.push_back("btnOnShield"); }
        void onShield() override { calls.push_back("onShield"); }
        std::vector<std::string> calls;
    };
    struct Skills : skyjoust::FightSkills {
        using FightSkills::FightSkills;
        void onTrick() override { calls.push_back("onTrick"); }
        void beginSkill() override { calls.push_back("beginSkill"); }
        void stopSkill(const eng::Vec2&, int) override { calls.push_back("stopSkill"); }
        void createReceieveItemEffect() override { calls.push_back("receive"); }
        void createBlackHole(int key, const eng::Vec2&) override { calls.push_back("blackHole" + std::to_string(key)); }
        void createParticleForceFiled() override { calls.push_back("forceField"); }
        void removeParticleForceFiled() override { calls.push_back("forceFieldEnds"); }
        void createBlessingEffect() override { calls.push_back("blessing"); }
        std::vector<std::string> calls;
    };

    static AwardsFight* make(int stage) {
        auto* fight = new AwardsFight();
        fight->init(stage);
        fight->autorelease();
        return fight;
    }
    Collisions& collisions() { return static_cast<Collisions&>(getCollisions()); }
    Skills& skills() { return static_cast<Skills&>(getSkills()); }

protected:
    AwardsFight() {
        collisions_ = std::make_unique<Collisions>(*this, state_);
        skills_ = std::make_unique<Skills>(*this, state_);
    }
};

// The battle fixtures with the pick-ups' tables, the HUD's sheets and digit strips and a monster of each
// kind (1 ordinary, 2 elite, 3 of type 10, 4 a boss) from tests/fixtures/awards, which come first.
class AwardsTest : public FightTest {
protected:
    void SetUp() override {
        FightTest::SetUp();
        eng::FileUtils::getInstance().setSearchPaths({SKYJOUST_FIXTURES "/awards"});
        TableManager::destroyInstance();
    }
    // The recording fight of the stage as the running scene's fight, held at the start: the craft where
    // its entry takes it, the waves not running.
    AwardsFight* enterAwards(int stage) {
        eng::Scene* fightScene = eng::Scene::create();
        AwardsFight* fight = AwardsFight::make(stage);
        fight->setTag(FightLayer::kTag);
        fightScene->addChild(fight);
        director().replaceScene(fightScene);
        frames(1);
        fight->stopAllActions();
        fight->getPlayer()->stopAllActions();
        fight->getPlayer()->setPosition(240, 200);
        return fight;
    }
    // A unit of the monster at a point of the fight, as a dead unit is: in the dead-enemy node.
    static skyjoust::EnemySprite* unitAt(FightLayer* fight, int monster, const eng::Vec2& at) {
        skyjoust::EnemySprite* unit = skyjoust::EnemySprite::create(monster);
        fight->getDeadEnemyNode()->addChild(unit);
        unit->setPosition(at);
        return unit;
    }
};

}  // namespace skyjoust
