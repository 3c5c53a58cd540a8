// skyjoust-lint [DIR]: checks the game's data under an asset folder (default "assets") and prints one line per
// fault; exit status 1 when there is any. --seal-bag FILE writes FILE (a plain JSON bag) as the default bag.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Log.h"
#include "tools/lint/Lint.h"

int main(int argc, char** argv) {
    std::string dir = "assets", seal;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--seal-bag" && i + 1 < argc) seal = argv[++i];
        else if (arg == "-h" || arg == "--help") {
            std::puts("usage: skyjoust-lint [--seal-bag PLAIN.json] [DIR]");
            return 0;
        } else dir = arg;
    }
    eng::setLogSink([](const std::string&) {});
    skyjoust::Lint lint(dir);
    if (!seal.empty()) {
        std::ifstream in(seal, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        if (!in || !lint.sealBag(text.str())) {
            std::fprintf(stderr, "skyjoust-lint: cannot seal %s into %s\n", seal.c_str(), dir.c_str());
            return 1;
        }
    }
    lint.run();
    for (const std::string& line : lint.faults()) std::puts(line.c_str());
    return lint.faults().empty() ? 0 : 1;
}
