#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Node.h"

namespace eng {

// A particle emitter read from an XML property list with the usual emitter keys. It simulates in
// update(), headless as well, drawing its chance from random31() only.
class ParticleSystem : public Node {
public:
    enum class Mode { GRAVITY, RADIUS };
    // Where live particles are: FREE keeps them in the world where they were born; RELATIVE in the
    // parent's space; GROUPED moves them with the emitter.
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1;
    // File counts above this are cut down: the particle array is allocated once, up front.
    static constexpr int kMaxParticles = 10000;
    // The largest particle side, in points, whatever the file asks for.
    static constexpr float kMaxParticleSize = 1024;

    // Null (and one log line) when the file is missing or not a particle property list.
    static ParticleSystem* create(const std::string& plistFile);
    // Particle files are read once and kept by path, so an effect made in the middle of a fight reads no
    // file. preloadFile reads one ahead, with the picture it names into the texture cache (false when it
    // is missing or no property list); clearFileCache forgets them, so the next create reads again.
    static bool preloadFile(const std::string& plistFile);
    static void clearFileCache();
    static ParticleSystem* createWithTotalParticles(int count);
    // A system with model's emitter settings, picture and position type, new and empty: a burst of
    // identical effects reads its file and looks up its picture once, for the first.
    static ParticleSystem* createLike(const ParticleSystem& model);
    // Systems and their particle arrays come from pools, one block size each. reserve makes room ahead for
    // `systems` systems of `particlesEach` particles, its memory touched now, so that a burst of that many
    // made in one frame takes no heap allocation and no page fault for them; the room is kept until
    // reserve(0, particlesEach). A count too large for a pool comes from the heap.
    static void reserve(int systems, int particlesEach);
    static void* operator new(size_t size);
    static void operator delete(void* block, size_t size);
    ~ParticleSystem() override;
    using Node::init;
    bool init(const std::string& plistFile);
    // dirname: folder the texture file name is relative to.
    bool initWithDictionary(const ValueMap& dict, const std::string& dirname);
    // An empty system with room for count particles.
    bool init(int count);
    bool init(const ParticleSystem& model);

    // The emitter settings a particle file holds, read once: every system made from a kept file copies them.
    struct FileSettings {
        int totalParticles = 0;  // 0 or less: the file holds no particles
        Mode mode = Mode::GRAVITY;
        float duration = DURATION_INFINITY;
        float emissionRate = 0;
        float life = 0, lifeVar = 0;
        float angle = 0, angleVar = 0;
        float startSize = 0, startSizeVar = 0, endSize = 0, endSizeVar = 0;
        Color4F startColor, startColorVar{0, 0, 0, 0}, endColor, endColorVar{0, 0, 0, 0};
        float startSpin = 0, startSpinVar = 0, endSpin = 0, endSpinVar = 0;
        Vec2 sourcePosition, posVar;
        Vec2 gravity;
        float speed = 0, speedVar = 0;
        float radialAccel = 0, radialAccelVar = 0, tangentialAccel = 0, tangentialAccelVar = 0;
        bool rotationIsDir = false;
        float startRadius = 0, startRadiusVar = 0, endRadius = 0, endRadiusVar = 0;
        float rotatePerSecond = 0, rotatePerSecondVar = 0;
        BlendFunc blend = BlendFunc::ALPHA_NON_PREMULTIPLIED;
        // With the file's folder; null when it names none. Shared, so a system made from a kept file copies
        // its settings without a heap allocation.
        std::shared_ptr<const std::string> textureFileName;
    };
    static FileSettings readSettings(const ValueMap& dict, const std::string& dirname);

    void onEnter() override;
    void update(float dt) override;

    void stopSystem();
    void resetSystem();
    bool isActive() const { return active_; }
    bool isFull() const { return particleCount_ == totalParticles_; }
    int getParticleCount() const { return particleCount_; }
    // The side of a living particle (0 past the living ones).
    float getParticleSize(int index) const {
        return index >= 0 && index < particleCount_ ? particles_[static_cast<size_t>(index)].size : 0;
    }
    int getTotalParticles() const { return totalParticles_; }
    // Removes itself from its parent once stopped and empty.
    bool isAutoRemoveOnFinish() const { return autoRemoveOnFinish_; }
    void setAutoRemoveOnFinish(bool on) { autoRemoveOnFinish_ = on; }
    // Where live particle i is, in this node's space.
    Vec2 getParticlePosition(int index) const;

    Mode getEmitterMode() const { return settings_.mode; }
    PositionType getPositionType() const { return positionType_; }
    void setPositionType(PositionType type) { positionType_ = type; }
    float getDuration() const { return settings_.duration; }
    void setDuration(float seconds) { settings_.duration = seconds; }
    float getEmissionRate() const { return settings_.emissionRate; }
    void setEmissionRate(float perSecond) { settings_.emissionRate = perSecond; }
    float getLife() const { return settings_.life; }
    void setLife(float seconds) { settings_.life = seconds; }
    float getLifeVar() const { return settings_.lifeVar; }
    void setLifeVar(float seconds) { settings_.lifeVar = seconds; }
    // Counter-clockwise degrees from +x, as particle editors write them (90 is up).
    float getAngle() const { return settings_.angle; }
    void setAngle(float degrees) { settings_.angle = degrees; }
    float getAngleVar() const { return settings_.angleVar; }
    void setAngleVar(float degrees) { settings_.angleVar = degrees; }
    float getSpeed() const { return settings_.speed; }
    void setSpeed(float speed) { settings_.speed = speed; }
    float getSpeedVar() const { return settings_.speedVar; }
    void setSpeedVar(float speed) { settings_.speedVar = speed; }
    const Vec2& getGravity() const { return settings_.gravity; }
    void setGravity(const Vec2& g) { settings_.gravity = g; }
    float getRadialAccel() const { return settings_.radialAccel; }
    void setRadialAccel(float a) { settings_.radialAccel = a; }
    float getTangentialAccel() const { return settings_.tangentialAccel; }
    void setTangentialAccel(float a) { settings_.tangentialAccel = a; }
    float getStartSize() const { return settings_.startSize; }
    void setStartSize(float size) { settings_.startSize = size; }
    float getEndSize() const { return settings_.endSize; }
    void setEndSize(float size) { settings_.endSize = size; }
    const Color4F& getStartColor() const { return settings_.startColor; }
    void setStartColor(const Color4F& c) { settings_.startColor = c; }
    const Color4F& getEndColor() const { return settings_.endColor; }
    void setEndColor(const Color4F& c) { settings_.endColor = c; }
    const Vec2& getSourcePosition() const { return settings_.sourcePosition; }
    void setSourcePosition(const Vec2& p) { settings_.sourcePosition = p; }
    const Vec2& getPosVar() const { return settings_.posVar; }
    void setPosVar(const Vec2& v) { settings_.posVar = v; }
    float getStartRadius() const { return settings_.startRadius; }
    float getEndRadius() const { return settings_.endRadius; }
    float getRotatePerSecond() const { return settings_.rotatePerSecond; }
    // The texture named by the file, relative to the asset root (empty when none).
    const std::string& getTextureFileName() const;
    void setTextureFileName(const std::string& name);
    // Loaded from the texture file name when the system is made; null when the picture is missing.
    Texture2D* getTexture() const { return texture_.get(); }
    void setTexture(Texture2D* texture) { texture_ = texture; }
    // From the file's GL-style factors ("blendFuncSource" 770, "blendFuncDestination" 1 is additive).
    const BlendFunc& getBlendFunc() const { return settings_.blend; }
    void setBlendFunc(const BlendFunc& blend) { settings_.blend = blend; }

    void draw(Renderer& renderer, const AffineTransform& transform) override;
    // Appends up to maxQuads quads of the live particles, four corners each (Renderer::makeQuad order),
    // each showing the whole texture.
    void appendQuads(std::vector<Vertex>& out, const AffineTransform& transform, size_t maxQuads,
                     const Texture2D* texture) const;

    struct Particle {
        Vec2 pos, startPos;
        Color4F color, deltaColor;
        float size = 0, deltaSize = 0;
        float rotation = 0, deltaRotation = 0;
        float timeToLive = 0;
        // gravity mode
        Vec2 dir;
        float radialAccel = 0, tangentialAccel = 0;
        // radius mode: circling the point it was born at
        Vec2 center;
        float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
    };
    const Particle* getParticles() const { return particles_; }

protected:
    ParticleSystem() = default;
    friend struct Factory;

private:
    void addParticle();
    Vec2 emitterPosition() const;
    // Takes the settings; texture is their picture when the caller has it at hand (else it is looked up).
    bool initWithSettings(const FileSettings& settings, Texture2D* texture);

    // totalParticles_ of them, made once (from a pool when the count is small); the first particleCount_ are
    // alive, the rest not yet written.
    Particle* particles_ = nullptr;
    int particleCount_ = 0;
    int totalParticles_ = 0;
    bool active_ = true;
    bool autoRemoveOnFinish_ = false;
    float elapsed_ = 0;
    float emitCounter_ = 0;

    PositionType positionType_ = PositionType::FREE;
    // What a file sets (totalParticles there is the file's count; the room made is totalParticles_).
    FileSettings settings_;
    RefPtr<Texture2D> texture_;
    std::vector<Vertex> vertices_;  // drawing buffers, sized at the first draw
    std::vector<int> indices_;
};

}  // namespace eng
