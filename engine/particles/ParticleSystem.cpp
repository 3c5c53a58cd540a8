/*
 * Simulates and draws particle emitters whose settings come from property lists, from a dictionary
 * or from another system. A file is parsed once into a cache, and each system made from it copies
 * the settings and fetches the picture through the texture cache. On every update the emitter
 * first adds particles, then ages, moves and removes them in a packed array whose first
 * particleCount_ entries are alive. Drawing turns those entries into quads, either handed to a
 * parent batch node or sent to the renderer directly. Position type decides in which space a
 * particle's birth point is stored, so emission, drawing and position queries must treat it alike.
 */
#include "engine/particles/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>
#include <unordered_map>

#include "engine/base/BlockPool.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/RefPtr.h"
#include "engine/particles/ParticleBatchNode.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PlistReader.h"
#include "engine/resources/TextureCache.h"

namespace eng {

namespace {

// Stretches a random number from 0..1 to -1..1, so that base + variance * result spreads evenly to
// both sides of the base: 0.75 becomes 0.5.
float minus1to1() { return random01() * 2 - 1; }

// A missing key or a non-finite number gives the fallback. Numbers written as text are parsed with
// strtod, so text without a leading number reads as 0, not as the fallback. The bound of 1e9 keeps
// later casts to int within range.
float readFloat(const ValueMap& dict, const char* key, float fallback = 0) {
    auto it = dict.find(key);
    if (it == dict.end()) return fallback;
    double v = it->second.asDouble();
    if (it->second.getType() == Value::Type::STRING) v = std::strtod(it->second.asString().c_str(), nullptr);
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, -1e9, 1e9)) : fallback;
}

std::string readString(const ValueMap& dict, const char* key) {
    auto it = dict.find(key);
    return it == dict.end() ? std::string() : it->second.asString();
}

Color4F readColor(const ValueMap& dict, const std::string& prefix) {
    return {readFloat(dict, (prefix + "Red").c_str()), readFloat(dict, (prefix + "Green").c_str()),
            readFloat(dict, (prefix + "Blue").c_str()), readFloat(dict, (prefix + "Alpha").c_str())};
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Translates OpenGL blend constants; a number not listed here takes the caller's fallback.
BlendFactor blendFactor(int gl, BlendFactor fallback) {
    switch (gl) {
        case 0: return BlendFactor::ZERO;
        case 1: return BlendFactor::ONE;
        case 770: return BlendFactor::SRC_ALPHA;
        case 771: return BlendFactor::ONE_MINUS_SRC_ALPHA;
        case 772: return BlendFactor::DST_ALPHA;
        case 773: return BlendFactor::ONE_MINUS_DST_ALPHA;
        default: return fallback;
    }
}

// Adding 0.5 rounds to the nearest step instead of cutting off: 0.5 gives 127.5 + 0.5 = 128.
uint8_t channel(float v) { return static_cast<uint8_t>(std::clamp(v, 0.0f, 1.0f) * 255 + 0.5f); }

// Keeps the trailing slash so a file name can be appended directly: "fx/fire.plist" gives "fx/",
// and a bare file name gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The picture of a particle file, relative to the file's folder unless absolute; empty when it names none.
std::string textureFileOf(const ValueMap& dict, const std::string& dirname) {
    std::string texture = readString(dict, "textureFileName");
    if (texture.empty()) return texture;
    return texture.front() == '/' ? texture : dirname + texture;
}

// A particle file as read: its settings, and the key its picture is filed under in the texture cache once
// loaded (so a system made in the middle of a fight looks up no file).
struct KeptFile {
    ParticleSystem::FileSettings settings;
    std::string textureKey;
};

// Particle files as read, by path: null for one that is missing or no property list (logged once).
std::unordered_map<std::string, std::unique_ptr<KeptFile>>& keptFiles() {
    static std::unordered_map<std::string, std::unique_ptr<KeptFile>> files;
    return files;
}

// The map holds pointers, so a returned KeptFile stays at its address while other files are added;
// it is valid until clearFileCache.
KeptFile* keptFile(const std::string& plistFile) {
    auto& kept = keptFiles();
    auto it = kept.find(plistFile);
    if (it == kept.end()) {
        std::unique_ptr<KeptFile> file;
        if (!FileUtils::getInstance().isFileExist(plistFile)) {
            logOnce("particle: missing file " + plistFile);
        } else if (ValueMap read = PlistReader::readDictionary(plistFile); read.empty()) {
            logOnce("particle: " + plistFile + " is not a property list");
        } else {
            file = std::make_unique<KeptFile>();
            file->settings = ParticleSystem::readSettings(read, folderOf(plistFile));
        }
        // Failures are stored too, as null, so a missing file is not looked for again until the
        // cache is cleared.
        it = kept.emplace(plistFile, std::move(file)).first;
    }
    return it->second.get();
}

// The picture a kept file names (null when it names none or it is missing).
Texture2D* keptTexture(KeptFile& file) {
    if (!file.settings.textureFileName) return nullptr;
    TextureCache& textures = TextureCache::getInstance();
    if (!file.textureKey.empty())
        if (Texture2D* texture = textures.getTextureForKey(file.textureKey)) return texture;
    // Reached on first use, and again when the texture cache no longer holds the picture under the
    // remembered key.
    Texture2D* texture = textures.addImage(*file.settings.textureFileName);
    // A failed load leaves the key empty, so the next request tries to load again.
    file.textureKey = texture ? texture->getPath() : std::string();
    return texture;
}

// Systems and small particle arrays are made by the thousand in a frame (a trail for every point of a burst):
// they come from pools, kept for the whole run (systems may outlive any other static); a pool holds no
// memory while none of its blocks lives, unless a reserve is asked for.
using SystemPool = PoolOf<ParticleSystem, 64>;

// Arrays of up to this many particles come from a pool of their own size.
constexpr int kPooledParticles = 64;

// Gives the pool for arrays of exactly this many particles, made on first use, or null when the
// count is outside 1..64 and the general heap serves instead. A count of 1 uses slot 0.
BlockPool* particlePool(int count) {
    if (count < 1 || count > kPooledParticles) return nullptr;
    static BlockPool* pools[kPooledParticles] = {};
    BlockPool*& pool = pools[count - 1];
    if (!pool) {
        const size_t bytes = static_cast<size_t>(count) * sizeof(ParticleSystem::Particle);
        // Each pool is set up with as many arrays as fit in 64 KiB, but at least one, in case a
        // single array is larger than that.
        pool = new BlockPool(bytes, std::max<size_t>(1, 64 * 1024 / bytes), alignof(ParticleSystem::Particle));
    }
    return pool;
}

// Returns raw storage only; addParticle constructs each entry when it is needed.
ParticleSystem::Particle* makeParticles(int count) {
    if (BlockPool* pool = particlePool(count)) return static_cast<ParticleSystem::Particle*>(pool->allocate());
    return static_cast<ParticleSystem::Particle*>(::operator new(static_cast<size_t>(count) * sizeof(ParticleSystem::Particle)));
}

// The count must be the one the array was made with, because it alone decides between pool and
// heap. No particle destructors run here, so Particle must not come to own anything that needs
// one.
void dropParticles(ParticleSystem::Particle* particles, int count) {
    if (!particles) return;
    if (BlockPool* pool = particlePool(count)) pool->deallocate(particles);
    else ::operator delete(particles);
}

}  // namespace

void* ParticleSystem::operator new(size_t size) { return SystemPool::allocate(size); }

void ParticleSystem::operator delete(void* block, size_t size) { SystemPool::deallocate(block, size); }

// Prepares room for the given number of systems and of their particle arrays. Arrays larger than
// 64 particles have no pool, so for them only the systems themselves are reserved.
void ParticleSystem::reserve(int systems, int particlesEach) {
    const size_t n = static_cast<size_t>(std::max(systems, 0));
    SystemPool::pool().reserve(n);
    if (BlockPool* pool = particlePool(std::min(particlesEach, kMaxParticles))) pool->reserve(n);
}

// totalParticles_ still equals the size the array was allocated with, as init changes both
// together.
ParticleSystem::~ParticleSystem() { dropParticles(particles_, totalParticles_); }

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    return Factory::create<ParticleSystem>(plistFile);
}

ParticleSystem* ParticleSystem::createWithTotalParticles(int count) { return Factory::create<ParticleSystem>(count); }

ParticleSystem* ParticleSystem::createLike(const ParticleSystem& model) {
    return Factory::create<ParticleSystem>(model);
}

// Takes over settings, texture and position type, but no live particles: the new system starts
// empty with an array of its own.
bool ParticleSystem::init(const ParticleSystem& model) {
    if (!init(model.totalParticles_)) return false;
    // Must follow the init call above only in the sense that a failed init leaves the old settings
    // untouched.
    settings_ = model.settings_;
    texture_ = model.texture_;
    positionType_ = model.positionType_;
    return true;
}

// Fails when the file cannot be read or its particle count is not positive; a missing picture does
// not make it fail.
bool ParticleSystem::init(const std::string& plistFile) {
    KeptFile* file = keptFile(plistFile);
    if (!file) return false;
    if (file->settings.totalParticles <= 0) {
        logOnce("particle: " + plistFile + " holds no particles");
        return false;
    }
    return initWithSettings(file->settings, keptTexture(*file));
}

// Fills both the settings cache and the texture cache, so a later create of the same file parses
// nothing. The result tells only whether the settings were read, not whether the picture was
// found.
bool ParticleSystem::preloadFile(const std::string& plistFile) {
    KeptFile* file = keptFile(plistFile);
    if (!file) return false;
    keptTexture(*file);
    return true;
}

// Systems already made are unaffected: they hold copies of the settings and share ownership of the
// texture name.
void ParticleSystem::clearFileCache() { keptFiles().clear(); }

bool ParticleSystem::init(int count) {
    if (count <= 0) return false;
    count = std::min(count, kMaxParticles);
    // An array of the right size is reused; otherwise the old one is released while
    // totalParticles_ still tells its size.
    if (!particles_ || count != totalParticles_) {
        dropParticles(particles_, totalParticles_);
        particles_ = makeParticles(count);
        totalParticles_ = count;
    }
    // The drawing buffers are made by the first draw of its own: a system in a batch never needs them.
    vertices_.clear();
    indices_.clear();
    particleCount_ = 0;
    active_ = true;
    setAnchorPoint({0.5f, 0.5f});
    return true;
}

ParticleSystem::FileSettings ParticleSystem::readSettings(const ValueMap& dict, const std::string& dirname) {
    FileSettings s;
    // The upper limit is applied before the cast. A missing or negative count is passed on as it
    // is and rejected by the callers.
    s.totalParticles = static_cast<int>(std::min(readFloat(dict, "maxParticles"), static_cast<float>(kMaxParticles)));
    s.angle = readFloat(dict, "angle");
    s.angleVar = readFloat(dict, "angleVariance");
    // A file without a duration emits until stopped.
    s.duration = readFloat(dict, "duration", DURATION_INFINITY);
    s.blend.src = blendFactor(static_cast<int>(readFloat(dict, "blendFuncSource", 770)), BlendFactor::SRC_ALPHA);
    s.blend.dst = blendFactor(static_cast<int>(readFloat(dict, "blendFuncDestination", 771)), BlendFactor::ONE_MINUS_SRC_ALPHA);
    s.startColor = readColor(dict, "startColor");
    s.startColorVar = readColor(dict, "startColorVariance");
    s.endColor = readColor(dict, "finishColor");
    s.endColorVar = readColor(dict, "finishColorVariance");
    s.startSize = readFloat(dict, "startParticleSize");
    s.startSizeVar = readFloat(dict, "startParticleSizeVariance");
    s.endSize = readFloat(dict, "finishParticleSize");
    s.endSizeVar = readFloat(dict, "finishParticleSizeVariance");
    s.sourcePosition = {readFloat(dict, "sourcePositionx"), readFloat(dict, "sourcePositiony")};
    s.posVar = {readFloat(dict, "sourcePositionVariancex"), readFloat(dict, "sourcePositionVariancey")};
    s.startSpin = readFloat(dict, "rotationStart");
    s.startSpinVar = readFloat(dict, "rotationStartVariance");
    s.endSpin = readFloat(dict, "rotationEnd");
    s.endSpinVar = readFloat(dict, "rotationEndVariance");
    // Only the value 1 selects radius mode; anything else, or no entry at all, means gravity mode.
    s.mode = readFloat(dict, "emitterType") == 1 ? Mode::RADIUS : Mode::GRAVITY;
    s.gravity = {readFloat(dict, "gravityx"), readFloat(dict, "gravityy")};
    s.speed = readFloat(dict, "speed");
    s.speedVar = readFloat(dict, "speedVariance");
    s.radialAccel = readFloat(dict, "radialAcceleration");
    s.radialAccelVar = readFloat(dict, "radialAccelVariance");
    s.tangentialAccel = readFloat(dict, "tangentialAcceleration");
    s.tangentialAccelVar = readFloat(dict, "tangentialAccelVariance");
    // The text "true" parses to 0 as a number, so it is compared as text as well.
    s.rotationIsDir = readFloat(dict, "rotationIsDir") != 0 || readString(dict, "rotationIsDir") == "true";
    // The file's maximum radius is where a particle starts and the minimum is where it ends, so
    // with max 100 and min 0 particles travel inward.
    s.startRadius = readFloat(dict, "maxRadius");
    s.startRadiusVar = readFloat(dict, "maxRadiusVariance");
    s.endRadius = readFloat(dict, "minRadius");
    s.endRadiusVar = readFloat(dict, "minRadiusVariance");
    s.rotatePerSecond = readFloat(dict, "rotatePerSecond");
    s.rotatePerSecondVar = readFloat(dict, "rotatePerSecondVariance");
    // The lifespan also feeds the default emission rate below: 500 particles living 2 seconds give
    // 250 per second, and a lifespan of 0 gives a rate of 0, which emits nothing.
    s.life = readFloat(dict, "particleLifespan");
    s.lifeVar = readFloat(dict, "particleLifespanVariance");
    // Without an explicit rate the system keeps itself full.
    s.emissionRate = readFloat(dict, "emissionRate", s.life > 0 ? static_cast<float>(s.totalParticles) / s.life : 0);
    if (std::string texture = textureFileOf(dict, dirname); !texture.empty())
        s.textureFileName = std::make_shared<const std::string>(std::move(texture));
    return s;
}

// Reads the settings afresh on each call and bypasses the file cache; dirname is put before a
// relative picture name.
bool ParticleSystem::initWithDictionary(const ValueMap& dict, const std::string& dirname) {
    FileSettings settings = readSettings(dict, dirname);
    if (settings.totalParticles <= 0) return false;
    Texture2D* texture =
        settings.textureFileName ? TextureCache::getInstance().addImage(*settings.textureFileName) : nullptr;
    return initWithSettings(settings, texture);
}

bool ParticleSystem::initWithSettings(const FileSettings& s, Texture2D* texture) {
    if (!init(s.totalParticles)) return false;
    // A file that names no picture keeps the one the system has.
    std::shared_ptr<const std::string> textureFileName = s.textureFileName ? s.textureFileName : settings_.textureFileName;
    // This overwrites the whole settings, name included, which is why the name to keep was picked
    // out beforehand.
    settings_ = s;
    settings_.textureFileName = std::move(textureFileName);
    // When the file names a picture that could not be loaded, the texture becomes null rather than
    // staying the former one.
    if (s.textureFileName) texture_ = texture;
    positionType_ = PositionType::FREE;
    return true;
}

const std::string& ParticleSystem::getTextureFileName() const {
    // The function returns a reference, so the case without a name needs a string that outlives
    // the call.
    static const std::string kNone;
    return settings_.textureFileName ? *settings_.textureFileName : kNone;
}

void ParticleSystem::setTextureFileName(const std::string& name) {
    // Makes a new string instead of changing the old one, which may be shared with the file cache
    // and other systems. The texture in use is not touched.
    settings_.textureFileName = name.empty() ? nullptr : std::make_shared<const std::string>(name);
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();
}

// The point stored in a particle at birth: in world space for FREE, in the parent's space for
// RELATIVE. GROUPED particles need none, since they follow the node wholly.
Vec2 ParticleSystem::emitterPosition() const {
    switch (positionType_) {
        case PositionType::FREE: return convertToWorldSpace(Vec2::ZERO);
        case PositionType::RELATIVE: return position_;
        case PositionType::GROUPED: break;
    }
    return Vec2::ZERO;
}

// Draws a random start and end value for each property and stores the start with its change per
// second, so update only has to add. Does nothing when the array is full.
void ParticleSystem::addParticle() {
    if (particleCount_ >= totalParticles_) return;
    // Each particle begins its life in the array when it is first born there.
    Particle& p = *new (&particles_[static_cast<size_t>(particleCount_++)]) Particle{};
    const FileSettings& s = settings_;
    // A variance larger than the lifespan could give a negative life; it is held at 0, and such a
    // particle is removed by the next pass over the array.
    p.timeToLive = std::max(0.0f, s.life + s.lifeVar * minus1to1());
    p.pos = {s.sourcePosition.x + s.posVar.x * minus1to1(), s.sourcePosition.y + s.posVar.y * minus1to1()};
    p.startPos = emitterPosition();

    Color4F start{clamp01(s.startColor.r + s.startColorVar.r * minus1to1()),
                  clamp01(s.startColor.g + s.startColorVar.g * minus1to1()),
                  clamp01(s.startColor.b + s.startColorVar.b * minus1to1()),
                  clamp01(s.startColor.a + s.startColorVar.a * minus1to1())};
    Color4F end{clamp01(s.endColor.r + s.endColorVar.r * minus1to1()), clamp01(s.endColor.g + s.endColorVar.g * minus1to1()),
                clamp01(s.endColor.b + s.endColorVar.b * minus1to1()), clamp01(s.endColor.a + s.endColorVar.a * minus1to1())};
    // Divisor for the rates below; a life of 0 is replaced by 1 to avoid dividing by zero.
    float life = p.timeToLive > 0 ? p.timeToLive : 1;
    p.color = start;
    // Change per second: alpha going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = {(end.r - start.r) / life, (end.g - start.g) / life, (end.b - start.b) / life, (end.a - start.a) / life};

    // Sizes from the file are bounded, so a runaway value never reaches the renderer.
    float startSize = std::fmin(std::fmax(0.0f, s.startSize + s.startSizeVar * minus1to1()), kMaxParticleSize);
    float endSize = std::fmin(std::fmax(0.0f, s.endSize + s.endSizeVar * minus1to1()), kMaxParticleSize);
    p.size = startSize;
    p.deltaSize = (endSize - startSize) / life;

    float startSpin = s.startSpin + s.startSpinVar * minus1to1();
    float endSpin = s.endSpin + s.endSpinVar * minus1to1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / life;

    float a = degreesToRadians(s.angle + s.angleVar * minus1to1());
    if (s.mode == Mode::GRAVITY) {
        p.dir = Vec2::forAngle(a) * (s.speed + s.speedVar * minus1to1());
        p.radialAccel = s.radialAccel + s.radialAccelVar * minus1to1();
        p.tangentialAccel = s.tangentialAccel + s.tangentialAccelVar * minus1to1();
        // Directions turn counterclockwise but particle rotation is clockwise, hence the minus: a
        // direction of 90 degrees gives a rotation of -90. It replaces the start spin, while the
        // change per second computed above still applies.
        if (s.rotationIsDir) p.rotation = -radiansToDegrees(p.dir.getAngle());
    } else {
        float startRadius = s.startRadius + s.startRadiusVar * minus1to1();
        float endRadius = s.endRadius + s.endRadiusVar * minus1to1();
        p.radius = startRadius;
        p.deltaRadius = (endRadius - startRadius) / life;
        p.angle = a;
        // The spawn point becomes the centre of the orbit, and pos is then moved out onto the
        // circle.
        p.center = p.pos;
        p.pos = p.center + Vec2::forAngle(a) * startRadius;
        // Despite the field's name the value is in radians per second, because update adds it to
        // an angle in radians.
        p.degreesPerSecond = degreesToRadians(s.rotatePerSecond + s.rotatePerSecondVar * minus1to1());
    }
}

// Runs in a fixed order: emit, advance the emitter's age, then step the particles. Particles born
// in this call are therefore stepped by the full dt as well.
void ParticleSystem::update(float dt) {
    if (active_ && settings_.emissionRate > 0) {
        // Seconds between two births, the inverse of the emission rate.
        float rate = 1.0f / settings_.emissionRate;
        // Time is not saved up while the system is full, so freed places are not refilled in a
        // sudden burst.
        if (particleCount_ < totalParticles_) emitCounter_ += dt;
        // The remainder carries over to the next frame: at 100 per second a dt of 0.035 emits
        // three particles and leaves 0.005.
        while (particleCount_ < totalParticles_ && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
    }
    if (active_) {
        elapsed_ += dt;
        // An infinite duration is a marker value and must be ruled out before it is compared with
        // the elapsed time.
        if (settings_.duration != DURATION_INFINITY && settings_.duration < elapsed_) stopSystem();
    }

    int i = 0;
    while (i < particleCount_) {
        Particle& p = particles_[static_cast<size_t>(i)];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Removal by moving the last live particle into the hole: the array never shifts.
            p = particles_[static_cast<size_t>(--particleCount_)];
            // The index stays put, because the particle just moved into this place has not been
            // stepped yet.
            continue;
        }
        if (settings_.mode == Mode::GRAVITY) {
            // pos is relative to the birth point of the emitter, so this direction points away
            // from the emitter; the tangential one is the same vector turned 90 degrees
            // counterclockwise.
            Vec2 radial = p.pos.getNormalized();
            Vec2 tangential{-radial.y, radial.x};
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + settings_.gravity;
            // Velocity is changed first and the new velocity then moves the particle; swapping the
            // two lines would alter every path.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is computed anew from centre, angle and radius, so no error builds up
            // in pos itself.
            p.pos = p.center + Vec2::forAngle(p.angle) * p.radius;
        }
        // Colours are not clamped here and may slip slightly outside 0..1 in the last step;
        // channel clamps them when the quads are made.
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // fmax returns the other operand when one is NaN, so an invalid size ends up as 0, which
        // std::clamp would not ensure.
        p.size = std::fmin(std::fmax(0.0f, p.size + p.deltaSize * dt), kMaxParticleSize);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }

    // Waits for the last particle to die after emission has stopped, so the effect fades out
    // before the node goes.
    if (!active_ && particleCount_ == 0 && autoRemoveOnFinish_ && parent_) {
        unscheduleUpdate();
        // The parent may hold the last reference; this one keeps the system alive until
        // removeFromParent has returned.
        RefPtr<ParticleSystem> hold(this);
        removeFromParent();
    }
}

// Gives a live particle's place in this node's space, by the same rules as appendQuads; an index
// outside the live range gives zero.
Vec2 ParticleSystem::getParticlePosition(int index) const {
    if (index < 0 || index >= particleCount_) return Vec2::ZERO;
    const Particle& p = particles_[static_cast<size_t>(index)];
    switch (positionType_) {
        case PositionType::FREE: return convertToNodeSpace(p.startPos + p.pos);
        // Undoes the node's own movement since birth: born at x 100 with the node now at 130, a
        // particle with pos 0 lies at -30 and so stays put in the parent.
        case PositionType::RELATIVE: return p.pos + p.startPos - position_;
        case PositionType::GROUPED: break;
    }
    return p.pos;
}

// Appends four vertices per live particle, at most maxQuads particles, and leaves what is already
// in out alone, so several systems can share one array. The texture is passed in because a batch
// draws with its own rather than the system's.
void ParticleSystem::appendQuads(std::vector<Vertex>& out, const AffineTransform& transform, size_t maxQuads,
                                 const Texture2D* texture) const {
    size_t count = std::min(static_cast<size_t>(particleCount_), maxQuads);
    if (count == 0) return;
    // Live particles are kept in the emitter's chosen space; bring them into this node's space.
    AffineTransform toNode = positionType_ == PositionType::FREE ? getWorldToNodeTransform() : AffineTransform::IDENTITY;
    Rect texRect = texture ? Rect{Vec2::ZERO, texture->getContentSize()} : Rect{};
    for (size_t i = 0; i < count; ++i) {
        const Particle& p = particles_[i];
        Vec2 c = p.pos;
        if (positionType_ == PositionType::FREE) c = toNode.apply(p.startPos + p.pos);
        else if (positionType_ == PositionType::RELATIVE) c = p.pos + p.startPos - position_;
        // Most particles never spin: at a turn of zero the cosine is 1 and the sine the (signed) zero itself,
        // exactly as the library gives them.
        float r = degreesToRadians(p.rotation);
        float cs = 1, sn = r;
        if (r != 0) cs = std::cos(r), sn = std::sin(r);
        // Spin is clockwise, as node rotations are.
        AffineTransform t = transform.concat(AffineTransform{cs, -sn, sn, cs, c.x, c.y});
        // The rectangle reaches half the size to each side of the origin, so the particle turns
        // about its centre.
        float h = p.size / 2;
        Vertex quad[4];
        // The node's displayed opacity scales the particle's alpha: 128 with an opacity of 128
        // gives 128 * 128 / 255 = 64.
        Renderer::makeQuad(quad, t, Rect{-h, -h, p.size, p.size}, texture, texRect, false,
                           Color4B{channel(p.color.r), channel(p.color.g), channel(p.color.b),
                                   static_cast<uint8_t>(channel(p.color.a) * displayedOpacity_ / 255)},
                           false, false);
        out.insert(out.end(), quad, quad + 4);
    }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& transform) {
    // In a batch the system draws nothing itself, and the batch's texture and blend function apply
    // instead of its own. Only a direct parent counts.
    if (auto* batch = dynamic_cast<ParticleBatchNode*>(parent_)) {
        batch->collect(this, transform);
        return;
    }
    if (renderer.countsOnly()) {
        // A quad for every live particle: counted, not made.
        if (particleCount_ > 0) renderer.countDrawCall();
        return;
    }
    const size_t room = static_cast<size_t>(totalParticles_);
    // The indices depend only on the array size, so they are built at the first draw and again
    // only after init has cleared them.
    if (indices_.size() != room * 6) {
        vertices_.reserve(room * 4);
        indices_.resize(room * 6);
        for (size_t q = 0; q < room; ++q)
            for (size_t k = 0; k < 6; ++k) indices_[q * 6 + k] = static_cast<int>(q * 4) + Renderer::kQuadIndices[k];
    }
    vertices_.clear();
    appendQuads(vertices_, transform, room, texture_.get());
    if (vertices_.empty()) return;
    // Only the indices of quads present are passed: 12 vertices are 3 quads and 18 indices.
    renderer.drawTriangles(vertices_.data(), vertices_.size(), indices_.data(), vertices_.size() / 4 * 6, texture_.get(),
                           settings_.blend);
}

// Ends emission only; particles already alive live out their time in update.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = settings_.duration;
    emitCounter_ = 0;
}

// Starts emission over from the beginning and drops all live particles at once; the array is kept,
// and its entries are constructed again as particles are born.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0;
    emitCounter_ = 0;
    particleCount_ = 0;
}

}  // namespace eng
