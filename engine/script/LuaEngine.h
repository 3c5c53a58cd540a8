#pragma once

#include <memory>
#include <string>

#include "engine/script/LuaStack.h"

namespace eng {

// The script engine the game installs at launch: one LuaStack with the engine bindings registered.
class LuaEngine {
public:
    static LuaEngine& getInstance();
    static bool hasInstance();
    // Closes the state; objects the scripts held are released. The next getInstance() starts fresh.
    static void destroyInstance();

    LuaStack& getLuaStack() { return *stack_; }
    bool executeString(const std::string& code) { return stack_->executeString(code); }
    bool executeScriptFile(const std::string& filename) { return stack_->executeScriptFile(filename); }

private:
    LuaEngine();
    std::unique_ptr<LuaStack> stack_;
};

}  // namespace eng
