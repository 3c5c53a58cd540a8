#pragma once

#include <cstdint>

namespace skyjoust {

// Marks an emitter that fires copies of another emitter of its barrage system instead of bullets.
class BindingDataModel {
public:
    bool getBindingOthers() const { return bindingOthers_; }
    void setBindingOthers(bool on) { bindingOthers_ = on; }
    int32_t getBingingType() const { return bingingType_; }
    void setBingingType(int32_t type) { bingingType_ = type; }
    int32_t getTargetId() const { return targetId_; }
    void setTargetId(int32_t id) { targetId_ = id; }

private:
    bool bindingOthers_ = false;
    int32_t bingingType_ = 0;
    int32_t targetId_ = -1;
};

}  // namespace skyjoust
