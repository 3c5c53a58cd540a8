#pragma once

#include <cstdint>

namespace skyjoust {

// Marks an emitter that fires copies of another emitter of its barrage system instead of bullets.
class BindingDataModel {
public:
    bool getBindingOthers() const { return mBindingOthers; }
    void setBindingOthers(bool on) { mBindingOthers = on; }
    int32_t getBingingType() const { return mBingingType; }
    void setBingingType(int32_t type) { mBingingType = type; }
    int32_t getTargetId() const { return mTargetId; }
    void setTargetId(int32_t id) { mTargetId = id; }

private:
    bool mBindingOthers = false;
    int32_t mBingingType = 0;
    int32_t mTargetId = -1;
};

}  // namespace skyjoust
