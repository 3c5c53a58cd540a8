/*
 * Declares the rider as a craft with its own level, armature and fighting values. create() takes
 * the id and level that init() uses to look up the tables, so both must be right from the start.
 * After that levelUp() replaces only the values that depend on the level, while the others keep
 * what init() or a setter gave them.
 */
#pragma once

#include "engine/base/RefVector.h"
#include "src/data/PlaneObject.h"
#include "src/data/SkillObject.h"

namespace skyjoust {

// The dragon's rider (id = the dragon's id + 100), shown on the dragon's bone "layer10".
class KnightObject : public PlaneObject {
public:
    static KnightObject* create(int id, int level);
    // Where a rider's armature file lies: "res/animation/plane/knight/<armatureFile>.ExportJson".
    static constexpr const char* kArmatureFolder = "res/animation/plane/knight/";
    static std::string armatureFileOf(const std::string& armatureFile) {
        return kArmatureFolder + armatureFile + ".ExportJson";
    }
    bool init() override;
    // Fails at the highest level; otherwise moves up to n levels, never past the highest.
    bool levelUp(int n) override;

    virtual int getOriginPoint() const { return originPoint_; }
    virtual void setOriginPoint(int v) { originPoint_ = v; }
    virtual int getGrowPoint() const { return growPoint_; }
    virtual void setGrowPoint(int v) { growPoint_ = v; }
    virtual int getAtkDouble() const { return atkDouble_; }
    virtual void setAtkDouble(int v) { atkDouble_ = v; }
    virtual float getProbability() const { return probability_; }
    virtual void setProbability(float v) { probability_ = v; }
    virtual float getAtkIncrement() const { return atkIncrement_; }
    virtual void setAtkIncrement(float v) { atkIncrement_ = v; }
    virtual float getFuriousTime() const { return furiousTime_; }
    virtual void setFuriousTime(float v) { furiousTime_ = v; }
    // Returns the list by value: adding to the result leaves the rider unchanged until it is
    // passed to setSkillObjects().
    virtual eng::RefVector<SkillObject> getSkillObjects() const { return skillObjects_; }
    virtual void setSkillObjects(const eng::RefVector<SkillObject>& skills) { skillObjects_ = skills; }

private:
    // The constructor is private, so outside code makes riders through create(), and the factory
    // needs this access.
    friend struct eng::Factory;
    using PlaneObject::init;
    KnightObject() = default;
    // Rereads health, attack and growth for the current id and level, overwriting values set by
    // hand.
    void readLevel();

    int originPoint_ = 0;
    int growPoint_ = 0;
    int atkDouble_ = 0;
    float probability_ = 0;
    float atkIncrement_ = 0;
    float furiousTime_ = 0;
    eng::RefVector<SkillObject> skillObjects_;
};

}  // namespace skyjoust
