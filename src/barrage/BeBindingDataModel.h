#pragma once

#include <cstdint>

namespace skyjoust {

// Marks an emitter that another emitter uses as the template of its copies: it never runs on its own.
class BeBindingDataModel {
public:
    bool getBeBinding() const { return beBinding_; }
    void setBeBinding(bool on) { beBinding_ = on; }
    int32_t getBindingEmitterId() const { return bindingEmitterId_; }
    void setBindingEmitterId(int32_t id) { bindingEmitterId_ = id; }

private:
    bool beBinding_ = false;
    int32_t bindingEmitterId_ = -1;
};

}  // namespace skyjoust
