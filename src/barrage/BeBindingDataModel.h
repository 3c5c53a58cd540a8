#pragma once

#include <cstdint>

namespace skyjoust {

// Marks an emitter that another emitter uses as the template of its copies: it never runs on its own.
class BeBindingDataModel {
public:
    bool getBeBinding() const { return mBeBinding; }
    void setBeBinding(bool on) { mBeBinding = on; }
    int32_t getBindingEmitterId() const { return mBindingEmitterId; }
    void setBindingEmitterId(int32_t id) { mBindingEmitterId = id; }

private:
    bool mBeBinding = false;
    int32_t mBindingEmitterId = -1;
};

}  // namespace skyjoust
