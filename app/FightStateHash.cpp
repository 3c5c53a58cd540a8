#include "app/FightStateHash.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <typeinfo>

#include "engine/base/Random.h"
#include "engine/scene/SpriteBatchNode.h"
#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/barrage/Emitter.h"
#include "src/battle/FightLayer.h"
#include "src/battle/FightSkills.h"
#include "src/battle/PalyerPlane.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"

namespace skyjoust {

namespace {

// The batches hold bullets and emitters (which are bullets too) and the emission flashes (plain sprites).
// Comparing the exact type is much cheaper than a dynamic_cast, which stays for any other kind.
const Bullet* asBullet(const eng::Node* node) {
    const std::type_info& type = typeid(*node);
    if (type == typeid(Bullet)) return static_cast<const Bullet*>(node);
    if (type == typeid(Emitter)) return static_cast<const Emitter*>(node);
    if (type == typeid(eng::Sprite)) return nullptr;
    return dynamic_cast<const Bullet*>(node);
}

// One walk over the state for both the hash and the dump: the visitor sees each object, then its fields;
// a bullet, of which there are thousands, in one call.
template <class Visitor>
void walk(FightLayer* fight, Visitor& v) {
    v.object("random", 0);
    v.field("state", eng::randomState());
    if (!fight) return;
    const FightState& state = fight->getState();
    v.object("fight", state.stageId);
    v.field("score", state.pointCount);
    v.field("gold", state.goldCount);
    v.field("kills", state.killCount);
    v.field("spawned", state.spawnedCount);
    v.field("waves", state.startedWaveCount);
    v.field("shield", state.shieldState);
    v.field("time", state.fightTime);
    v.field("mp", fight->getSkills().getMP());
    if (const PalyerPlane* craft = fight->getPlayer()) {
        v.object("craft", 0);
        v.field("x", craft->getPositionX());
        v.field("y", craft->getPositionY());
        v.field("lives", craft->getLives());
        v.field("shields", craft->getShieldCount());
        v.field("attack", craft->getAttackUps());
    }
    int64_t unitIndex = 0;
    for (const auto& [waveId, wave] : fight->getActiveWaves())
        for (const auto& [planeId, plane] : wave->getPlanes())
            for (const auto& [index, unit] : plane->getUnitMap()) {
                if (!unit) continue;
                v.object("enemy", unitIndex++);
                v.field("wave", waveId);
                v.field("plane", planeId);
                v.field("monster", unit->getMonsterId());
                v.field("x", unit->getPositionX());
                v.field("y", unit->getPositionY());
                v.field("hp", unit->getHP());
            }
    int side = 0;
    for (BulletTextureCache* cache : {fight->getEnemyBulletCache(), fight->getPlayerBulletCache()}) {
        if (cache)
            for (eng::SpriteBatchNode* batch : {cache->getNormalBatch(), cache->getHighLightBatch()}) {
                if (!batch) continue;
                // The highlight batch also holds emission flashes, which are no bullets. The batch is read with
                // its gaps (in the same order), so that taking the hash closes none of them.
                for (eng::Node* child : batch->getChildrenWithGaps())
                    if (const Bullet* bullet = child ? asBullet(child) : nullptr) v.bullet(*bullet, side);
            }
        ++side;
    }
}

uint32_t bitsOf(float value) {
    uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Every value's bits, in walk order, through a 64-bit multiply-xorshift chain. The bullets, thousands of
// them, are each mixed on their own and summed, so no bullet waits for the one before (their drawing
// order, which the sum does not see, changes nothing in a fight); the sum joins the chain at the end.
struct Hasher {
    uint64_t h = 0x84222325CBF29CE4ull;
    uint64_t bullets = 0;
    void mix(uint64_t x) {
        h = (h ^ x) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 29;
    }
    uint64_t finish() {
        mix(bullets);
        return h;
    }
    void bullet(const Bullet& b, int side) {
        const uint64_t identity = static_cast<uint64_t>(b.getSerial()) << 32 ^
                                  static_cast<uint64_t>(static_cast<uint32_t>(b.getBulletTypeId())) << 1 ^
                                  static_cast<uint64_t>(side);
        const uint64_t place = static_cast<uint64_t>(bitsOf(b.getPositionX())) << 32 | bitsOf(b.getPositionY());
        const uint64_t flight = static_cast<uint64_t>(bitsOf(b.getBulletSpeed())) << 32 | bitsOf(b.getBulletDirection());
        uint64_t v = identity * 0x9E3779B97F4A7C15ull + place * 0xC2B2AE3D27D4EB4Full + flight * 0x165667B19E3779F9ull;
        v ^= v >> 31;
        bullets += v * 0x94D049BB133111EBull;
    }
    void object(const char* kind, int64_t id) {
        mix(static_cast<uint64_t>(kind[0]) << 56 ^ static_cast<uint64_t>(id));
    }
    void field(const char*, uint64_t value) { mix(value); }
    void field(const char*, int64_t value) { mix(static_cast<uint64_t>(value)); }
    void field(const char* name, int value) { field(name, static_cast<int64_t>(value)); }
    void field(const char* name, uint32_t value) { field(name, static_cast<int64_t>(value)); }
    void field(const char*, float value) { mix(bitsOf(value)); }
};

struct Dumper {
    std::vector<std::string> lines;
    char buffer[64];
    void object(const char* kind, int64_t id) {
        std::snprintf(buffer, sizeof buffer, "%s %" PRId64, kind, id);
        lines.emplace_back(buffer);
    }
    void append(const char* name, const char* value) {
        lines.back() += ' ';
        lines.back() += name;
        lines.back() += '=';
        lines.back() += value;
    }
    void field(const char* name, uint64_t value) {
        std::snprintf(buffer, sizeof buffer, "%016" PRIx64, value);
        append(name, buffer);
    }
    void field(const char* name, int64_t value) {
        std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
        append(name, buffer);
    }
    void field(const char* name, int value) { field(name, static_cast<int64_t>(value)); }
    void field(const char* name, uint32_t value) { field(name, static_cast<int64_t>(value)); }
    // Nine significant digits tell any two floats apart.
    void field(const char* name, float value) {
        std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
        append(name, buffer);
    }
    void bullet(const Bullet& b, int side) {
        object("bullet", b.getSerial());
        field("side", side);
        field("model", b.getBulletTypeId());
        field("x", b.getPositionX());
        field("y", b.getPositionY());
        field("speed", b.getBulletSpeed());
        field("direction", b.getBulletDirection());
    }
};

}  // namespace

uint64_t FightStateHash::hash(FightLayer* fight) {
    Hasher hasher;
    walk(fight, hasher);
    return hasher.finish();
}

std::vector<std::string> FightStateHash::dump(FightLayer* fight) {
    Dumper dumper;
    walk(fight, dumper);
    return std::move(dumper.lines);
}

}  // namespace skyjoust
