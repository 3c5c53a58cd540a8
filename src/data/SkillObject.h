#pragma once

#include <string>

#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"

namespace skyjoust {

class PlaneObject;

// A skill a character carries. The characters hold lists of them; nothing in the game fills those yet.
class SkillObject : public eng::Ref {
public:
    const std::string& getObjectName() const { return objectName_; }
    void setObjectName(const std::string& name) { objectName_ = name; }
    PlaneObject* getOwnerObject() const { return owner_.get(); }
    void setOwnerObject(PlaneObject* owner);
    int getObjectID() const { return objectID_; }
    void setObjectID(int id) { objectID_ = id; }
    bool getRunning() const { return running_; }
    void setRunning(bool running) { running_ = running; }

protected:
    SkillObject();
    ~SkillObject() override;

private:
    std::string objectName_;
    eng::RefPtr<PlaneObject> owner_;
    int objectID_ = 0;
    bool running_ = false;
};

}  // namespace skyjoust
