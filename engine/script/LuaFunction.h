#pragma once

#include <memory>

namespace eng {

class LuaStack;

// A script function kept for later (a scheduled callback, a call-back action). It is released when this
// object goes, and calling it after the state has closed does nothing.
class LuaFunction {
public:
    // Keeps the function at the stack index; isValid() is false when the value there is not a function.
    LuaFunction(LuaStack& stack, int index);
    LuaFunction(const LuaFunction&) = delete;
    LuaFunction& operator=(const LuaFunction&) = delete;
    ~LuaFunction();

    bool isValid() const { return ref_ >= 0 && !life_.expired(); }
    // Pushes the function and returns its stack, ready for the arguments and executeFunction(); null
    // (nothing pushed) when the function or its state is gone.
    LuaStack* push() const;

private:
    LuaStack* stack_;
    std::weak_ptr<void> life_;
    int ref_ = -1;
};

}  // namespace eng
