#include "src/shell/ShellBindings.h"

#include "engine/base/Log.h"
#include "engine/crypto/Xxtea.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/script/LuaStack.h"
#include "src/data/FileKeys.h"

#include <string>

namespace {

constexpr const char* kPlayerInfoFile = "PlayerUserInfo.json";

int quit(lua_State* /*L*/) {
    eng::Director::getInstance().stopAnimation();
    return 0;
}

int savePlayerInfo(lua_State* L) {
    size_t size = 0;
    const char* text = lua_tolstring(L, 2, &size);
    if (!text) {
        lua_pushboolean(L, 0);
        return 1;
    }
    std::string path = eng::FileUtils::getInstance().getWritablePath() + kPlayerInfoFile;
    eng::Bytes sealed = eng::xxteaEncrypt(reinterpret_cast<const uint8_t*>(text), size, FileKeys::deviceKey());
    lua_pushboolean(L, eng::FileUtils::writeFile(path, sealed));
    return 1;
}

int loadPlayerInfo(lua_State* L) {
    eng::Bytes bytes = FileKeys::readDecrypted(eng::FileUtils::getInstance().getWritablePath() + kPlayerInfoFile);
    lua_pushlstring(L, reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return 1;
}

// Standard output carries the fight records alone, so the scripts' print goes to the log.
int printToLog(lua_State* L) {
    std::string line;
    int n = lua_gettop(L);
    lua_getglobal(L, "tostring");
    for (int i = 1; i <= n; ++i) {
        lua_pushvalue(L, -1);
        lua_pushvalue(L, i);
        lua_call(L, 1, 1);
        const char* text = lua_tostring(L, -1);
        if (i > 1) line += '\t';
        line += text ? text : "";
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
    eng::log("%s", line.c_str());
    return 0;
}

}  // namespace

void registerShellBindings(eng::LuaStack& stack) {
    lua_register(stack.getLuaState(), "print", printToLog);
    stack.registerClass("Shell", {
                                     {"quit", quit},
                                     {"savePlayerInfo", savePlayerInfo},
                                     {"loadPlayerInfo", loadPlayerInfo},
                                 });
}
