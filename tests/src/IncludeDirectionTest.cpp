// The folders of the tree include one way: engine/ includes only itself, and src/ runs
// barrage < data < shell < waves < battle < prefight < app, each folder including only folders to its left
// and engine/. A call the other way goes through an interface that the higher folder registers.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const std::vector<std::string> kOrder = {"barrage", "data", "shell", "waves", "battle", "prefight", "app"};

// The rank of a folder in the order; -1 when it has none.
int rank(const std::string& folder) {
    auto it = std::find(kOrder.begin(), kOrder.end(), folder);
    return it == kOrder.end() ? -1 : static_cast<int>(it - kOrder.begin());
}

// The layer of a path from the tree's root: "engine", a folder of the order ("app" for app/), "src" for a
// file at the top of src/, or the top folder itself for anything else ("tests", "tools").
std::string layerOf(const std::string& path) {
    size_t slash = path.find('/');
    std::string top = path.substr(0, slash);
    if (top != "src" || slash == std::string::npos) return top;
    size_t next = path.find('/', slash + 1);
    return next == std::string::npos ? "src" : path.substr(slash + 1, next - slash - 1);
}

bool mayInclude(const std::string& from, const std::string& to) {
    if (to == "engine") return true;
    if (from == "engine" || rank(to) < 0) return false;
    return from != "src" && rank(to) <= rank(from);
}

std::string allowedFor(const std::string& from) {
    std::string list;
    if (from != "engine")
        for (int i = 0; i <= rank(from); ++i) list += kOrder[i] + ", ";
    return list + "engine/" + (from == "engine" ? " only" : "");
}

// Every back-edge under engine/ and src/ of the tree at root, as "file:line: what".
std::vector<std::string> backEdges(const fs::path& root, size_t* filesRead = nullptr) {
    static const std::regex include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> faults;
    size_t files = 0;
    for (const char* top : {"engine", "src"}) {
        if (!fs::is_directory(root / top)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
            const std::string file = fs::relative(entry.path(), root).generic_string();
            const std::string from = layerOf(file);
            if (from != "engine" && from != "src" && rank(from) < 0) {
                faults.push_back(file + ": src/" + from + " has no place in the include order");
                continue;
            }
            ++files;
            std::ifstream in(entry.path());
            std::smatch match;
            int lineNumber = 0;
            for (std::string line; std::getline(in, line);) {
                ++lineNumber;
                if (!std::regex_search(line, match, include)) continue;
                const std::string target = match[1];
                // The tree's includes name paths from its root; a bare name is a header beside the file.
                std::string resolved = target;
                if (target.find('/') == std::string::npos)
                    resolved = (fs::path(file).parent_path() / target).lexically_normal().generic_string();
                if (!mayInclude(from, layerOf(resolved)))
                    faults.push_back(file + ":" + std::to_string(lineNumber) + ": includes " + target + "; " + from +
                                     " may include " + allowedFor(from));
            }
        }
    }
    if (filesRead) *filesRead = files;
    return faults;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

TEST(IncludeDirectionTest, TheTreeHasNoBackEdge) {
    const fs::path root = SKYJOUST_SOURCE_DIR;
    // A wrong root would find nothing and pass: the tree must be the one with this test in it.
    ASSERT_TRUE(fs::exists(root / "tests/src/IncludeDirectionTest.cpp")) << root;
    size_t files = 0;
    const std::vector<std::string> faults = backEdges(root, &files);
    EXPECT_GT(files, 100u);
    EXPECT_TRUE(faults.empty()) << joined(faults);
}

// A small tree with one back-edge of each kind, and the includes that are allowed.
TEST(IncludeDirectionTest, EachKindOfBackEdgeIsNamedWithItsFileAndLine) {
    const fs::path root = fs::temp_directory_path() / ("skyjoust-includes-" + std::to_string(::getpid()));
    fs::remove_all(root);
    auto write = [&](const std::string& file, const std::string& text) {
        fs::create_directories((root / file).parent_path());
        std::ofstream(root / file) << text;
    };
    write("engine/base/Good.h", "#pragma once\n#include <vector>\n#include \"engine/base/Ref.h\"\n");
    write("engine/scene/Bad.cpp", "#include \"engine/scene/Bad.h\"\n\n#include \"src/barrage/Bullet.h\"\n");
    write("src/barrage/Bullet.h", "#pragma once\n#include \"engine/scene/Node.h\"\n#include \"BulletDelegate.h\"\n");
    write("src/shell/CppToLua.cpp",
          "#include \"src/shell/CppToLua.h\"\n#include \"src/data/TableManager.h\"\n"
          "  #  include \"src/battle/FightLayer.h\"\n");
    write("src/battle/FightLayer.cpp", "#include \"src/waves/EnemySprite.h\"\n#include \"app/Program.h\"\n");
    write("src/data/Uses.cpp", "#include \"tests/HeadlessFixture.h\"\n");
    write("src/extra/Thing.h", "#pragma once\n");
    write("src/waves/Notes.txt", "#include \"src/battle/FightLayer.h\"\n");

    std::vector<std::string> faults = backEdges(root);
    std::sort(faults.begin(), faults.end());
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "engine/scene/Bad.cpp:3: includes src/barrage/Bullet.h; engine may include engine/ only",
                          "src/battle/FightLayer.cpp:2: includes app/Program.h; battle may include barrage, data, "
                          "shell, waves, battle, engine/",
                          "src/data/Uses.cpp:1: includes tests/HeadlessFixture.h; data may include barrage, data, "
                          "engine/",
                          "src/extra/Thing.h: src/extra has no place in the include order",
                          "src/shell/CppToLua.cpp:3: includes src/battle/FightLayer.h; shell may include barrage, "
                          "data, shell, engine/",
                      }))
        << joined(faults);
    fs::remove_all(root);
}

}  // namespace
