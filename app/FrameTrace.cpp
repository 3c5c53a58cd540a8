/*
 * Builds one JSON object per call as text, with no newline at its end. Both entry points open the
 * object, write the frame number and pass the same writer to the helpers, which each append a key
 * and its array. bulletsLine() reads the cache it is given, while fightLine() takes the cache from
 * the fight; no state outlives a call.
 */
#include "app/FrameTrace.h"

#include <cmath>

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "src/barrage/Bullet.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/battle/FightLayer.h"
#include "src/waves/EnemyPlane.h"
#include "src/waves/EnemySprite.h"
#include "src/waves/FightWaveNode.h"

namespace skyjoust {

namespace {

using Writer = rapidjson::Writer<rapidjson::StringBuffer>;

// RapidJSON's Double() writes no value for NaN or infinity, which would leave a key without one
// and break the line. The floating-point fields here all go through this.
void number(Writer& w, double value) {
    if (std::isfinite(value)) w.Double(value);
    else w.Null();
}

// Needs an object open on the writer, since it begins with a key. A null cache still gives an
// empty array, so the key is there in every line.
void bullets(Writer& w, const BulletTextureCache* cache) {
    w.Key("bullets");
    w.StartArray();
    if (cache)
        for (Bullet* b : cache->getAllBullets()) {
            w.StartObject();
            w.Key("id");
            w.Uint(b->getSerial());
            w.Key("x");
            number(w, b->getPositionX());
            w.Key("y");
            number(w, b->getPositionY());
            w.Key("speed");
            number(w, b->getBulletSpeed());
            w.Key("direction");
            number(w, b->getBulletSpeedDirection());
            w.Key("kind");
            w.Int(b->getBulletTypeId());
            w.Key("age");
            number(w, b->getAge());
            w.EndObject();
        }
    w.EndArray();
}

void enemies(Writer& w, const FightLayer* fight) {
    w.Key("enemies");
    w.StartArray();
    if (fight)
        for (const auto& [waveId, wave] : fight->getActiveWaves())
            for (const auto& [planeId, plane] : wave->getPlanes())
                for (const auto& [index, unit] : plane->getUnitMap()) {
                    // An empty entry is skipped, but the others keep their map key as "unit", so
                    // their numbers do not shift.
                    if (!unit) continue;
                    // The unit's own position is relative to its parent; the world position lets
                    // units of different planes be compared.
                    const eng::Vec2 p = unit->convertToWorldSpaceAR({0, 0});
                    w.StartObject();
                    w.Key("wave");
                    w.Int(waveId);
                    w.Key("plane");
                    w.Int(planeId);
                    w.Key("unit");
                    w.Int(index);
                    w.Key("monster");
                    w.Int(unit->getMonsterId());
                    w.Key("x");
                    number(w, p.x);
                    w.Key("y");
                    number(w, p.y);
                    w.Key("hp");
                    w.Int(unit->getHP());
                    w.Key("maxHp");
                    w.Int(unit->getMaxHP());
                    w.Key("dying");
                    w.Bool(unit->isDying());
                    w.EndObject();
                }
    w.EndArray();
}

}  // namespace

std::string FrameTrace::bulletsLine(uint64_t frame, const BulletTextureCache* cache) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("frame");
    w.Uint64(frame);
    bullets(w, cache);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

std::string FrameTrace::fightLine(uint64_t frame, FightLayer* fight) {
    rapidjson::StringBuffer buffer;
    Writer w(buffer);
    w.StartObject();
    w.Key("frame");
    w.Uint64(frame);
    enemies(w, fight);
    // Player bullets are not part of this line. With no fight both arrays are empty.
    bullets(w, fight ? fight->getEnemyBulletCache() : nullptr);
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

}  // namespace skyjoust
