#include "src/battle/FightSkills.h"

#include <algorithm>
#include <array>

#include "engine/actions/ActionComposites.h"
#include "engine/actions/ActionIntervals.h"
#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/base/Random.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"

#include "src/barrage/BarrageTypes.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/FightAwardNode.h"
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

float FightSkills::furiousHeight(int level) {
    // One notch for each attack level, up to the furious state's full height.
    static constexpr std::array<float, 5> kHeights{0, 50, 101, 152, 204};
    return kHeights[static_cast<size_t>(std::clamp(level, 0, 4))];
}

int FightSkills::attackLevel() const {
    PalyerPlane* player = fight_.getPlayer();
    return player ? player->getAttackUps() + player->getAttackUpsLocked() : 0;
}

void FightSkills::showFurious(float height) {
    furiousShown_ = height;
    if (eng::Sprite* gauge = fight_.getHud().getFuriousFill()) {
        gauge->setTextureRect(eng::Rect(0, 0, 26, height));
        gauge->setFlippedY(true);
    }
}

void FightSkills::refreshFuriousPrecent() { showFurious(furiousHeight(attackLevel())); }

void FightSkills::createFuriousPrecent() {
    refreshFuriousPrecent();
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    // The levels gained beyond the first come back as attack pick-ups: each flies out to a point beside
    // the craft (right and up first) inside the window, then off to an edge and on from there.
    const eng::Size win = eng::Director::getInstance().getWinSize();
    const eng::Rect window(0, 0, win.width, win.height);
    const eng::Vec2 from = player->getPosition();
    FightAwards& awards = fight_.getAwards();
    for (int i = 1; i < player->getAttackUps(); ++i) {
        FightAwardNode* award = awards.addAward(1, from);
        if (!award) continue;
        award->setCollectable(false);
        eng::Vec2 aside = from;
        for (eng::Vec2 sign : {eng::Vec2(1, 1), eng::Vec2(1, -1), eng::Vec2(-1, 1), eng::Vec2(-1, -1)}) {
            float x = static_cast<float>(100 + eng::random31() % 80), y = static_cast<float>(100 + eng::random31() % 200);
            eng::Vec2 point = from + eng::Vec2(sign.x * x, sign.y * y);
            if (window.containsPoint(point)) {
                aside = point;
                break;
            }
        }
        award->runAction(eng::Sequence::create(
            eng::MoveTo::create((aside - from).length() / 500, aside), LambdaCallFunc::create([&awards, award] {
                award->setCollectable(true);
                award->setLastPoint(award->getPosition());
                awards.flyToEdge(award);
            })));
    }
}

void FightSkills::updateFuriousPrecent(float dt) {
    PalyerPlane* player = fight_.getPlayer();
    if (!player) return;
    if (state_.furiousTimeLeft != 0 && state_.furiousDuration != 0) {
        state_.furiousTimeLeft = std::max(0.0f, state_.furiousTimeLeft - dt);
        showFurious(furiousHeight(4) * state_.furiousTimeLeft / state_.furiousDuration);
        return;
    }
    const float target = furiousHeight(std::min(attackLevel(), 4));
    showFurious(std::min(target, furiousShown_ + 500 * dt));
    if (furiousShown_ == furiousHeight(4)) {
        player->doFurious();
        state_.furiousTimeLeft = state_.furiousDuration;
        state_.awardTimers[8] = state_.furiousDuration;
    }
}

}  // namespace skyjoust
