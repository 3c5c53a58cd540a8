/*
 * Turns the table rows of a dragon and its level into a craft that can be shown, levelled and
 * previewed. init() fills the fields and builds the armature before it attaches the rider and the
 * hit marker. Level changes go through levelUpInternal(), which rereads the row and so also puts
 * the normal pattern back; furious() only swaps the pattern name, and wait(true) is what plays it.
 * The status display is a timer that drives these same methods and finds its way back through
 * homeLevel_.
 */
#include "src/data/FlyDragonObject.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/LabelAtlas.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Layout.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/Emitter.h"
#include "src/data/TableManager.h"

namespace skyjoust {

namespace {

// The container sits this far left of the dragon, so the preview's emitters are placed this far right.
const eng::Vec2 kPreviewOffset{200, 0};
constexpr float kStatusInterval = 1.5f;
constexpr float kMarkerFrameTime = 0.15f;

// Id 3 and index 2 give "collison_3_2.png". Two ints of at most 11 characters each and 14 fixed
// characters fit the buffer.
std::string markerFrame(int id, int index) {
    char name[64];
    std::snprintf(name, sizeof name, "collison_%d_%d.png", id, index);
    return name;
}

// A picture of the loaded sheets, else a picture file.
eng::Sprite* picture(const std::string& name) {
    if (eng::SpriteFrame* frame = eng::SpriteFrameCache::getInstance().findSpriteFrame(name))
        return eng::Sprite::createWithSpriteFrame(frame);
    return eng::Sprite::create(name);
}

}  // namespace

FlyDragonObject* FlyDragonObject::create(int id, int level) { return eng::Factory::create<FlyDragonObject>(id, level); }

FlyDragonObject::~FlyDragonObject() = default;

bool FlyDragonObject::init() {
    homeLevel_ = getLevel();
    statusCounter_ = 1;
    lastStatusMs_ = eng::Clock::wallMilliseconds();
    readLevel();
    const DragonInfo& info = TableManager::getInstance().dragonInfos[getID()];
    setLevelMax(info.levelMax);
    setPlaneName(info.planeName);
    setFurious(info.furious);
    setFuriousTime(info.furiousTime);
    setCollisonX(info.collisonX);
    setCollisonY(info.collisonY);
    setCollisonScale(info.collisonScale);
    setArmatureFile(info.armatureFile);
    setArmatureFilePath(kArmatureFolder);
    // Uses the armature file and folder set just above, and must come before setKnight(), which
    // looks for a bone.
    if (!initArmature()) return false;

    // The rider starts at level 1, whatever the dragon's level.
    setKnight(KnightObject::create(knightOf(getID()), 1));
    preview_ = std::make_unique<PreviewBarrage>();
    initCollisionMarker();
    return true;
}

void FlyDragonObject::readLevel() {
    const DragonLevelInfo& level = TableManager::getInstance().dragonLevelInfos[{getID(), getLevel()}];
    setHP(level.hp);
    setAtk(level.atk);
    // Overwrites the name that furious() may have put here; reset() relies on this to end the
    // furious pattern.
    setBullet(level.bullet);
    setMP(level.mp);
    setGrowPoint(level.growPoint);
}

void FlyDragonObject::initCollisionMarker() {
    auto& frames = eng::SpriteFrameCache::getInstance();
    frames.addSpriteFramesWithFile("res/bullets/bullets.plist", "res/bullets/bullets.png");
    marker_ = eng::Sprite::createWithSpriteFrameName(markerFrame(getID(), 1));
    if (!marker_) return;
    // Holds references, so the frames live as long as the timer callback that owns the copy.
    std::vector<eng::RefPtr<eng::SpriteFrame>> cycle;
    for (int i = 1; i <= 3; ++i) {
        if (eng::SpriteFrame* frame = frames.getSpriteFrameByName(markerFrame(getID(), i))) cycle.emplace_back(frame);
    }
    // The table gives percent: 50 becomes a scale of 0.5.
    marker_->setScale(getCollisonScale() / 100);
    eng::Sprite* marker = marker_;
    size_t shown = 0;
    marker_->schedule(
        [marker, cycle, shown](float) mutable {
            if (cycle.empty()) return;
            // With three frames the first tick shows index 1, since the marker starts on index 0,
            // then 2, then 0 again.
            shown = (shown + 1) % cycle.size();
            marker->setSpriteFrame(cycle[shown].get());
        },
        kMarkerFrameTime, "collison");
    marker_->setPosition(getCollisonX(), getCollisonY());
    addChild(marker_, 1000);
}

void FlyDragonObject::wait(bool show) {
    playFirstMovement(false);
    if (!show) {
        preview_->stop();
    } else if (getParent()) {
        // The container is added and placed once; cleanUp() clears the flag, so a later wait(true)
        // adds it again.
        if (!previewPlaced_) {
            eng::Node* container = preview_->getContainer();
            getParent()->addChild(container);
            container->setContentSize(getContentSize());
            // With the dragon at x = 300 the container sits at 100, and update() puts an emitter
            // without an offset at 200 inside it, which is 300 again.
            container->setPosition(getPosition() - kPreviewOffset);
            previewPlaced_ = true;
        }
        // The pattern name is read only here, so a new one shows after the next wait(true).
        preview_->play(getBullet());
    }
    if (knight_) knight_->wait(show);
    for (auto& [position, partner] : partners_) partner->wait(show);
}

void FlyDragonObject::update(float dt) {
    Armature::update(dt);
    if (!preview_->getSystem()) return;
    for (skyjoust::Emitter* emitter : preview_->getSystem()->getEmitterArray()) {
        // Set from the offsets afresh each frame, not added to the old position, so nothing
        // accumulates.
        emitter->setPosition(kPreviewOffset +
                             eng::Vec2(emitter->getCoordinateXOffset(), emitter->getCoordinateYOffset()));
    }
}

bool FlyDragonObject::levelUpInternal(int n, bool preview) {
    // A move of zero or less passes even at the highest level: reset() may ask for 0 there and
    // needs the reread below.
    if (n > 0 && getLevel() >= getLevelMax()) return false;
    // Level 9 of 10 with n = 3 gives 10; level 2 with n = -5 gives 1.
    setLevel(std::max(1, std::min(getLevel() + n, getLevelMax())));
    readLevel();
    // A preview leaves homeLevel_ alone, so reset() can still return to it.
    if (preview) return true;

    showingFurious_ = false;
    homeLevel_ = getLevel();
    statusCounter_ = 1;
    int64_t now = eng::Clock::wallMilliseconds();
    // A status step that was due while the level changed would show the old level: skip it.
    if (now - lastStatusMs_ > 1000) skipNextStatus_ = true;
    lastStatusMs_ = now;
    refreshStatusMarks();
    return true;
}

void FlyDragonObject::cleanUp(bool withWingmen) {
    preview_->stop();
    if (withWingmen) {
        for (auto& [position, partner] : partners_) partner->cleanUp();
    }
    preview_->getContainer()->removeFromParent();
    previewPlaced_ = false;
}

void FlyDragonObject::furious() {
    setBullet(getFurious());
    for (auto& [position, partner] : partners_) partner->furious();
}

void FlyDragonObject::reset() {
    // Home level 3 while 5 is shown moves by -2. When the level is already home, the move of 0
    // still restores the normal pattern.
    levelUp(homeLevel_ - getLevel());
    for (auto& [position, partner] : partners_) partner->reset();
}

void FlyDragonObject::refresh() {
    wait(false);
    wait(true);
}

void FlyDragonObject::setKnight(KnightObject* knight) {
    // Also covers clearing the rider when there is none.
    if (knight == knight_.get()) return;
    knight_ = knight;
    eng::Bone* bone = getBone("layer10");
    if (!bone) return;
    if (knight) {
        bone->addDisplay(knight, 0);
        bone->changeDisplayWithIndex(0, true);
        knight->setVisible(true);
    } else if (bone->getDisplayCount() > 0) {
        bone->removeDisplay(0);
    }
}

const char* FlyDragonObject::boneOf(int position) { return position == LEFT ? "layer11" : "layer12"; }

bool FlyDragonObject::findPartnerPlane(int position, int id) const {
    auto it = partners_.find(position);
    // Compares ids, not pointers, so two objects of the same wing-man count as one.
    return it != partners_.end() && it->second && it->second->getID() == id;
}

void FlyDragonObject::setPartnerPlane(int position, PartnerPlaneObject* plane, bool show) {
    auto it = partners_.find(position);
    // This reference keeps the old plane alive until the method returns, even after its slot is
    // erased or overwritten.
    eng::RefPtr<PartnerPlaneObject> old = it != partners_.end() ? it->second : nullptr;
    if (old.get() == plane) return;
    eng::Bone* bone = getBone(boneOf(position));
    if (old) old->wait(false);
    int other = position == LEFT ? RIGHT : LEFT;
    // One wing-man cannot fly in both slots: putting it in the second one clears that one instead.
    if (!plane || findPartnerPlane(other, plane->getID())) {
        // With wing-man 7 on the left, putting 7 on the right empties the right slot and leaves
        // the left as it is.
        partners_.erase(position);
        if (bone && bone->getDisplayCount() > 0) bone->removeDisplay(0);
        return;
    }
    partners_[position] = plane;
    if (bone) {
        bone->addDisplay(plane, 0);
        bone->changeDisplayWithIndex(0, true);
    }
    plane->setVisible(true);
    plane->wait(show);
}

// The pointers are borrowed: the dragon keeps the references. A slot without a wing-man has no
// entry.
std::map<int, PartnerPlaneObject*> FlyDragonObject::getPartnerPlanes() const {
    std::map<int, PartnerPlaneObject*> planes;
    for (const auto& [position, partner] : partners_) planes[position] = partner.get();
    return planes;
}

// From home level 3 of 10, the first tick shows 4 and takes the counter to 0, the second shows 5
// with the furious pattern, and the third steps to 6 but resets to 3. At the highest level the
// step fails, so furious comes at once and the next tick resets.
void FlyDragonObject::onChangeStatus(float) {
    if (skipNextStatus_) {
        skipNextStatus_ = false;
        return;
    }
    // Stamped before reset() can run below: levelUpInternal() measures from this time, and the
    // stamp of the previous tick, some 1500 ms old, would make it skip the next step.
    lastStatusMs_ = eng::Clock::wallMilliseconds();
    bool stepped = levelUpInternal(1, true);
    if (showingFurious_) {
        reset();
        showingFurious_ = false;
    } else if (stepped && statusCounter_ > 0) {
        statusCounter_ -= 1;
    } else {
        // Must follow the level step, whose reread would overwrite the furious name.
        furious();
        showingFurious_ = true;
        statusCounter_ = 1;
    }
    preview_->clearBullets();
    refresh();
    refreshStatusMarks();
}

void FlyDragonObject::startChangeStatus() {
    auto* page = dynamic_cast<eng::ui::Layout*>(getParent());
    if (!page) return;
    const eng::Size size = page->getContentSize();
    auto place = [&](eng::Node* mark, float x, float y, int tag) {
        // A picture that could not be created is left out; the others are still placed.
        if (!mark) return;
        mark->setAnchorPoint({0, 0.5f});
        // Positions are fractions of the page: at a width of 500, 0.16 puts the mark's left edge
        // at 80.
        mark->setPosition(x * size.width, y * size.height);
        page->addChild(mark, 50, tag);
    };
    place(picture("common_use_texture_lv.png"), 0.1f, 0.85f, eng::Node::INVALID_TAG);
    place(picture("common_use_texture_max.png"), 0.16f, 0.85f, TAG_MAX);
    place(picture("common_use_texture_furious.png"), 0.16f, 0.85f, TAG_FURIOUS);
    place(eng::LabelAtlas::create(std::to_string(getLevel()), "res/ui/label_atlas_level_number.png", 13, 19, '0'),
          0.16f, 0.848f, TAG_LEVEL);
    // Needs the marks in place, as it finds them by tag.
    refreshStatusMarks();
    schedule([this](float dt) { onChangeStatus(dt); }, kStatusInterval, "onChangeStatus");
}

void FlyDragonObject::refreshStatusMarks() {
    eng::Node* parent = getParent();
    if (!parent) return;
    bool atMax = getLevel() == getLevelMax();
    // One of the three marks is visible at a time, since they share a spot: furious first, then
    // max, else the level number.
    if (eng::Node* mark = parent->getChildByTag(TAG_MAX)) mark->setVisible(atMax && !showingFurious_);
    if (eng::Node* mark = parent->getChildByTag(TAG_FURIOUS)) mark->setVisible(showingFurious_);
    if (eng::Node* mark = parent->getChildByTag(TAG_LEVEL)) {
        mark->setVisible(!atMax && !showingFurious_);
        if (auto* label = dynamic_cast<eng::LabelAtlas*>(mark)) label->setString(std::to_string(getLevel()));
    }
}

void FlyDragonObject::stopChangeStatus() {
    // Brings back the home level and normal pattern first; otherwise the dragon would keep the
    // previewed ones.
    reset();
    unschedule("onChangeStatus");
    if (eng::Node* parent = getParent()) {
        for (int tag : {TAG_MAX, TAG_FURIOUS, TAG_LEVEL}) parent->removeChildByTag(tag);
    }
}

}  // namespace skyjoust
