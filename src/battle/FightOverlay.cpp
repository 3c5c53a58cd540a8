/*
 * Redraws a diagnostic picture of a fight each time the node is drawn. One flag, kept outside any
 * single fight, decides whether fights carry an overlay: setShown changes it and acts on the
 * running fight, and attachTo obeys it for the fight it is given. From then on draw drives
 * everything through refresh, which clears the old shapes, finds the fight as its parent, and
 * paints enemies, hazards, craft and text in that order. Figures handed to setLastFrame stay in a
 * second shared value until they are replaced or forgotten, and the text prefers them to its own
 * count.
 */
#include "src/battle/FightOverlay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

#include "engine/base/Vec2.h"
#include "engine/resources/Image.h"
#include "engine/scene/Director.h"
#include "engine/scene/DrawNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/Emitter.h"
#include "src/battle/CollisionDetection.h"
#include "src/battle/FightCollisions.h"
#include "src/battle/FightCounters.h"
#include "src/battle/FightLayer.h"
#include "src/battle/PalyerPlane.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWave.h"
#include "src/waves/FightWaveNode.h"

namespace skyjoust {

namespace {

// Kept outside the overlay node, so the choice outlives a fight and attachTo still finds it for
// the next one.
bool gShown = false;
// Empty until setLastFrame is called; drawText then falls back to figures it counts itself.
std::optional<FightOverlay::LastFrame> gLastFrame;

constexpr float kTextSize = 12;
constexpr float kMargin = 6;
// The text's top, below the HUD's top row.
constexpr float kTextTop = 105;
// The short stroke along each emit point's direction, and the dot on an emitter.
constexpr float kEmitStroke = 14;
constexpr float kEmitterDot = 2;

// A barrage direction: degrees clockwise from +x, y up.
eng::Vec2 direction(float degrees) {
    const float r = degrees * eng::kPi / 180;
    // The sine is negated because the angle runs clockwise while y points up: 0 gives (1, 0) and
    // 90 gives (0, -1), straight down.
    return {std::cos(r), -std::sin(r)};
}

// One decimal, so 12.34 becomes "12.3 s". snprintf cuts a result that would not fit in the buffer.
std::string seconds(float s) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f s", static_cast<double>(s));
    return text;
}

}  // namespace

FightOverlay* FightOverlay::create() { return eng::Factory::create<FightOverlay>(); }

bool FightOverlay::init() {
    // setShown and attachTo find the overlay among the fight's children by this name.
    setName(kName);
    shapes_ = eng::DrawNode::create();
    panel_ = eng::DrawNode::create();
    text_ = eng::Label::createWithSystemFont("", "Arial", kTextSize);
    if (!shapes_ || !panel_ || !text_) return false;
    // The order of the three children matters: the translucent panel must darken the shapes below
    // it but lie under the text.
    addChild(shapes_, 0);
    addChild(panel_, 1);
    // With the anchor in the top right corner the text grows left and down from its position,
    // which is what drawText assumes when it sizes the panel.
    text_->setAnchorPoint({1, 1});
    text_->setTextColor({255, 255, 255, 255});
    addChild(text_, 2);
    return true;
}

void FightOverlay::setShown(bool on) {
    // Set before attachTo is called, since attachTo does nothing while the flag is off.
    gShown = on;
    FightLayer* fight = FightLayer::getRunningFight();
    if (!fight) return;
    if (on) {
        attachTo(*fight);
    } else if (eng::Node* overlay = fight->getChildByName(kName)) {
        overlay->removeFromParent();
    }
}

bool FightOverlay::isShown() { return gShown; }

void FightOverlay::attachTo(FightLayer& fight) {
    // The second test keeps a fight to one overlay, so switching it on twice, or switching it on
    // before the fight calls this too, adds no duplicate.
    if (!gShown || fight.getChildByName(kName)) return;
    if (FightOverlay* overlay = create()) fight.addChild(overlay, kZOrder);
}

void FightOverlay::setLastFrame(const LastFrame& last) { gLastFrame = last; }

void FightOverlay::forgetLastFrame() { gLastFrame.reset(); }

void FightOverlay::draw(eng::Renderer& renderer, const eng::AffineTransform& transform) {
    // Drawn after every update of the frame and before the children: they show what the frame shows.
    refresh();
    Node::draw(renderer, transform);
}

void FightOverlay::refresh() {
    // Cleared before the parent is checked, so an overlay whose parent is not a fight shows
    // nothing instead of its last shapes.
    shapes_->clear();
    panel_->clear();
    // Looked up on each refresh and not stored, so no pointer to a fight can outlive it here.
    auto* fight = dynamic_cast<FightLayer*>(getParent());
    if (!fight) {
        text_->setString("");
        return;
    }
    drawEnemies(*fight);
    drawHazards(*fight);
    drawCraft(*fight);
    drawText(*fight);
}

void FightOverlay::outline(const eng::Rect& rect, const eng::Color4F& color) {
    const float x0 = rect.getMinX(), x1 = rect.getMaxX(), y0 = rect.getMinY(), y1 = rect.getMaxY();
    // At two points or less the opposite strips would touch or overlap, so the whole rectangle is
    // filled instead.
    if (rect.size.width <= 2 || rect.size.height <= 2) {
        shapes_->drawSolidRect({x0, y0}, {x1, y1}, color);
        return;
    }
    // Top and bottom strips take the full width, and the side strips stop one point short of them,
    // so no corner is painted twice and a translucent colour stays even. A box 10 wide and 6 high
    // at the origin gets rows 0 to 1 and 5 to 6, and sides from 1 to 5.
    shapes_->drawSolidRect({x0, y0}, {x1, y0 + 1}, color);
    shapes_->drawSolidRect({x0, y1 - 1}, {x1, y1}, color);
    shapes_->drawSolidRect({x0, y0 + 1}, {x0 + 1, y1 - 1}, color);
    shapes_->drawSolidRect({x1 - 1, y0 + 1}, {x1, y1 - 1}, color);
}

void FightOverlay::drawEnemies(const FightLayer& fight) {
    const PalyerPlane* player = fight.getPlayer();
    // Without a craft the aim lines still keep their angle; only their length is then measured to
    // the origin.
    const eng::Vec2 craft = player ? player->getPosition() : eng::Vec2{};
    for (const auto& [waveId, wave] : fight.getActiveWaves()) {
        // A wave can own barrage systems besides those of its units, so both kinds are drawn.
        for (const BarrageSystem* system : wave->getWaveBarrages()) drawEmitters(system, kEnemyAimColor, craft);
        for (const auto& [planeId, plane] : wave->getPlanes()) {
            for (const auto& [index, unit] : plane->getUnitMap()) {
                // Skips the emitters of a dying unit along with its boxes.
                if (!unit || unit->isDying()) continue;
                if (unit->hasBodyBox()) outline(unit->getBodyBox(), kBodyBoxColor);
                for (const auto* bones : {&unit->getBodyBones(), &unit->getBossBones()})
                    for (const eng::Bone* bone : *bones) outline(unit->getBoneBox(*bone), kHitBoxColor);
                drawEmitters(unit->getBarrage(), kEnemyAimColor, craft);
            }
        }
    }
}

void FightOverlay::drawHazards(FightLayer& fight) {
    for (const eng::RefPtr<eng::Node>& particle : fight.getCollisions().getHarmfulParticles())
        if (particle) outline(FightCollisions::harmfulRect(*particle), kHazardColor);
}

void FightOverlay::drawEmitters(const BarrageSystem* system, const eng::Color4F& color, const eng::Vec2& aimTarget) {
    if (!system) return;
    for (const Emitter* emitter : system->getEmitterArray()) {
        // Emitters are placed where their bullets start, in the space of the bullet batches: the fight's.
        const eng::Vec2 at = emitter->getPosition();
        shapes_->drawDot(at, kEmitterDot, color);
        // A stopped emitter keeps its dot but gets no strokes or aim line.
        if (!emitter->isSystemRunning()) continue;
        for (const EmitPoint& point : emitter->getEmitPoints())
            shapes_->drawSegment(at, at + direction(point.getRotation()) * kEmitStroke, 0.5f, color);
        // An emitter that aims at the craft: its last aim, as far as the craft is now.
        if (emitter->getAimAtSelfPlane() && emitter->getAimedOnce()) {
            // The lower bound of 42 keeps the aim line longer than the 14 point strokes even when
            // the craft is very close; at a distance of 20 it is still drawn 42 long.
            const float reach = std::clamp(at.distance(aimTarget), 3 * kEmitStroke, 1000.0f);
            shapes_->drawSegment(at, at + direction(emitter->getLastAimAngle()) * reach, 0.5f, color);
        }
    }
}

void FightOverlay::drawCraft(const FightLayer& fight) {
    const PalyerPlane* player = fight.getPlayer();
    if (!player) return;
    // Only the set of systems for the current mode is drawn. A shooter without a system is fine,
    // as drawEmitters returns on null.
    for (int shooter = 0; shooter < PalyerPlane::kShooters; ++shooter)
        drawEmitters(player->isFuriousMode() ? player->getFuriousSystem(shooter) : player->getNormalSystem(shooter),
                     kCraftAimColor, player->getPosition());
    const eng::Sprite* sprite = player->getCollisonSprite();
    if (!sprite) return;
    // The rectangle the enemy bullets are tested against, and in it the collision image's pixels that count,
    // as runs of a row.
    const eng::Rect area = CollisionDetection::nodeRect(*sprite);
    const CollisionDetection* detection = CollisionDetection::GetInstance();
    if (const eng::Image* image = detection->getCollisionImage()) {
        for (int row = 0; row < image->getHeight(); ++row) {
            // Image rows count from the top while y grows upwards, so row 0 of an image 40 high
            // lands 39 above the area's lower edge.
            const float y = area.getMinY() + static_cast<float>(image->getHeight() - 1 - row);
            // The loop header has no step: the body moves col on by one over a pixel that does not
            // count, or to the end of a run. Each branch must advance it or the loop never ends.
            for (int col = 0; col < image->getWidth();) {
                if (!detection->isHitAreaPixel(col, row)) {
                    ++col;
                    continue;
                }
                // end is one past the run. With pixels 3, 4 and 5 set, col is 3 and end becomes 6,
                // giving one rectangle 3 wide instead of three shapes.
                int end = col + 1;
                while (end < image->getWidth() && detection->isHitAreaPixel(end, row)) ++end;
                shapes_->drawSolidRect({area.getMinX() + static_cast<float>(col), y},
                                       {area.getMinX() + static_cast<float>(end), y + 1}, kHitPixelColor);
                col = end;
            }
        }
    }
    // Drawn last so the outline lies over the pixel runs, and drawn even when there is no
    // collision image.
    outline(area, kHitAreaColor);
}

void FightOverlay::drawText(const FightLayer& fight) {
    // The -1 marks the time as not measured, so describe leaves the milliseconds out.
    LastFrame now{eng::Director::getInstance().getTotalFrames(), -1, FightCounters::of(const_cast<FightLayer*>(&fight))};
    // The string must be set before the content size is read below, or the panel would fit the
    // previous text.
    text_->setString(describe(fight, gLastFrame ? *gLastFrame : now));
    // Top right, below the HUD's top row (the score ends left of it, the shop button above it), over a dark
    // panel; the craft flies low and stays in sight.
    const eng::Size visible = eng::Director::getInstance().getVisibleSize();
    const eng::Vec2 corner{visible.width - kMargin, visible.height - kTextTop};
    text_->setPosition(corner);
    const eng::Size size = text_->getContentSize();
    panel_->drawSolidRect({corner.x - size.width - 4, corner.y - size.height - 3}, {corner.x + 4, corner.y + 3},
                          kPanelColor);
}

std::string FightOverlay::describe(const FightLayer& fight, const LastFrame& last) {
    std::string text;
    // snprintf limits each piece to this size; wave names, whose length is not known here, are
    // appended to the string directly instead.
    char line[160];
    const FightCounters& counters = last.counters;
    // The cast makes the argument match %llu whatever type uint64_t stands for on the platform.
    const auto frame = static_cast<unsigned long long>(last.frame);
    if (last.milliseconds >= 0)
        std::snprintf(line, sizeof line, "frame %llu  %.2f ms  %zu draw calls\n", frame, last.milliseconds,
                      counters.drawCalls);
    else
        std::snprintf(line, sizeof line, "frame %llu  %zu draw calls\n", frame, counters.drawCalls);
    text += line;
    std::snprintf(line, sizeof line, "bullets: %zu enemy, %zu player\nenemies: %zu\n", counters.enemyBullets,
                  counters.playerBullets, counters.enemies);
    text += line;
    const FightState& state = fight.getState();
    text += "fight " + seconds(state.fightTime);
    if (state.bossTimerOn) text += ", boss " + seconds(state.bossTime);
    text += "\n";

    for (const auto& [id, wave] : fight.getActiveWaves()) {
        // The spawn that comes next among its planes' timers.
        int nextPlane = 0;
        // Meaningful only once nextPlane is not 0, which marks that a timer was found. With 4.0 s
        // left for plane 3 and 1.5 s for plane 5, plane 5 is kept; on a tie the first one found
        // stays.
        float nextIn = 0;
        for (const auto& [planeId, plane] : wave->getPlanes())
            for (const auto& [spawn, left] : plane->getNextAppear())
                if (nextPlane == 0 || left < nextIn) {
                    nextPlane = spawn;
                    nextIn = left;
                }
        const size_t planes = wave->getPlanes().size();
        text += "wave " + std::to_string(id) + " " + wave->getWaveFile().getName() + ": " + seconds(wave->getElapsed()) +
                ", " + std::to_string(planes) + (planes == 1 ? " plane" : " planes");
        // A timer that has run below zero reads as 0.0 s.
        if (nextPlane != 0) text += ", plane " + std::to_string(nextPlane) + " in " + seconds(std::max(0.0f, nextIn));
        text += "\n";
    }
    for (const auto& [id, wave] : fight.getPendingWaves()) {
        text += "next " + std::to_string(id) + " " + wave.name + ": ";
        // A wave already counting shows the time left; otherwise the line names what it waits for,
        // such as "2.0 s after the end of 3".
        if (wave.counting)
            text += "in " + seconds(std::max(0.0f, wave.delay));
        else if (wave.startType == WAVE_START_AT_BEGIN)
            text += "when the waves begin";
        else
            text += seconds(wave.delay) + " after the " +
                    (wave.startType == WAVE_START_AFTER_END ? "end" : "start") + " of " + std::to_string(wave.afterId);
        text += "\n";
    }
    // Each subject ends its own line, so the last line break is dropped here to avoid an empty
    // line at the bottom.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

}  // namespace skyjoust
