/*
 * Declares an enemy whose values depend on its id alone. init() copies the table row into the
 * fields, and the getters serve them from there, so a setter changes this one enemy and not the
 * table. The constructor and the factory access are protected rather than private, so that the
 * boss class can derive from it.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "src/data/PlaneObject.h"

namespace skyjoust {

// An enemy kind from "res/table/MonsterInfoTable.json". Monsters have no levels.
class MonsterObject : public PlaneObject {
public:
    static MonsterObject* create(int id, int level);
    // Where a monster's armature file lies: "res/animation/plane/monster/<armatureFile>.ExportJson".
    static constexpr const char* kArmatureFolder = "res/animation/plane/monster/";
    static std::string armatureFileOf(const std::string& armatureFile) {
        return kArmatureFolder + armatureFile + ".ExportJson";
    }
    bool init() override;
    // Always restarts the first movement.
    void wait(bool show) override;
    // Reports success without changing anything, so callers can treat monsters like other craft.
    bool levelUp(int) override { return true; }

    virtual int getType() const { return type_; }
    virtual void setType(int type) { type_ = type; }
    // A reference to the enemy's own list: it is valid while the enemy lives, and setCollideRect()
    // changes what it shows.
    virtual const std::vector<eng::Rect>& getCollideRect() const { return collideRect_; }
    virtual void setCollideRect(const std::vector<eng::Rect>& rects) { collideRect_ = rects; }
    virtual const std::string& getBullet() const { return bullet_; }
    virtual void setBullet(const std::string& bullet) { bullet_ = bullet; }
    virtual float getBulletDelay() const { return bulletDelay_; }
    virtual void setBulletDelay(float seconds) { bulletDelay_ = seconds; }

protected:
    friend struct eng::Factory;
    using PlaneObject::init;
    MonsterObject() = default;

private:
    int type_ = 0;
    std::vector<eng::Rect> collideRect_;
    std::string bullet_;
    float bulletDelay_ = 0;
};

}  // namespace skyjoust
