#include "src/battle/FightSkills.h"

#include <algorithm>
#include <array>

#include "engine/actions/ActionComposites.h"
#include "engine/actions/ActionIntervals.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"

#include "src/barrage/BarrageTypes.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/FightAwards.h"
#include "src/battle/FightHud.h"
#include "src/battle/FightLayer.h"
#include "src/battle/FightState.h"
#include "src/battle/PalyerPlane.h"
#include "src/shell/AudioManage.h"
#include "src/shell/CppToLua.h"
#include "src/shell/LambdaCallFunc.h"

namespace skyjoust {

FightSkills::FightSkills(FightLayer& fight, FightState& state) : fight_(fight), state_(state) {}

void FightSkills::createMPEffect() {}

void FightSkills::beginSkill() {}

void FightSkills::stopSkill(const eng::Vec2&, int) {}

void FightSkills::updateSpurHit(float) {}

bool FightSkills::isForceFieldOn() const { return state_.forceFieldOn; }

void FightSkills::updateForceField(float) {}

bool FightSkills::hasBlackHole() const { return !state_.blackHolePositions.empty(); }

void FightSkills::updateBlackHole(float) {}

void FightSkills::updateMP(float) {}

void FightSkills::followCraft(float) {}

void FightSkills::resetTraceTarget(EnemySprite*) {
    BulletTextureCache* cache = fight_.getPlayerBulletCache();
    if (!cache) return;
    for (Bullet* bullet : cache->getAllBullets())
        if (bullet->getBulletType() == BULLET_TYPE_TRACE) bullet->setTraceTarget(nullptr);
}

void FightSkills::setTrickAllowed(bool allowed) { trickAllowed_ = allowed; }

void FightSkills::onBlast(const eng::Vec2&) {}

void FightSkills::onSnowBullet() {}

void FightSkills::bulletCannonHit(Bullet*, int) {}

void FightSkills::fillMP() {}

bool FightSkills::isSkillRunning() const { return false; }

void FightSkills::onTrick() {
    PalyerPlane* player = fight_.getPlayer();
    if (!trickAllowed_ || !player) return;
    CppToLua* scripts = CppToLua::getInstance();
    player->setTrickCount(scripts->getItemCount(0));
    if (player->getTrickCount() == 0) {
        fight_.setGameSpeed(1.0f);
        fight_.onPause(false);
        scripts->quickBuyItem(&fight_, 4);
        return;
    }
    if (trickAnimation_) return;  // the last one still runs
    stopSkill(player->getPosition(), 1);
    AudioManage::playEffect("skill_kill_all");
    player->setTrickCount(player->getTrickCount() - 1);
    state_.itemUseCount += 1;
    fight_.getAwards().skillBulletGold(-1, 1.2f, 0);
    // The battle darkens while the enemies stand frozen, then each wave takes the trick.
    const eng::Size win = eng::Director::getInstance().getWinSize();
    eng::DrawNode* shade = eng::DrawNode::create();
    shade->drawSolidRect({0, 0}, {win.width, win.height}, eng::Color4F{0, 0, 0, 125.0f / 255});
    fight_.addChild(shade, 201);
    fight_.createPauseEffect(2.0f, shade, true);
    state_.controlsEnabled = false;
    fight_.getHud().refreshTrick();
    eng::Armature* blast = eng::Armature::create("zhongjibisha");
    // Without the animation the trick still keeps the controls for its 3 s.
    trickAnimation_ = blast ? static_cast<eng::Node*>(blast) : eng::Node::create();
    if (blast) blast->getAnimation()->playWithIndex(0, 0);
    trickAnimation_->setPosition(player->getPosition());
    fight_.addChild(trickAnimation_.get(), 100);
    trickAnimation_->runAction(eng::Sequence::create(eng::DelayTime::create(3.0f), LambdaCallFunc::create([this] {
        trickAnimation_->removeFromParent();
        trickAnimation_ = nullptr;
        state_.controlsEnabled = true;
    })));
}

void FightSkills::createReceieveItemEffect() {}

void FightSkills::createParticleForceFiled() {}

void FightSkills::removeParticleForceFiled() {}

void FightSkills::createBlackHole(int, const eng::Vec2&) {}

void FightSkills::createUltrasoundEffect() {}

void FightSkills::onUltrasound() {}

void FightSkills::createBlessingEffect() {}

void FightSkills::removeBlessingEffect() {}

void FightSkills::createFuriousPrecent() { refreshFuriousPrecent(); }

void FightSkills::refreshFuriousPrecent() {
    // The gauge grows by one notch for each attack level, up to the furious state's full height.
    static constexpr std::array<float, 5> kHeights{0, 50, 101, 152, 204};
    eng::Sprite* gauge = fight_.getHud().getFuriousFill();
    PalyerPlane* player = fight_.getPlayer();
    if (!gauge || !player) return;
    int level = std::clamp(player->getAttackUps() + player->getAttackUpsLocked(), 0, 4);
    gauge->setTextureRect(eng::Rect(0, 0, 26, kHeights[static_cast<size_t>(level)]));
    gauge->setFlippedY(true);
}

void FightSkills::updateFuriousPrecent(float) {}

}  // namespace skyjoust
