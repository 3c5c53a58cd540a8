#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Color.h"
#include "engine/base/Create.h"
#include "engine/base/Rect.h"
#include "engine/scene/Node.h"
#include "src/battle/FightCounters.h"

namespace eng {
class DrawNode;
class Label;
}  // namespace eng

namespace skyjoust {

class BarrageSystem;
class FightLayer;

// The designer's overlay over a fight: the live bullets of each side, the enemies, the frame's time and draw
// calls; every emitter's position and where it aims; the boxes the collision passes test each enemy with and
// the craft's hit area; the waves with their timers. It is a child of the fight layer above everything else,
// so it moves with the layer (the screen shake) and shares its space. It only reads the fight: the boxes come
// from the functions the collision passes call, the counters from FightCounters. Its shapes and text are made
// again each time it is drawn, so they show the frame as it is drawn.
class FightOverlay : public eng::Node {
public:
    static constexpr int kZOrder = 1 << 30;
    static constexpr const char* kName = "FightOverlay";

    // What it draws, in these colours.
    static constexpr eng::Color4F kHitBoxColor{1.0f, 0.2f, 0.2f, 1.0f};     // bone boxes: player bullets and rams
    static constexpr eng::Color4F kBodyBoxColor{1.0f, 0.7f, 0.0f, 0.8f};    // the whole body: rams only
    static constexpr eng::Color4F kHazardColor{1.0f, 0.3f, 1.0f, 1.0f};     // the waves' moving hazards
    static constexpr eng::Color4F kHitAreaColor{0.2f, 1.0f, 0.2f, 1.0f};    // the craft's collision rectangle
    static constexpr eng::Color4F kHitPixelColor{0.2f, 1.0f, 0.2f, 0.45f};  // its pixels that can be hit
    static constexpr eng::Color4F kEnemyAimColor{1.0f, 0.95f, 0.25f, 0.9f};
    static constexpr eng::Color4F kCraftAimColor{0.25f, 0.9f, 1.0f, 0.7f};
    static constexpr eng::Color4F kPanelColor{0.0f, 0.0f, 0.0f, 0.45f};

    static FightOverlay* create();

    // On: every fight of the run shows the overlay, the running one at once; off: none does.
    static void setShown(bool on);
    static bool isShown();
    // Gives a fight its overlay while the overlay is shown (the fight calls it when it enters).
    static void attachTo(FightLayer& fight);
    // What the program measured of the frame it last ran: its number, the time its work took in milliseconds
    // (negative: not measured, and not shown) and the fight's counters after it. The overlay shows these figures
    // of that whole frame; until a program gives them it counts the fight as it draws.
    struct LastFrame {
        uint64_t frame = 0;
        double milliseconds = -1;
        FightCounters counters;
    };
    static void setLastFrame(const LastFrame& last);
    static void forgetLastFrame();

    // The text of the overlay for the fight with those figures: one line per subject.
    static std::string describe(const FightLayer& fight, const LastFrame& last);

    // Makes the shapes and the text again from the fight it belongs to (its parent).
    void refresh();
    void draw(eng::Renderer& renderer, const eng::AffineTransform& transform) override;

    eng::DrawNode* getShapes() const { return shapes_; }
    eng::Label* getText() const { return text_; }

protected:
    friend struct eng::Factory;
    FightOverlay() = default;
    bool init() override;

private:
    void drawEnemies(const FightLayer& fight);
    void drawHazards(FightLayer& fight);
    void drawEmitters(const BarrageSystem* system, const eng::Color4F& color, const eng::Vec2& aimTarget);
    void drawCraft(const FightLayer& fight);
    void drawText(const FightLayer& fight);
    // A rectangle's outline, one point wide inside its edges.
    void outline(const eng::Rect& rect, const eng::Color4F& color);

    eng::DrawNode* shapes_ = nullptr;  // children
    eng::DrawNode* panel_ = nullptr;
    eng::Label* text_ = nullptr;
};

}  // namespace skyjoust
