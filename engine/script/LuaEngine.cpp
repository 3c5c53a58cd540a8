/*
 * Keeps one script engine behind a plain static pointer: it is built on first request and lives
 * until it is explicitly destroyed.
 */
#include "engine/script/LuaEngine.h"

#include "engine/script/LuaBindings.h"

namespace eng {

namespace {
LuaEngine* instance = nullptr;
}

LuaEngine& LuaEngine::getInstance() {
    if (!instance) instance = new LuaEngine();
    return *instance;
}

bool LuaEngine::hasInstance() { return instance != nullptr; }

void LuaEngine::destroyInstance() {
    delete instance;
    instance = nullptr;
}

LuaEngine::LuaEngine() : stack_(std::make_unique<LuaStack>()) { registerEngineBindings(*stack_); }

}  // namespace eng
