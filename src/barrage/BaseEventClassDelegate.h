#pragma once

namespace skyjoust {

// The target an event reads its conditions from and applies its change to.
class BaseEventClassDelegate {
public:
    virtual ~BaseEventClassDelegate() = default;
};

}  // namespace skyjoust
