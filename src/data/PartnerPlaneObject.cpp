/*
 * Builds a wing-man from two table rows, one found by its id and one by id and level, and drives
 * the preview barrage it shoots before a fight. The preview exists only after init() has got past
 * the armature, and showing, refreshing or cleaning up relies on it. The pattern to shoot is one
 * shared string: furious() overwrites it and rereading the level restores it.
 */
#include "src/data/PartnerPlaneObject.h"

#include <algorithm>

#include "engine/particles/ParticleBatchNode.h"
#include "src/data/TableManager.h"

namespace skyjoust {

PartnerPlaneObject* PartnerPlaneObject::create(int id, int level) {
    return eng::Factory::create<PartnerPlaneObject>(id, level);
}

PartnerPlaneObject::~PartnerPlaneObject() {
    // Once placed, the container hangs under the dragon's parent, not under this node, so it has
    // to be taken out here. The pointer is null when init() stopped at the armature.
    if (preview_) preview_->getContainer()->removeFromParent();
}

bool PartnerPlaneObject::init() {
    readLevel();
    const PartnerInfo& info = TableManager::getInstance().partnerInfos[getID()];
    setLevelMax(info.levelMax);
    setPlaneName(info.planeName);
    setFurious(info.furious);
    setArmatureFile(info.armatureFile);
    setArmatureFilePath("res/animation/plane/partner_plane/");
    if (!initArmature()) return false;

    preview_ = std::make_unique<PreviewBarrage>();
    preview_->getContainer()->setContentSize(getContentSize());
    if (auto* particles = eng::ParticleBatchNode::create("res/particle/A0005_0802.png", 500))
        preview_->getContainer()->addChild(particles);
    return true;
}

void PartnerPlaneObject::readLevel() {
    const PartnerLevelInfo& level = TableManager::getInstance().partnerLevelInfos[{getID(), getLevel()}];
    setHP(level.hp);
    setAtk(level.atk);
    setBullet(level.bullet);
}

void PartnerPlaneObject::wait(bool show) {
    playFirstMovement(false);
    if (!show) {
        preview_->stop();
        return;
    }
    if (!getParent()) return;
    // Until the dragon is itself in a parent the flag stays false, and the next showing tries
    // again.
    if (!previewPlaced_) {
        // Beside the dragon that carries this wing-man, where the wing-man's bone puts it.
        eng::Bone* bone = getParentBone();
        eng::Armature* dragon = bone ? bone->getArmature() : nullptr;
        if (dragon && dragon->getParent()) {
            dragon->getParent()->addChild(preview_->getContainer());
            eng::BonePose place = bone->getWorldInfo();
            preview_->getContainer()->setPosition(dragon->getPosition() + eng::Vec2(place.x, place.y));
            previewPlaced_ = true;
        }
    }
    preview_->play(getBullet());
}

bool PartnerPlaneObject::levelUp(int n) {
    // At level 9 of 10, n = 3 gives min(12, 10) = 10, and n = -20 gives max(1, -11) = 1.
    setLevel(std::max(1, std::min(getLevel() + n, getLevelMax())));
    readLevel();
    return true;
}

void PartnerPlaneObject::furious() { setBullet(getFurious()); }

void PartnerPlaneObject::reset() { levelUp(0); }

void PartnerPlaneObject::refresh() {
    // Stopping first removes the emitters of the old pattern before the current one starts.
    wait(false);
    wait(true);
}

void PartnerPlaneObject::cleanUp() { preview_->stop(); }

}  // namespace skyjoust
