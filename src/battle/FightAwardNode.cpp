#include "src/battle/FightAwardNode.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/base/Create.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/base/JsonFields.h"
#include "src/data/TableManager.h"
#include "src/shell/Global.h"
#include "src/waves/StagePreload.h"

namespace skyjoust {

namespace {

constexpr double kEdgeTolerance = 1e-3;

bool near(double a, double b) { return std::fabs(a - b) <= kEdgeTolerance; }

// A coordinate that is no number becomes the edge it was meant for; infinities become the box's bounds.
double inBox(double v, double low, double high, double fallback) {
    if (std::isnan(v)) return fallback;
    return std::clamp(v, low, high);
}

}  // namespace

FightAwardNode* FightAwardNode::create(int itemId) { return eng::Factory::create<FightAwardNode>(itemId); }

bool FightAwardNode::init(int itemId) {
    itemId_ = itemId;
    TableManager& tables = TableManager::getInstance();
    bouncesLeft_ = eng::json::toInt(tables.getConfigTableValue("drop_rebound_cout"));
    eng::SpriteFrameCache& frames = eng::SpriteFrameCache::getInstance();
    const char* plate = itemId == kGoldItem ? "glod_1.png" : "fight_item_item_bg.png";
    // Without its picture the pick-up still flies and counts, unseen.
    eng::SpriteFrame* frame = frames.getSpriteFrameByName(plate);
    if (!(frame ? eng::Sprite::init(frame) : eng::Sprite::init())) return false;
    setAnchorPoint({0.5f, 0.5f});
    if (itemId == kGoldItem) return true;

    setCascadeOpacityEnabled(true);
    const eng::Vec2 centre(getContentSize().width / 2, getContentSize().height / 2);
    std::string image = eng::json::toString(tables.getItemTableValue(itemId, "image"));
    if (!image.empty())
        if (eng::Sprite* picture = eng::Sprite::createWithSpriteFrameName(image)) {
            picture->setPosition(centre);
            addChild(picture, 1);
        }
    std::string particle = StagePreload::itemParticleFile(itemId);
    if (Global::getInstance()->getShowParticles() && !particle.empty())
        if (eng::ParticleSystem* glow = eng::ParticleSystem::create(particle)) {
            glow->setPosition(centre);
            addChild(glow, 10);
        }
    return true;
}

eng::Rect FightAwardNode::getCollisonRect() const {
    const eng::Size& size = getContentSize();
    eng::Vec2 c = convertToWorldSpace({size.width / 2, size.height / 2});
    return eng::Rect(c.x - size.width / 2, c.y - size.height / 2, size.width, size.height / 2);
}

float FightAwardNode::flightAngle(const eng::Vec2& from, const eng::Vec2& to) {
    // atan2 of the magnitudes is |atan(dx / dy)| without dividing by a zero dy.
    return static_cast<float>(std::atan2(std::fabs(double(to.x) - from.x), std::fabs(double(to.y) - from.y)));
}

eng::Vec2 FightAwardNode::nextBouncePoint(const eng::Vec2& p, const eng::Vec2& last, float angle) {
    const double W = kBoxWidth, H = kBoxHeight;
    const double x = p.x, y = p.y;
    // A flight angle of 0 or a right angle makes one of the two tangents 0 and the other huge: the first
    // guess then leaves the box (or is no number) and the second one is used, held inside the box.
    const double a = std::clamp(static_cast<double>(angle), 0.0, M_PI_2);
    const double t = std::tan(a);
    const double c = std::tan(M_PI_2 - a);
    double qx = 0, qy = 0, fx = 0, fy = 0;
    bool outside = false;
    if (near(x, 0)) {
        if (last.y >= y) {
            qx = c * y, qy = H, fx = W, fy = y - W * t;
        } else {
            qx = (H - y) * t, qy = H, fx = W, fy = y + W * t;
        }
        outside = !(qx <= W);
    } else if (near(y, 0)) {
        if (x < last.x) {
            qx = 0, qy = x / t, fx = x - H * t, fy = H;
        } else {
            qx = W, qy = (W - x) * c, fx = x + H * t, fy = H;
        }
        outside = !(qy < H);
    } else if (near(x, W)) {
        qx = W - y / t, qy = 0, fx = 0, fy = y - W * t;
        outside = !(qx >= 0);
    } else if (near(y, H)) {
        qx = W, qy = H - (W - x) / t, fx = x + H * t, fy = 0;
        outside = !(qy >= 0);
    } else {
        return {0, 0};
    }
    if (outside) qx = fx, qy = fy;
    return {static_cast<float>(inBox(qx, 0, W, x)), static_cast<float>(inBox(qy, 0, H, y))};
}

}  // namespace skyjoust
