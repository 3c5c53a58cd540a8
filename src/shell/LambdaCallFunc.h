#pragma once

#include <functional>

#include "engine/actions/ActionInstants.h"

namespace skyjoust {

// The last step of a timed sequence that runs game logic: an instant call-back action owning one callable,
// run when the action fires (nothing when it is empty) and destroyed with the action.
class LambdaCallFunc : public eng::CallFunc {
public:
    static LambdaCallFunc* create(std::function<void()> function);
    LambdaCallFunc* clone() const override;

private:
    friend struct eng::Factory;
    LambdaCallFunc() = default;
};

}  // namespace skyjoust
