#include "tools/assetgen/ParticleArt.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/assetgen/BulletArt.h"
#include "tools/assetgen/EffectArt.h"
#include "tools/assetgen/ImageFile.h"

namespace skyjoust {

namespace {

// One emitter's keys (angles counter-clockwise, 90 up; sizes in pixels; times in seconds).
struct Emitter {
    std::string texture = "particle_glow.png";
    int maxParticles = 40;
    float duration = -1;  // -1: endless
    float emissionRate = 0;  // 0: maxParticles / life
    float life = 0.6f, lifeVar = 0.2f;
    float angle = 90, angleVar = 180;
    float speed = 60, speedVar = 20;
    V2 gravity{0, 0};
    float radialAccel = 0, tangentialAccel = 0;
    float startSize = 16, startSizeVar = 4, finishSize = 4, finishSizeVar = 2;
    RGBA start{1, 1, 1, 1}, startVar{0, 0, 0, 0}, finish{1, 1, 1, 0}, finishVar{0, 0, 0, 0};
    V2 positionVar{0, 0};
    float spinStart = 0, spinStartVar = 0, spinEnd = 0, spinEndVar = 0;
    bool additive = true;
    // Radius mode (emitterType 1): particles circle their birth point from maxRadius towards minRadius.
    bool radius = false;
    float maxRadius = 0, maxRadiusVar = 0, minRadius = 0, rotatePerSecond = 0, rotatePerSecondVar = 0;
};

std::string real(const char* key, float v) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "    <key>%s</key>\n    <real>%g</real>\n", key, std::round(v * 10000) / 10000);
    return buf;
}

std::string colour(const char* prefix, RGBA c) {
    std::string p(prefix);
    return real((p + "Red").c_str(), c.r) + real((p + "Green").c_str(), c.g) + real((p + "Blue").c_str(), c.b) +
           real((p + "Alpha").c_str(), c.a);
}

std::string plist(const Emitter& e) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    s += real("maxParticles", static_cast<float>(e.maxParticles));
    s += real("duration", e.duration);
    if (e.emissionRate > 0) s += real("emissionRate", e.emissionRate);
    s += real("particleLifespan", e.life) + real("particleLifespanVariance", e.lifeVar);
    s += real("angle", e.angle) + real("angleVariance", e.angleVar);
    s += real("emitterType", e.radius ? 1 : 0);
    s += real("speed", e.speed) + real("speedVariance", e.speedVar);
    s += real("gravityx", e.gravity.x) + real("gravityy", e.gravity.y);
    s += real("radialAcceleration", e.radialAccel) + real("tangentialAcceleration", e.tangentialAccel);
    s += real("maxRadius", e.maxRadius) + real("maxRadiusVariance", e.maxRadiusVar) + real("minRadius", e.minRadius);
    s += real("rotatePerSecond", e.rotatePerSecond) + real("rotatePerSecondVariance", e.rotatePerSecondVar);
    s += real("startParticleSize", e.startSize) + real("startParticleSizeVariance", e.startSizeVar);
    s += real("finishParticleSize", e.finishSize) + real("finishParticleSizeVariance", e.finishSizeVar);
    s += colour("startColor", e.start) + colour("startColorVariance", e.startVar);
    s += colour("finishColor", e.finish) + colour("finishColorVariance", e.finishVar);
    s += real("sourcePositionx", 0) + real("sourcePositiony", 0);
    s += real("sourcePositionVariancex", e.positionVar.x) + real("sourcePositionVariancey", e.positionVar.y);
    s += real("rotationStart", e.spinStart) + real("rotationStartVariance", e.spinStartVar);
    s += real("rotationEnd", e.spinEnd) + real("rotationEndVariance", e.spinEndVar);
    s += real("blendFuncSource", 770) + real("blendFuncDestination", e.additive ? 1 : 771);
    s += "    <key>textureFileName</key>\n    <string>" + e.texture + "</string>\n</dict>\n</plist>\n";
    return s;
}

bool write(const std::string& path, const Emitter& e) { return ImageFile::writeText(path + ".plist", plist(e)); }
bool particle(const std::string& name, const Emitter& e) { return write("res/particle/" + name, e); }

// ---- the usual shapes of effect ----

// A one-shot spray from a point: `count` particles within `seconds`.
Emitter burst(RGBA c, int count, float speed, float life, float size) {
    Emitter e;
    e.maxParticles = count;
    e.duration = 0.1f;
    e.emissionRate = count / 0.1f;
    e.life = life;
    e.lifeVar = life * 0.3f;
    e.speed = speed;
    e.speedVar = speed * 0.4f;
    e.startSize = size;
    e.startSizeVar = size * 0.3f;
    e.finishSize = size * 0.2f;
    e.start = c;
    e.finish = withAlpha(c, 0);
    return e;
}

// An endless gentle emission: auras and lingering states.
Emitter stream(RGBA c, int count, float life, float size, float speed) {
    Emitter e;
    e.maxParticles = count;
    e.life = life;
    e.lifeVar = life * 0.3f;
    e.speed = speed;
    e.speedVar = speed * 0.5f;
    e.startSize = size;
    e.startSizeVar = size * 0.3f;
    e.finishSize = size * 0.4f;
    e.start = c;
    e.finish = withAlpha(c, 0);
    return e;
}

// Particles circling inwards: vortices and fields.
Emitter vortex(RGBA c, int count, float from, float to, float turn, float life, float size) {
    Emitter e = stream(c, count, life, size, 0);
    e.radius = true;
    e.maxRadius = from;
    e.maxRadiusVar = from * 0.15f;
    e.minRadius = to;
    e.rotatePerSecond = turn;
    e.rotatePerSecondVar = turn * 0.2f;
    return e;
}

// A single pulse of one big sprite that grows and fades (flashes and rings).
Emitter pulse(const std::string& texture, RGBA c, float from, float to, float life) {
    Emitter e = burst(c, 1, 0, life, from);
    e.texture = texture;
    e.lifeVar = 0;
    e.speedVar = 0;
    e.startSizeVar = 0;
    e.finishSize = to;
    e.emissionRate = 100;
    return e;
}

Emitter textured(Emitter e, const std::string& texture) {
    e.texture = texture;
    return e;
}

// ---- textures beyond the shared ones ----

Canvas bubble(int size) {
    Canvas k(size, size);
    k.centreView(32);
    k.fill(Shape::circle({0, 0}, 13), radial({0, 0}, 13, {1, 1, 1, 0.1f}, {1, 1, 1, 0.55f}));
    k.fill(Shape::ring({0, 0}, 13, 1.4f), {1, 1, 1, 0.9f});
    k.fill(Shape::ellipse({-5, -5}, 3.5f, 2, -40), {1, 1, 1, 0.9f});
    return k;
}

Canvas flake(int size) {
    Canvas k(size, size);
    k.centreView(32);
    for (int i = 0; i < 3; ++i) {
        V2 d = polar(i * 60.0f, 13);
        k.fill(Shape::capsule(d * -1, d, 1.3f), {1, 1, 1, 1});
        for (float t : {0.55f, -0.55f}) {
            V2 m = d * t;
            k.fill(Shape::capsule(m, m + polar(i * 60.0f + (t > 0 ? 45 : 225), 4.5f), 1), {1, 1, 1, 1});
            k.fill(Shape::capsule(m, m + polar(i * 60.0f + (t > 0 ? -45 : 135), 4.5f), 1), {1, 1, 1, 1});
        }
    }
    k.glow(Shape::circle({0, 0}, 4), {1, 1, 1, 1}, 6, 0.4f);
    return k;
}

Canvas bolt(int size, unsigned seed) {
    Canvas k(size, size);
    k.centreView(32);
    Lcg rnd{seed};
    std::vector<V2> pts;
    for (int s = 0; s <= 6; ++s) pts.push_back({(rnd.next() - 0.5f) * 10, -14 + s * 28 / 6.0f});
    k.glow(Shape::polyline(pts, 1.2f), {1, 1, 1, 1}, 4, 0.6f);
    k.fill(Shape::polyline(pts, 1.4f), {1, 1, 1, 1});
    return k;
}

Canvas shardPiece(int size) {
    Canvas k(size, size);
    k.centreView(32);
    Shape s = Shape::polygon({{0, -14}, {6, 0}, {0, 14}, {-6, 0}});
    k.glow(s, {1, 1, 1, 1}, 3, 0.5f);
    k.fill(s, linear({-6, -14}, {6, 14}, {1, 1, 1, 1}, {1, 1, 1, 0.6f}));
    return k;
}

Canvas ringTexture(int size, float width) {
    Canvas k(size, size);
    k.centreView(64);
    k.glow(Shape::ring({0, 0}, 26, width), {1, 1, 1, 1}, 4, 0.6f);
    k.fill(Shape::ring({0, 0}, 26, width), {1, 1, 1, 1});
    return k;
}

// ---- the effects ----

struct Palette {
    RGBA main, light;
};

bool dragonHits() {
    // Where a dragon's bullets land, in its colour: sparks on the enemy, a flash ring in the scene and sparks in it.
    const std::pair<int, Palette> dragons[] = {
        {101, {rgb(255, 110, 50), rgb(255, 220, 150)}}, {102, {rgb(90, 180, 255), rgb(210, 240, 255)}},
        {103, {rgb(110, 230, 90), rgb(220, 255, 190)}}, {104, {rgb(190, 110, 255), rgb(235, 210, 255)}},
        {105, {rgb(255, 200, 60), rgb(255, 245, 190)}},
    };
    bool ok = true;
    for (const auto& [id, pal] : dragons) {
        std::string base = "dragon_" + std::to_string(id) + "_hit_";
        ok &= particle(base + "1", textured(burst(pal.light, 8, 90, 0.25f, 10), "particle_spark.png"));
        ok &= particle(base + "2", pulse("particle_ring.png", pal.main, 10, 44, 0.25f));
        Emitter sparks = burst(pal.main, 6, 140, 0.3f, 6);
        sparks.gravity = {0, -200};
        ok &= particle(base + "3", sparks);
    }
    return ok;
}

bool craftEffects() {
    bool ok = true;
    // The craft is hit: a red flash, sparks and smoke.
    ok &= particle("A0007_0101", pulse("particle_glow.png", rgb(255, 80, 60), 30, 110, 0.35f));
    {
        Emitter e = textured(burst(rgb(255, 200, 120), 18, 220, 0.4f, 9), "particle_spark.png");
        e.gravity = {0, -300};
        ok &= particle("A0007_0102", e);
    }
    {
        Emitter e = textured(burst(rgb(120, 110, 110, 0.7f), 10, 50, 0.7f, 26), "particle_smoke.png");
        e.finishSize = 50;
        e.additive = false;
        ok &= particle("A0007_0103", e);
    }
    // The MP gauge is full: a bright run of sparks along the bar.
    {
        Emitter e = textured(burst(rgb(120, 220, 255), 24, 160, 0.5f, 10), "particle_star.png");
        e.angle = 90;
        e.angleVar = 25;
        e.positionVar = {6, 2};
        ok &= particle("A0010_1", e);
    }
    // Pick-up flash: a white star and a growing ring.
    ok &= particle("A000201", textured(burst(rgb(255, 255, 220), 14, 120, 0.4f, 14), "particle_star.png"));
    ok &= particle("A000202", pulse("particle_ring.png", rgb(255, 240, 160), 30, 70, 0.4f));
    // The point drop's companion: a pink twinkle that follows the gem (drawn in the fight's "yuhuadian" batch).
    ok &= particle("A0009_1", textured(stream(rgb(255, 200, 240), 10, 0.4f, 10, 10), "yuhuadian.png"));
    return ok;
}

bool skillEffects() {
    bool ok = true;
    // The black hole (skill 105, the black-hole pick-up) and the cloak of skill 102 start from a dark vortex.
    {
        Emitter e = vortex(rgb(150, 80, 255, 0.9f), 60, 90, 5, -240, 1.2f, 14);
        ok &= particle("A0005_0601", e);
    }
    ok &= particle("A0005_0602", textured(vortex(rgb(220, 170, 255), 30, 60, 10, -320, 0.9f, 8), "particle_star.png"));
    {
        Emitter e = textured(stream(rgb(255, 255, 255), 20, 0.8f, 6, 0), "particle_spark.png");
        e.radialAccel = -160;
        e.positionVar = {80, 80};
        ok &= particle("A0005_0603", e);
    }
    {
        Emitter e = stream(rgb(30, 0, 60, 0.9f), 8, 0.8f, 60, 0);
        e.finishSize = 40;
        e.additive = false;
        ok &= particle("A0005_0604", e);
    }
    ok &= particle("A0005_0605", textured(stream(rgb(170, 90, 255, 0.5f), 6, 1.0f, 120, 0), "particle_ring.png"));
    // The force-field pick-up: a violet bubble of motes around the craft.
    ok &= particle("A0005_0501", textured(vortex(rgb(200, 150, 255), 50, 80, 70, 90, 1.0f, 10), "particle_star.png"));
    // Ultrasound: rings spreading from the craft.
    {
        Emitter e = pulse("particle_ring.png", rgb(140, 230, 255), 20, 260, 0.6f);
        e.maxParticles = 3;
        e.duration = 0.6f;
        e.emissionRate = 5;
        ok &= particle("A0005_0701", e);
    }
    // Skill 102: a cloak of frost mist with glints, and its lasting aura.
    ok &= particle("zongse1_1", textured(vortex(rgb(140, 210, 255, 0.8f), 40, 60, 40, 120, 0.8f, 20), "particle_smoke.png"));
    ok &= particle("zongse1_2", textured(burst(rgb(230, 250, 255), 16, 80, 0.6f, 10), "particle_star.png"));
    {
        Emitter e = stream(rgb(120, 200, 255, 0.6f), 24, 0.8f, 50, 10);
        e.finishSize = 70;
        ok &= particle("zongse1_4", e);
    }
    // Skill 104's dash ends in a burst: a flash, speed sparks and a ring.
    ok &= particle("jijia1_1", pulse("particle_glow.png", rgb(255, 230, 150), 40, 160, 0.4f));
    {
        Emitter e = textured(burst(rgb(255, 210, 120), 30, 300, 0.4f, 8), "particle_spark.png");
        e.spinEnd = 360;
        ok &= particle("jijia1_2", e);
    }
    ok &= particle("jijia1_3", pulse("particle_ring.png", rgb(255, 190, 90), 20, 140, 0.5f));
    // Skill 103's force field: a green ring of light and motes circling it.
    ok &= particle("lichang1_1", textured(vortex(rgb(110, 255, 140), 60, 95, 90, 120, 1.0f, 12), "particle_glow.png"));
    {
        Emitter e = stream(rgb(110, 255, 140, 0.35f), 4, 1.2f, 200, 0);
        e.texture = "particle_ring.png";
        e.finishSize = 210;
        ok &= particle("lichang1_2", e);
    }
    return ok;
}

bool bulletAndStatusEffects() {
    bool ok = true;
    // Poison bullets trail green bubbles; the same spray marks a poison hit.
    {
        Emitter e = textured(stream(rgb(140, 255, 90), 12, 0.5f, 28, 20), "duqou1_02.png");
        e.additive = true;
        ok &= particle("duqou1_1", e);
    }
    // Thunder bullets crackle: sparks around a bright core.
    {
        Emitter e = textured(stream(rgb(170, 200, 255), 10, 0.2f, 22, 40), "particle_bolt.png");
        e.spinStartVar = 180;
        ok &= particle("leiqou1_1", e);
    }
    ok &= particle("leiqou1_2", stream(rgb(200, 220, 255, 0.8f), 6, 0.3f, 36, 0));
    // A poisoned enemy bubbles green for the rest of its life.
    {
        Emitter e = textured(stream(rgb(120, 240, 80, 0.9f), 16, 1.0f, 12, 30), "particle_bubble.png");
        e.angleVar = 30;
        e.positionVar = {18, 8};
        e.additive = false;
        ok &= particle("zhognduchixu1_1", e);
    }
    ok &= particle("zhognduchixu1_2", textured(stream(rgb(80, 200, 60, 0.5f), 8, 1.2f, 40, 8), "particle_smoke.png"));
    // Ice: a hit shatters into shards, frost and glints; a frozen enemy sheds flakes in a cold mist.
    {
        Emitter e = textured(burst(rgb(200, 240, 255), 12, 160, 0.5f, 14), "particle_shard.png");
        e.spinEndVar = 360;
        ok &= particle("bingbao1_1", e);
    }
    ok &= particle("bingbao1_2", textured(burst(rgb(170, 220, 255, 0.7f), 8, 40, 0.8f, 30), "particle_smoke.png"));
    ok &= particle("bingbao1_3", textured(burst(rgb(255, 255, 255), 10, 90, 0.6f, 8), "particle_star.png"));
    ok &= particle("bingbao1_4", pulse("particle_ring.png", rgb(160, 220, 255), 16, 80, 0.4f));
    {
        Emitter e = textured(stream(rgb(170, 220, 255, 0.5f), 10, 1.2f, 40, 6), "particle_smoke.png");
        e.positionVar = {16, 10};
        ok &= particle("bingdongchixu1_01", e);
    }
    {
        Emitter e = textured(stream(rgb(230, 250, 255), 10, 1.4f, 10, 20), "particle_flake.png");
        e.angle = 270;
        e.angleVar = 30;
        e.positionVar = {24, 10};
        e.spinEnd = 180;
        ok &= particle("bingdongchixu1_2", e);
    }
    // Thunder: a struck enemy flashes under bolts and sparks; a paralysed one keeps crackling.
    ok &= particle("shandianjizhong", textured(burst(rgb(180, 210, 255), 8, 60, 0.3f, 30), "particle_bolt.png"));
    ok &= particle("shandianjizhong1_1", textured(burst(rgb(240, 245, 255), 16, 200, 0.3f, 8), "particle_spark.png"));
    ok &= particle("shandianjizhong1_2", pulse("particle_glow.png", rgb(150, 180, 255), 30, 90, 0.3f));
    {
        Emitter e = textured(stream(rgb(190, 210, 255), 8, 0.2f, 18, 0), "particle_bolt.png");
        e.positionVar = {20, 20};
        e.spinStartVar = 180;
        ok &= particle("mabichixu1_1", e);
    }
    // Hits of the wing-men's bullets: small white sparks.
    ok &= write("res/animation/effect/bomb/hurtPart2", textured(burst(rgb(255, 240, 200), 8, 100, 0.25f, 8), "hurt_spark.png"));
    return ok;
}

bool itemEffects() {
    bool ok = true;
    // The glows that mark pick-ups as they bounce (ItemTable's "particle").
    ok &= particle("particle_glow", stream(rgb(255, 230, 140, 0.6f), 10, 0.6f, 40, 0));
    ok &= particle("particle_spark", textured(stream(rgb(200, 170, 255), 10, 0.5f, 10, 30), "particle_spark.png"));
    {
        Emitter e = textured(stream(rgb(255, 250, 200), 10, 0.8f, 10, 20), "particle_star.png");
        e.spinEnd = 180;
        ok &= particle("particle_star", e);
    }
    return ok;
}

bool waveEffects() {
    // Hazards and marks the wave files place ("addParticleMove", "addLocParticle").
    bool ok = true;
    {
        // A falling fireball: a hot core and a trail of embers left behind as it moves.
        Emitter e = stream(rgb(255, 140, 50), 60, 0.5f, 34, 30);
        e.finish = withAlpha(rgb(160, 40, 20), 0);
        e.angle = 90;
        e.angleVar = 15;
        e.positionVar = {6, 6};
        ok &= particle("meteor", e);
    }
    {
        // A bolt striking down a column: crackling bolts along a tall narrow source.
        Emitter e = textured(stream(rgb(180, 210, 255), 120, 0.2f, 48, 0), "particle_bolt.png");
        e.positionVar = {14, 200};
        e.spinStartVar = 20;
        ok &= particle("thunder_strike", e);
    }
    {
        Emitter e = textured(burst(rgb(200, 190, 230, 0.6f), 16, 60, 0.8f, 30), "particle_smoke.png");
        e.finishSize = 60;
        e.additive = false;
        ok &= particle("smoke_puff", e);
    }
    return ok;
}

bool monsterEffects() {
    // Particles the wave files put on monsters' bones ("addParticle"): a boss gathering power, a trail of embers.
    bool ok = true;
    const std::string folder = "res/animation/plane/monster/";
    ok &= ImageFile::writePng(folder + "monster_glow.png", EffectArt::softDot(64, {1, 1, 1, 1}, 0.06f));
    ok &= write(folder + "monster_charge", textured(vortex(rgb(255, 90, 60), 40, 70, 4, 180, 0.7f, 12), "monster_glow.png"));
    {
        Emitter e = textured(stream(rgb(255, 150, 60), 24, 0.6f, 14, 50), "monster_glow.png");
        e.angle = 90;
        e.angleVar = 20;
        ok &= write(folder + "monster_embers", e);
    }
    return ok;
}

}  // namespace

bool ParticleArt::writeAll() {
    bool ok = true;
    ok &= ImageFile::writePng("res/particle/particle_ring.png", ringTexture(64, 2.5f));
    ok &= ImageFile::writePng("res/particle/particle_bubble.png", bubble(32));
    ok &= ImageFile::writePng("res/particle/particle_flake.png", flake(32));
    ok &= ImageFile::writePng("res/particle/particle_bolt.png", bolt(32, 3u));
    ok &= ImageFile::writePng("res/particle/particle_shard.png", shardPiece(32));
    ok &= ImageFile::writePng("res/animation/effect/bomb/hurt_spark.png", BulletArt::flash(24));
    ok &= dragonHits();
    ok &= craftEffects();
    ok &= skillEffects();
    ok &= bulletAndStatusEffects();
    ok &= itemEffects();
    ok &= waveEffects();
    ok &= monsterEffects();
    return ok;
}

}  // namespace skyjoust
