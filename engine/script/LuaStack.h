#pragma once

#include <lua.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Value.h"

namespace eng {

class Ref;

// One Lua 5.1 state and the ways the engine talks to it. Every call into scripts is protected: an error is
// logged with its traceback and the program goes on. A protected call that runs more than the instruction
// limit is stopped with an error, so a script that loops forever cannot hang the game.
//
// Typed objects: a Ref pushed with pushObject becomes a full userdata that retains the object and releases
// it when the script collects it. Its metatable is the class registered with registerObjectClass (methods
// inherited from the base class); the same object always comes back as the same userdata.
class LuaStack {
public:
    // The guard of every call into the scripts. Generous bounds: a frame of ordinary menu scripting uses a
    // tiny fraction of each. A call (counted from the outermost protected call) that runs more instructions
    // or longer on the monotonic clock is stopped with an error; while a call runs, the state as a whole may
    // not grow past the memory limit (an allocation beyond it fails as out of memory). The clock and the
    // instructions are read between instructions; the one library C function that can run for minutes on a
    // short input, pattern matching, is our own (LuaStringPatterns) and stops the call itself when one
    // find, match, gsub or gmatch step takes more than the pattern step limit.
    static constexpr uint64_t kDefaultInstructionLimit = 200'000'000;
    static constexpr double kDefaultTimeBudgetSeconds = 5.0;
    static constexpr size_t kDefaultMemoryLimit = size_t(512) << 20;
    static constexpr uint64_t kDefaultPatternStepLimit = 50'000'000;

    LuaStack();
    LuaStack(const LuaStack&) = delete;
    LuaStack& operator=(const LuaStack&) = delete;
    ~LuaStack();

    lua_State* getLuaState() const { return state_; }
    static LuaStack* fromState(lua_State* L);

    // Script files and archives that begin with the signature are XXTEA-encrypted with the key after it.
    void setXXTEAKeyAndSign(std::string_view key, std::string_view sign);
    const std::string& getXXTEAKey() const { return key_; }
    const std::string& getXXTEASign() const { return sign_; }
    // Turns script bytes into what Lua reads: decrypted when signed, else unchanged. False (and empty
    // bytes) when signed bytes do not decrypt.
    bool decodeScript(std::vector<uint8_t>& bytes) const;

    // Runs a chunk; false (and a log line) when it does not compile or fails.
    bool executeString(const std::string& code);
    // Reads the file through FileUtils (archive first for res/ names) and runs it.
    bool executeScriptFile(const std::string& filename);
    // Registers every "module/path.lua" entry of a zip archive (itself plain or signed; each entry plain or
    // signed) in package.preload as "module.path", so that require finds it. False when the archive is
    // missing or unreadable.
    bool loadChunksFromZip(const std::string& zipName);

    // Pushing arguments
    void pushNil() { lua_pushnil(state_); }
    void pushInt(int value) { lua_pushinteger(state_, value); }
    void pushFloat(double value) { lua_pushnumber(state_, value); }
    void pushBoolean(bool value) { lua_pushboolean(state_, value); }
    void pushString(std::string_view value) { lua_pushlstring(state_, value.data(), value.size()); }
    void pushLightUserData(void* pointer) { lua_pushlightuserdata(state_, pointer); }
    // A typed object of the class (see above); null pushes nil.
    void pushObject(Ref* object, const char* className);
    void pushValue(const Value& value);
    // A table with string keys; vectors become arrays, maps nested tables.
    void pushValueMap(const ValueMap& map);

    // Call with result: the arguments are on the stack; the global function is called with the protected
    // call and its one result read as an integer (number truncated, boolean 0/1, anything else 0). A
    // missing global or an error gives 0. The stack is left as it was before the arguments were pushed.
    int executeGlobalFunction(const char* name, int numArgs = 0);
    // The same for a function already on the stack below its arguments.
    int executeFunction(int numArgs);
    // Direct call: no result is expected. It is protected as well, so an error is logged, not fatal; false
    // when the global is missing or the call failed.
    bool callGlobalFunction(const char* name, int numArgs = 0);

    // The global as a string; empty when it is not a string (numbers are not converted).
    std::string getGlobalString(const char* name);
    // The values of a global table in the table's own iteration order; empty when it is not a table.
    ValueVector getGlobalTableValues(const char* name);
    // A value on the stack as a Value: tables become maps (keys as strings); functions and userdata NONE.
    Value toValue(int index);

    // A class table reached from the scripts as a global: name.function(self, ...) with the colon form,
    // so the real arguments start at stack position 2.
    void registerClass(const char* className, const std::vector<luaL_Reg>& functions);
    // The metatable for typed objects of a class; methods of baseClassName (registered before) are inherited.
    // Registering an existing class adds the methods.
    void registerObjectClass(const char* className, const char* baseClassName, const std::vector<luaL_Reg>& methods);
    // The object of a typed userdata at index, when it is of the class or one derived from it (null class:
    // any); null otherwise.
    static Ref* toObject(lua_State* L, int index, const char* className = nullptr);

    void setInstructionLimit(uint64_t limit) { instructionLimit_ = limit; }
    uint64_t getInstructionLimit() const { return instructionLimit_; }
    void setTimeBudget(double seconds) { timeBudget_ = seconds; }
    void setMemoryLimit(size_t bytes) { memoryLimit_ = bytes; }
    void setPatternStepLimit(uint64_t steps) { patternStepLimit_ = steps; }
    uint64_t getPatternStepLimit() const { return patternStepLimit_; }
    size_t getMemoryInUse() const { return memoryInUse_; }
    // True when the last outermost call was stopped by the guard (instructions, time or memory), so a
    // caller that repeats it (a scheduled callback) can give up on it.
    bool wasLastCallStopped() const { return lastCallStopped_; }
    // For an engine C function whose own work ran over a budget: raises "script stopped: why" and, inside
    // a protected call, stops that call as the guard does (a script's pcall cannot swallow it, and the
    // call counts as stopped). Does not return.
    static int stopRunningCall(lua_State* L, const char* why);

    // True while the state is open; shared with callbacks that may outlive it.
    std::weak_ptr<void> lifeToken() const { return life_; }

private:
    bool loadBuffer(const std::vector<uint8_t>& bytes, const std::string& chunkName);
    // Runs the function below numArgs arguments with the protected call; false (logged) on error.
    bool protectedCall(int numArgs, int numResults);
    static void countHook(lua_State* L, lua_Debug* ar);
    // From now on every instruction of the running call raises the guard's error (see countHook).
    void tripGuard(lua_State* L, const char* why);
    static void* allocate(void* self, void* block, size_t oldSize, size_t newSize);
    static int requireLoader(lua_State* L);
    void pushClassMetatable(const char* className);

    lua_State* state_ = nullptr;
    std::string key_;
    std::string sign_;
    uint64_t instructionLimit_ = kDefaultInstructionLimit;
    uint64_t instructions_ = 0;
    double timeBudget_ = kDefaultTimeBudgetSeconds;
    double callStarted_ = 0;
    size_t memoryLimit_ = kDefaultMemoryLimit;
    size_t memoryInUse_ = 0;
    uint64_t patternStepLimit_ = kDefaultPatternStepLimit;
    bool guardTripped_ = false;
    char stopMessage_[128] = {};
    bool lastCallStopped_ = false;
    int callDepth_ = 0;
    std::shared_ptr<void> life_;
};

}  // namespace eng
