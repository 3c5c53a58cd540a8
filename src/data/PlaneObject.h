#pragma once

#include <string>

#include "engine/armature/Armature.h"
#include "engine/base/Create.h"

namespace skyjoust {

// A character shown by its skeletal animation, with its data at one level read from the tables. Dragons,
// riders, wing-men and monsters derive from it; create(id, level) sets the id and level, then runs init().
class PlaneObject : public eng::Armature {
public:
    // Loops the first movement (index 0) unless it already plays.
    virtual void wait(bool show);
    virtual void attack() {}
    virtual void hitted() {}
    virtual void dead() {}
    virtual bool levelUp(int n) = 0;

    virtual int getID() const { return ID_; }
    virtual void setID(int id) { ID_ = id; }
    virtual int getLevel() const { return level_; }
    virtual void setLevel(int level) { level_ = level; }
    virtual int getLevelMax() const { return levelMax_; }
    virtual void setLevelMax(int levelMax) { levelMax_ = levelMax; }
    virtual int getHP() const { return HP_; }
    virtual void setHP(int hp) { HP_ = hp; }
    virtual int getAtk() const { return atk_; }
    virtual void setAtk(int atk) { atk_ = atk; }
    virtual const std::string& getPlaneName() const { return planeName_; }
    virtual void setPlaneName(const std::string& name) { planeName_ = name; }
    virtual const std::string& getArmatureFilePath() const { return armatureFilePath_; }
    virtual void setArmatureFilePath(const std::string& path) { armatureFilePath_ = path; }
    virtual const std::string& getArmatureFile() const { return armatureFile_; }
    virtual void setArmatureFile(const std::string& file) { armatureFile_ = file; }
    virtual const std::string& getBombFile() const { return bombFile_; }
    virtual void setBombFile(const std::string& file) { bombFile_ = file; }
    virtual const std::string& getBombName() const { return bombName_; }
    virtual void setBombName(const std::string& name) { bombName_ = name; }

protected:
    PlaneObject() = default;

    // The second phase of every kind's create(id, level): the id and level first, then the kind's init().
    bool init(int id, int level) {
        setID(id);
        setLevel(level);
        eng::Node& node = *this;  // the kind's own init()
        return node.init();
    }
    // Registers folder + ArmatureFile + ".ExportJson" and builds the armature of that name.
    bool initArmature();
    // Loops the first movement; restart plays it from its start even when it already plays.
    void playFirstMovement(bool restart);

private:
    int ID_ = 0;
    int level_ = 0;
    int levelMax_ = 0;
    int HP_ = 0;
    int atk_ = 0;
    std::string planeName_;
    std::string armatureFilePath_;
    std::string armatureFile_;
    std::string bombFile_;
    std::string bombName_;
};

}  // namespace skyjoust
