/*
 * Runs scripts in one Lua state and carries values and objects between it and the engine. Code
 * from a file or archive passes through decodeScript, is compiled by loadBuffer and, unless it is
 * only being preloaded, run by protectedCall, which the function-calling methods share. The
 * outermost protected call resets the counters that countHook checks and, at its end, lifts a
 * tripped guard. Objects cross as userdata cached by address in the registry, with one metatable
 * per class that toObject walks to check types. The constructor fills the registry entries that
 * fromState, protectedCall and pushObject rely on.
 */
#include "engine/script/LuaStack.h"

#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#if __has_include(<luajit.h>)
#include <luajit.h>
#endif

#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/crypto/Xxtea.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/ZipArchive.h"
#include "engine/script/LuaStringPatterns.h"

// Lua raises errors with longjmp. The C functions below keep their C++ objects in inner scopes that end
// before anything that may raise, so no destructor is ever skipped.

namespace eng {

namespace {

// Addresses used as unique registry keys.
char stackKey;
char objectsKey;
char tracebackKey;
char classMarkerKey;

// Instructions between two runs of countHook, which adds this same number to its count, so the
// limits are checked only at this granularity.
constexpr int kHookStep = 1000;
constexpr int kMaxTableDepth = 16;
// A table that holds itself, or a huge one, converts only this many values in all.
constexpr int kMaxConvertedValues = 10000;

std::string classKey(const char* className) { return std::string("eng.class.") + className; }

// Turns a relative index into one that survives later pushes: with 5 values on the stack, -1
// becomes 5. Pseudo-indices such as the registry are passed through unchanged.
int absIndex(lua_State* L, int index) {
    return (index < 0 && index > LUA_REGISTRYINDEX) ? lua_gettop(L) + index + 1 : index;
}

// The raw read runs no metamethod, so a script that puts an __index on its globals cannot raise an
// error here, outside a protected call.
void rawGetGlobal(lua_State* L, const char* name) {
    lua_pushstring(L, name);
    lua_rawget(L, LUA_GLOBALSINDEX);
}

void rawGetField(lua_State* L, int table, const char* name) {
    table = absIndex(L, table);
    lua_pushstring(L, name);
    lua_rawget(L, table);
}

// Message handler of every protected call: the error and where it happened.
int onError(lua_State* L) {
    // An error value that is neither string nor number has no text to extend, so it goes back to
    // protectedCall as it is.
    if (!lua_isstring(L, 1)) return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return 1;
    }
    lua_pushvalue(L, 1);
    // Level 2 starts the trace past traceback itself and this handler, at the function that raised
    // the error.
    lua_pushinteger(L, 2);
    lua_call(L, 2, 1);
    return 1;
}

// print() goes to the engine's log: standard output belongs to the program's result line.
int printToLog(lua_State* L) {
    int n = lua_gettop(L);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (int i = 1; i <= n; ++i) {
        lua_getglobal(L, "tostring");
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        if (!lua_isstring(L, -1)) {
            lua_pop(L, 1);
            lua_pushliteral(L, "?");
        }
        if (i > 1) luaL_addchar(&buffer, '\t');
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    log("[LUA] %s", lua_tostring(L, -1));
    return 0;
}

// The __gc method: gives back the reference pushObject took. The slot is cleared before the
// release, so a second call on the same userdata releases nothing and toObject returns null for
// it.
int collectObject(lua_State* L) {
    auto* slot = static_cast<Ref**>(lua_touserdata(L, 1));
    if (slot && *slot) {
        Ref* object = *slot;
        *slot = nullptr;
        object->release();
    }
    return 0;
}

int objectToString(lua_State* L) {
    auto* slot = static_cast<Ref**>(lua_touserdata(L, 1));
    lua_getmetatable(L, 1);
    rawGetField(L, -1, "__name");
    lua_pushfstring(L, "%s: %p", lua_isstring(L, -1) ? lua_tostring(L, -1) : "object", slot ? *slot : nullptr);
    return 1;
}

int resultToInt(lua_State* L, int index) {
    switch (lua_type(L, index)) {
        case LUA_TNUMBER: {
            double d = lua_tonumber(L, index);
            if (std::isnan(d)) return 0;
            if (d >= double(INT_MAX)) return INT_MAX;
            if (d <= double(INT_MIN)) return INT_MIN;
            return static_cast<int>(d);
        }
        case LUA_TBOOLEAN: return lua_toboolean(L, index) ? 1 : 0;
        default: return 0;
    }
}

// Converts recursively. The budget is passed by reference, so sibling and nested values draw on
// one total, while depth counts only the nesting above this value.
Value toValueAt(lua_State* L, int index, int depth, int& budget) {
    index = absIndex(L, index);
    if (--budget < 0) return Value();
    switch (lua_type(L, index)) {
        case LUA_TBOOLEAN: return Value(lua_toboolean(L, index) != 0);
        case LUA_TNUMBER: {
            double d = lua_tonumber(L, index);
            // Whole numbers below 9.0e15 lie within the range a double holds exactly (2^53), so
            // 3.0 becomes the integer 3 while 2.5 stays a double. Infinity fails the range test
            // and NaN the equality test.
            if (d == std::trunc(d) && std::fabs(d) < 9.0e15) return Value(static_cast<long long>(d));
            return Value(d);
        }
        case LUA_TSTRING: {
            size_t size = 0;
            const char* s = lua_tolstring(L, index, &size);
            return Value(std::string(s, size));
        }
        case LUA_TTABLE: {
            // The three slots are for the key, the value and the copy of the key. The depth test
            // ends the recursion for a table that contains itself.
            if (depth >= kMaxTableDepth || !lua_checkstack(L, 3)) return Value();
            ValueMap map;
            lua_pushnil(L);
            while (lua_next(L, index) != 0) {
                // Convert a copy of the key: lua_tostring on the key itself would confuse lua_next.
                lua_pushvalue(L, -2);
                if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
                    size_t size = 0;
                    const char* k = lua_tolstring(L, -1, &size);
                    // Keys become text, so the array {10, 20} turns into a map with "1" and "2". A
                    // table holding both 1 and "1" keeps only the one visited last.
                    map[std::string(k, size)] = toValueAt(L, -2, depth + 1, budget);
                }
                lua_pop(L, 2);
            }
            return Value(std::move(map));
        }
        default: return Value();
    }
}

// An empty prefix matches nothing, so decodeScript leaves all bytes unchanged while no signature
// is set.
bool startsWith(const std::vector<uint8_t>& bytes, const std::string& prefix) {
    return !prefix.empty() && bytes.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

}  // namespace

LuaStack::LuaStack() : life_(std::make_shared<int>(0)) {
    state_ = lua_newstate(allocate, this);
    // Some LuaJIT builds for 64-bit hosts take no allocator of ours (the one Debian ships takes it): their
    // state has no memory limit.
    if (!state_) {
        state_ = luaL_newstate();
        logOnce("[LUA] this LuaJIT takes no allocator: scripts run without the memory limit");
    }
    if (!state_) std::abort();  // out of memory before anything ran
    lua_State* L = state_;
    luaL_openlibs(L);

    // Lets static functions that receive only a lua_State find their LuaStack. Coroutines share
    // the registry, so fromState works from them too.
    lua_pushlightuserdata(L, &stackKey);
    lua_pushlightuserdata(L, this);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // Maps an object's address to its userdata. The values are weak, so this cache alone does not
    // keep a userdata, and with it the retained object, alive.
    lua_pushlightuserdata(L, &objectsKey);
    lua_newtable(L);
    lua_newtable(L);
    lua_pushliteral(L, "v");
    lua_setfield(L, -2, "__mode");
    lua_setmetatable(L, -2);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // Kept aside so a script that replaces debug.traceback still gets readable errors.
    lua_pushlightuserdata(L, &tracebackKey);
    rawGetGlobal(L, "debug");
    if (lua_istable(L, -1)) lua_getfield(L, -1, "traceback");
    else lua_pushnil(L);
    lua_remove(L, -2);
    // The saved traceback function becomes the handler's upvalue, so protectedCall needs to fetch
    // just this one closure.
    lua_pushcclosure(L, onError, 1);
    lua_rawset(L, LUA_REGISTRYINDEX);

    // require: after package.preload, look for module/path.lua among the game's files.
    rawGetGlobal(L, "package");
    lua_getfield(L, -1, "loaders");
    if (lua_istable(L, -1)) {
        int count = int(lua_objlen(L, -1));
        // Moves entries up from the end so none is overwritten: with four loaders, 4 goes to 5, 3
        // to 4 and 2 to 3. Slot 2 is then free, and package.preload in slot 1 keeps its priority.
        for (int i = count; i >= 2; --i) {
            lua_rawgeti(L, -1, i);
            lua_rawseti(L, -2, i + 1);
        }
        lua_pushcfunction(L, requireLoader);
        lua_rawseti(L, -2, 2);
    }
    lua_pop(L, 2);

    lua_pushcfunction(L, printToLog);
    lua_setglobal(L, "print");
    LuaStringPatterns::install(L);

    lua_sethook(L, countHook, LUA_MASKCOUNT, kHookStep);
#ifdef LUAJIT_VERSION
    // Machine code made by the JIT never calls the hook; the interpreter does, so the guard holds.
    luaJIT_setmode(L, 0, LUAJIT_MODE_ENGINE | LUAJIT_MODE_OFF);
#endif
}

LuaStack::~LuaStack() {
    // Callbacks still held elsewhere must not touch a closing state.
    life_.reset();
    // Closing runs __gc on the remaining userdata and so releases their objects. It also calls
    // allocate with this object, so it has to happen here, while the members still exist.
    lua_close(state_);
}

LuaStack* LuaStack::fromState(lua_State* L) {
    lua_pushlightuserdata(L, &stackKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    auto* self = static_cast<LuaStack*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return self;
}

void LuaStack::setXXTEAKeyAndSign(std::string_view key, std::string_view sign) {
    key_ = key;
    sign_ = sign;
}

// The signature itself is dropped before decryption: with a 4-byte signature, a 100-byte file
// passes 96 bytes on. An empty result counts as failure.
bool LuaStack::decodeScript(std::vector<uint8_t>& bytes) const {
    if (!startsWith(bytes, sign_)) return true;
    bytes = xxteaDecrypt(bytes.data() + sign_.size(), bytes.size() - sign_.size(), key_);
    return !bytes.empty();
}

// Only compiles. On success the chunk is left on top of the stack for the caller to run or store;
// on failure the message is popped and nothing is left.
bool LuaStack::loadBuffer(const std::vector<uint8_t>& bytes, const std::string& chunkName) {
    if (luaL_loadbuffer(state_, reinterpret_cast<const char*>(bytes.data()), bytes.size(), chunkName.c_str()) == 0)
        return true;
    const char* message = lua_tostring(state_, -1);
    log("[LUA ERROR] %s", message ? message : "(no message)");
    lua_pop(state_, 1);
    return false;
}

// Replaces the function and its arguments with numResults results, or with nothing on failure.
// Calls may nest when an engine function runs another script function; the inner call then spends
// the outer call's instructions and time.
bool LuaStack::protectedCall(int numArgs, int numResults) {
    lua_State* L = state_;
    // With a function and two arguments as the only values, the top is 3 and the function sits at
    // 1. The handler is inserted there and moves the function to 2, so this index names the
    // handler from then on.
    int function = lua_gettop(L) - numArgs;
    lua_pushlightuserdata(L, &tracebackKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_insert(L, function);
    if (callDepth_++ == 0) {
        instructions_ = 0;
        callStarted_ = Clock::monotonicSeconds();
        guardTripped_ = false;
    }
    int status = lua_pcall(L, numArgs, numResults, function);
    // A refused allocation does not pass through tripGuard, so it is recorded here for
    // wasLastCallStopped().
    if (status == LUA_ERRMEM) guardTripped_ = true;
    // Only the outermost call restores the hook's pace. Doing so in a nested call would let the
    // outer script run on after the guard had tripped.
    if (--callDepth_ == 0) {
        if (guardTripped_) lua_sethook(L, countHook, LUA_MASKCOUNT, kHookStep);
        lastCallStopped_ = guardTripped_;
    }
    // Takes the handler out from under the results or the error message, which slide down one
    // slot.
    lua_remove(L, function);
    if (status == 0) return true;
    const char* message = lua_tostring(L, -1);
    if (status == LUA_ERRMEM)
        log("[LUA ERROR] script stopped: it needed more than %zu MB of memory", memoryLimit_ >> 20);
    else
        log("[LUA ERROR] %s", message ? message : "(error object is not a string)");
    lua_pop(L, 1);
    return false;
}

void LuaStack::countHook(lua_State* L, lua_Debug* /*ar*/) {
    LuaStack* self = fromState(L);
    if (!self) return;
    self->instructions_ += kHookStep;
    // With no protected call running, an error would reach Lua's panic function and end the
    // program, so nothing is raised.
    if (self->callDepth_ == 0) return;
    if (!self->guardTripped_) {
        char why[64];  // Lua's own formatting knows no %g
        // The comparison is strict: with the default limit of 200,000,000 and steps of 1000, the
        // guard trips at a count of 200,001,000.
        if (self->instructions_ > self->instructionLimit_)
            std::snprintf(why, sizeof why, "more than %d million instructions in one call",
                          int(self->instructionLimit_ / 1'000'000));
        else if (Clock::monotonicSeconds() - self->callStarted_ > self->timeBudget_)
            std::snprintf(why, sizeof why, "one call ran longer than %g seconds", self->timeBudget_);
        else return;
        self->tripGuard(L, why);
    }
    luaL_error(L, "%s", self->stopMessage_);
}

void LuaStack::tripGuard(lua_State* L, const char* why) {
    // The text is kept in a member because the hook raises it again and again until the outermost
    // call ends.
    std::snprintf(stopMessage_, sizeof stopMessage_, "script stopped: %s", why);
    // Every instruction raises the error, so a script's own pcall cannot swallow it for good: it rises to
    // the outermost protected call, which restores the normal pace.
    guardTripped_ = true;
    lua_sethook(L, countHook, LUA_MASKCOUNT, 1);
}

int LuaStack::stopRunningCall(lua_State* L, const char* why) {
    LuaStack* self = fromState(L);
    // Outside a protected call the guard is not tripped, since no outermost call would be there to
    // lift it again; a plain error is raised instead.
    if (!self || self->callDepth_ == 0) return luaL_error(L, "script stopped: %s", why);
    if (!self->guardTripped_) self->tripGuard(L, why);
    return luaL_error(L, "%s", self->stopMessage_);
}

// Lua's allocator contract in one function: size 0 frees, a null block allocates and anything else
// resizes. memoryInUse_ follows each change, and a null result makes Lua raise its out-of-memory
// error.
void* LuaStack::allocate(void* context, void* block, size_t oldSize, size_t newSize) {
    auto* self = static_cast<LuaStack*>(context);
    if (newSize == 0) {
        std::free(block);
        self->memoryInUse_ -= block ? oldSize : 0;
        return nullptr;
    }
    // The old size counts only when there is a block. A request is judged by the total it would
    // lead to: 100 MB in use and a block growing from 1 to 3 MB gives 102 MB. Shrinking is not
    // refused, as Lua relies on it to succeed.
    size_t held = block ? oldSize : 0;
    // Only a running call is held to the limit: what the engine pushes between calls always fits, so the
    // state never fails outside a protected call.
    if (self->callDepth_ > 0 && newSize > held && self->memoryInUse_ - held + newSize > self->memoryLimit_)
        return nullptr;
    void* grown = std::realloc(block, newSize);
    // When realloc fails the old block stays valid, so the total must not change.
    if (grown) self->memoryInUse_ = self->memoryInUse_ - held + newSize;
    return grown;
}

bool LuaStack::executeString(const std::string& code) {
    std::vector<uint8_t> bytes(code.begin(), code.end());
    // The text doubles as the chunk name, so error messages quote its beginning. It does not pass
    // through decodeScript.
    return loadBuffer(bytes, code) && protectedCall(0, 0);
}

bool LuaStack::executeScriptFile(const std::string& filename) {
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(filename)) {
        log("[LUA ERROR] script file not found: %s", filename.c_str());
        return false;
    }
    std::vector<uint8_t> bytes = files.getDataFromFile(filename);
    if (!decodeScript(bytes)) {
        log("[LUA ERROR] script file cannot be decrypted: %s", filename.c_str());
        return false;
    }
    // The leading "@" tells Lua that the chunk name is a file name, so errors read as name and
    // line.
    return loadBuffer(bytes, "@" + filename) && protectedCall(0, 0);
}

// Follows the protocol for package.loaders: a returned function is the module's chunk, while a
// returned string is added to require's error text and the search goes on. A file that exists but
// does not decrypt or compile raises instead, which ends the search.
int LuaStack::requireLoader(lua_State* L) {
    bool failed = false;
    {
        LuaStack* self = fromState(L);
        std::string path = luaL_optstring(L, 1, "");
        // The module "ui.menu" becomes the path "ui/menu.lua".
        for (char& c : path) {
            if (c == '.') c = '/';
        }
        path += ".lua";
        FileUtils& files = FileUtils::getInstance();
        std::vector<uint8_t> bytes;
        if (!files.isFileExist(path)) {
            lua_pushfstring(L, "\n\tno file '%s' among the game's files", path.c_str());
        } else if (bytes = files.getDataFromFile(path); !self->decodeScript(bytes)) {
            lua_pushfstring(L, "script file cannot be decrypted: %s", path.c_str());
            failed = true;
        } else {
            std::string chunkName = "@" + path;
            failed = luaL_loadbuffer(L, reinterpret_cast<const char*>(bytes.data()), bytes.size(),
                                     chunkName.c_str()) != 0;
        }
    }
    // Raised only after the inner scope has closed, because the jump would skip the destructors of
    // the strings and the byte vector.
    if (failed) return lua_error(L);
    return 1;
}

bool LuaStack::loadChunksFromZip(const std::string& zipName) {
    std::vector<uint8_t> data = FileUtils::getInstance().getDataFromFile(zipName);
    if (data.empty()) {
        log("[LUA ERROR] script archive not found: %s", zipName.c_str());
        return false;
    }
    ZipArchive archive;
    if (!decodeScript(data) || !archive.open(std::move(data))) {
        log("[LUA ERROR] script archive cannot be read: %s", zipName.c_str());
        return false;
    }
    lua_State* L = state_;
    rawGetGlobal(L, "package");
    if (lua_istable(L, -1)) lua_getfield(L, -1, "preload");
    else lua_pushnil(L);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 2);
        log("[LUA ERROR] package.preload is missing");
        return false;
    }
    const std::string suffix = ".lua";
    for (const std::string& name : archive.entryNames()) {
        // The size test also rejects an entry named just ".lua", which would give an empty module
        // name.
        if (name.size() <= suffix.size() || name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        std::vector<uint8_t> bytes;
        // A bad entry is logged and skipped; the others are still registered and the result stays
        // true.
        if (!archive.read(name, bytes) || !decodeScript(bytes)) {
            log("[LUA ERROR] script chunk cannot be read: %s", name.c_str());
            continue;
        }
        std::string module = name.substr(0, name.size() - suffix.size());
        for (char& c : module) {
            if (c == '/') c = '.';
        }
        // The chunk is compiled now but first runs when a script requires it: "ui/menu.lua" is
        // stored as "ui.menu". A later archive with the same module name replaces the entry.
        if (loadBuffer(bytes, "@" + name)) lua_setfield(L, -2, module.c_str());
    }
    lua_pop(L, 2);
    return true;
}

void LuaStack::pushClassMetatable(const char* className) {
    std::string key = classKey(className);
    luaL_getmetatable(state_, key.c_str());
    if (lua_istable(state_, -1)) return;
    lua_pop(state_, 1);
    // A class nobody registered gets a metatable without methods or base, so its objects still
    // have the __gc that releases them.
    registerObjectClass(className, nullptr, {});
    luaL_getmetatable(state_, key.c_str());
}

void LuaStack::pushObject(Ref* object, const char* className) {
    lua_State* L = state_;
    if (!object) {
        lua_pushnil(L);
        return;
    }
    lua_pushlightuserdata(L, &objectsKey);
    lua_rawget(L, LUA_REGISTRYINDEX);
    lua_pushlightuserdata(L, object);
    lua_rawget(L, -2);
    // A live userdata is reused whatever className says, so the first push decides the script
    // class of an object for as long as that userdata lives.
    if (lua_type(L, -1) == LUA_TUSERDATA) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    auto* slot = static_cast<Ref**>(lua_newuserdata(L, sizeof(Ref*)));
    *slot = object;
    // Retained before the metatable is set, so __gc can never release a reference that was not
    // taken.
    object->retain();
    pushClassMetatable(className ? className : "Ref");
    lua_setmetatable(L, -2);
    lua_pushlightuserdata(L, object);
    lua_pushvalue(L, -2);
    // The stack holds the cache table, the userdata, the address and the userdata again, so -4 is
    // the cache. Removing the table afterwards leaves the userdata alone on top.
    lua_rawset(L, -4);
    lua_remove(L, -2);
}

void LuaStack::pushValue(const Value& value) {
    lua_State* L = state_;
    if (!lua_checkstack(L, 3)) return;
    switch (value.getType()) {
        case Value::Type::NONE: lua_pushnil(L); break;
        case Value::Type::BOOLEAN: lua_pushboolean(L, value.asBool()); break;
        // Lua 5.1 numbers are doubles by default, so integers beyond 2^53 may be rounded.
        case Value::Type::INTEGER: lua_pushnumber(L, double(value.asInt64())); break;
        case Value::Type::DOUBLE: lua_pushnumber(L, value.asDouble()); break;
        case Value::Type::STRING: {
            const std::string& s = value.asString();
            lua_pushlstring(L, s.data(), s.size());
            break;
        }
        case Value::Type::VECTOR: {
            const ValueVector& vector = value.asValueVector();
            lua_createtable(L, int(vector.size()), 0);
            // Lua arrays start at 1. A NONE item is stored as nil and leaves a hole at its
            // position.
            int i = 1;
            for (const Value& item : vector) {
                pushValue(item);
                lua_rawseti(L, -2, i++);
            }
            break;
        }
        case Value::Type::MAP: pushValueMap(value.asValueMap()); break;
    }
}

void LuaStack::pushValueMap(const ValueMap& map) {
    lua_State* L = state_;
    lua_createtable(L, 0, int(map.size()));
    for (const auto& [key, value] : map) {
        lua_pushlstring(L, key.data(), key.size());
        pushValue(value);
        // A NONE value assigns nil, so its key does not appear in the table.
        lua_rawset(L, -3);
    }
}

int LuaStack::executeFunction(int numArgs) {
    lua_State* L = state_;
    // With two arguments the function is expected at -3. Every path below removes the function and
    // its arguments.
    if (!lua_isfunction(L, -(numArgs + 1))) {
        lua_pop(L, numArgs + 1);
        log("[LUA ERROR] value to call is not a function");
        return 0;
    }
    // Exactly one result is requested, so a function that returns nothing yields nil and gives 0,
    // the same as a failed call.
    if (!protectedCall(numArgs, 1)) return 0;
    int result = resultToInt(L, -1);
    lua_pop(L, 1);
    return result;
}

int LuaStack::executeGlobalFunction(const char* name, int numArgs) {
    lua_State* L = state_;
    rawGetGlobal(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, numArgs + 1);
        logOnce(std::string("[LUA ERROR] no global function ") + name);
        return 0;
    }
    // The arguments were pushed first, so the function goes beneath them: a, b, f becomes f, a, b.
    lua_insert(L, -(numArgs + 1));
    return executeFunction(numArgs);
}

bool LuaStack::callGlobalFunction(const char* name, int numArgs) {
    lua_State* L = state_;
    rawGetGlobal(L, name);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, numArgs + 1);
        logOnce(std::string("[LUA ERROR] no global function ") + name);
        return false;
    }
    lua_insert(L, -(numArgs + 1));
    // No results are requested, so whatever the function returns is discarded.
    return protectedCall(numArgs, 0);
}

std::string LuaStack::getGlobalString(const char* name) {
    rawGetGlobal(state_, name);
    std::string result;
    if (lua_type(state_, -1) == LUA_TSTRING) {
        size_t size = 0;
        const char* s = lua_tolstring(state_, -1, &size);
        result.assign(s, size);
    }
    lua_pop(state_, 1);
    return result;
}

ValueVector LuaStack::getGlobalTableValues(const char* name) {
    lua_State* L = state_;
    ValueVector values;
    rawGetGlobal(L, name);
    if (lua_istable(L, -1)) {
        lua_pushnil(L);
        while (lua_next(L, -2) != 0) {
            // The budget starts anew for each entry, so one huge value does not use up the share
            // of the next.
            int budget = kMaxConvertedValues;
            values.push_back(toValueAt(L, -1, 0, budget));
            lua_pop(L, 1);
        }
    }
    lua_pop(L, 1);
    return values;
}

Value LuaStack::toValue(int index) {
    int budget = kMaxConvertedValues;
    return toValueAt(state_, index, 0, budget);
}

void LuaStack::registerClass(const char* className, const std::vector<luaL_Reg>& functions) {
    lua_State* L = state_;
    // An existing global table of this name is extended, and functions of the same name are
    // replaced.
    rawGetGlobal(L, className);
    if (!lua_istable(L, -1)) {
        lua_pop(L, 1);
        lua_newtable(L);
        lua_pushstring(L, className);
        lua_pushvalue(L, -2);
        lua_rawset(L, LUA_GLOBALSINDEX);
    }
    for (const luaL_Reg& f : functions) {
        if (!f.name || !f.func) continue;
        lua_pushcfunction(L, f.func);
        lua_setfield(L, -2, f.name);
    }
    lua_pop(L, 1);
}

void LuaStack::registerObjectClass(const char* className, const char* baseClassName,
                                   const std::vector<luaL_Reg>& methods) {
    lua_State* L = state_;
    // The metatable is pushed whether or not it is new, but the base is linked only when it is
    // created. Registering a known class again adds methods and cannot change its base.
    if (luaL_newmetatable(L, classKey(className).c_str())) {
        // The metatable is its own __index, so methods stored in it are found directly from an
        // object.
        lua_pushvalue(L, -1);
        lua_setfield(L, -2, "__index");
        // Lua looks up metamethods raw, without inheritance, so every class needs its own __gc and
        // __tostring.
        lua_pushcfunction(L, collectObject);
        lua_setfield(L, -2, "__gc");
        lua_pushcfunction(L, objectToString);
        lua_setfield(L, -2, "__tostring");
        lua_pushstring(L, className);
        lua_setfield(L, -2, "__name");
        // Marks the metatable as the engine's, so toObject can reject foreign userdata, such as io
        // file handles, before reading the slot.
        lua_pushlightuserdata(L, &classMarkerKey);
        lua_pushboolean(L, 1);
        lua_rawset(L, -3);
        if (baseClassName) {
            luaL_getmetatable(L, classKey(baseClassName).c_str());
            if (lua_istable(L, -1)) {
                // The base gets two uses: __base lets toObject walk the chain, and the new table's
                // __index, set as this metatable's own metatable, makes method lookups continue in
                // the base.
                lua_pushvalue(L, -1);
                lua_setfield(L, -3, "__base");
                // Methods missing here are looked up in the base class.
                lua_newtable(L);
                lua_insert(L, -2);
                lua_setfield(L, -2, "__index");
                lua_setmetatable(L, -2);
            } else {
                // Without a registered base the class is built with no inheritance, so bases have
                // to be registered first.
                lua_pop(L, 1);
            }
        }
    }
    for (const luaL_Reg& m : methods) {
        if (!m.name || !m.func) continue;
        lua_pushcfunction(L, m.func);
        lua_setfield(L, -2, m.name);
    }
    lua_pop(L, 1);
}

// Returns a borrowed pointer, without retaining, and leaves the stack as it found it. For an
// object of a class derived from Node, asking for "Node" compares the derived name first, then
// follows __base and matches.
Ref* LuaStack::toObject(lua_State* L, int index, const char* className) {
    index = absIndex(L, index);
    if (lua_type(L, index) != LUA_TUSERDATA || !lua_getmetatable(L, index)) return nullptr;
    lua_pushlightuserdata(L, &classMarkerKey);
    lua_rawget(L, -2);
    bool ours = lua_toboolean(L, -1);
    lua_pop(L, 1);
    bool matches = ours && !className;
    // Walk up the class chain looking for the class by name.
    while (ours && className && lua_istable(L, -1)) {
        rawGetField(L, -1, "__name");
        const char* name = lua_tostring(L, -1);
        matches = name && std::string_view(name) == className;
        lua_pop(L, 1);
        if (matches) break;
        // The base replaces the current metatable on the stack. A class without a base leaves nil
        // there, which ends the loop, and the final pop removes whichever value remains.
        rawGetField(L, -1, "__base");
        lua_remove(L, -2);
    }
    lua_pop(L, 1);
    if (!matches) return nullptr;
    auto* slot = static_cast<Ref**>(lua_touserdata(L, index));
    return slot ? *slot : nullptr;
}

}  // namespace eng
