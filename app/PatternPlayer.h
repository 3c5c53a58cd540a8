#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"
#include "src/barrage/BarrageSystemDelegate.h"

namespace skyjoust {

class BarrageSystem;
class BulletTextureCache;

// What `skyjoust pattern NAME` is asked to do.
struct PatternOptions {
    std::string name;
    std::string side = "enemy";  // "enemy" or "player"
    uint64_t frames = 600;       // 0 in a window: until it is closed
    uint32_t seed = 1;
    std::optional<eng::Vec2> target;  // what aimed volleys aim at; none: they fire straight down
    std::string trace;                // one JSON line per frame with every live bullet
    std::string screenshot;
    uint64_t screenshotAt = 0;        // 0: the last frame
    bool window = false;              // play looping in a window instead of headless
};

// Plays one pattern alone on an empty fight-sized scene, as a shooter standing still would fire it: each
// frame the emitters are placed at the shooter plus their coordinate offsets, then the pattern ticks.
class PatternPlayer : public eng::Node, public BarrageSystemDelegate {
public:
    // Where the shooter stands: an enemy near the top, the player's craft near the bottom.
    static constexpr eng::Vec2 kEnemyShooter{240, 600};
    static constexpr eng::Vec2 kPlayerShooter{240, 160};

    static PatternPlayer* create(const PatternOptions& options);
    bool init(const PatternOptions& options);
    using eng::Node::init;

    void update(float dt) override;
    eng::Vec2 targetPlanePosition(bool* found) override;
    eng::Vec2 selfPlanePosition() override { return shooter_; }

    BarrageSystem* getBarrageSystem() const { return system_; }
    BulletTextureCache* getBulletTextureCache() const { return cache_; }
    // Every live bullet as one JSON object: {"frame":n,"bullets":[{"id","x","y","speed","direction","kind","age"}]}.
    std::string traceLine(uint64_t frame) const;

private:
    friend struct eng::Factory;
    PatternPlayer() = default;
    void placeEmitters();

    PatternOptions options_;
    eng::Vec2 shooter_;
    BulletTextureCache* cache_ = nullptr;  // a child
    BarrageSystem* system_ = nullptr;      // a child
};

}  // namespace skyjoust
