/*
 * Turns the command line into one run: the game itself, or a single subcommand for the save, the
 * script archive, a barrage pattern or a wave. The options object is shared by the program and its
 * subcommands, and each subcommand applies the file options before it does its work. That work
 * happens in callbacks, which run while the arguments are being parsed and leave their result in a
 * shared status. The status then passes through a last check of standard output before it becomes
 * the exit code.
 */
#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>

#include "app/Program.h"
#include "app/ScriptPacker.h"
#include "app/PatternCommand.h"
#include "app/SaveCommand.h"
#include "engine/platform/Window.h"
#include "engine/resources/FileUtils.h"
#include "src/shell/LaunchSettings.h"

namespace skyjoust {
namespace {

// The fight records and the commands' reports go to standard output: one that cannot take them all (a full
// disk, a closed pipe) fails the run.
int finishStandardOutput(int status) {
    // The flush brings out errors of text still buffered, and ferror remembers a write that failed
    // earlier in the run. A status that already tells of a failure is kept; only 0 turns into 1.
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return status;
    std::fprintf(stderr, "skyjoust: cannot write to standard output: %s\n", std::strerror(errno));
    return status == 0 ? 1 : status;
}

// "stage1_1", "stage1_1.json" and "assets/res/table/wave/stage1_1.json" all name the wave stage1_1.
std::string waveName(const std::string& file) {
    std::string name = file;
    if (const size_t slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
    // The length test leaves a name that is nothing but ".json" whole. "stage1_1.json" has 13
    // characters and is cut to 8, "stage1_1".
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) name.resize(name.size() - 5);
    return name;
}

int runCommandLine(int argc, char** argv) {
    CLI::App app{"skyjoust: a portrait bullet-hell shooter. With no subcommand it runs the game."};
    ProgramOptions options;
    options.addTo(app);
    app.require_subcommand(0, 1);
    app.fallthrough();  // the file options may follow a subcommand too

    // The callbacks capture this and the other locals by reference, so they must all be declared
    // here, where they outlive the parse call.
    int status = 0;
    // "save" needs exactly one of its own subcommands: "skyjoust save" alone is a usage error.
    auto* save = app.add_subcommand("save", "The save file of the writable folder")->require_subcommand(1);
    save->add_subcommand("show", "Print the save as JSON")->callback([&] {
        status = applyFileOptions(options)
                     ? SaveCommand::show(eng::FileUtils::getInstance().getWritablePath(), std::cout, std::cerr)
                     : 1;
    });
    std::string importFile;
    auto* import = save->add_subcommand("import", "Write a JSON bag into the save, encrypted");
    import->add_option("FILE", importFile, "JSON bag in the save layout")->required();
    import->callback([&] {
        status = applyFileOptions(options) ? SaveCommand::import(eng::FileUtils::getInstance().getWritablePath(),
                                                                 importFile, std::cout, std::cerr)
                                           : 1;
    });

    std::string scriptFolder, scriptArchive;
    auto* pack = app.add_subcommand("pack-scripts", "Pack a folder of scripts into an encrypted script archive");
    pack->add_option("FOLDER", scriptFolder, "Folder of .lua modules")->required();
    pack->add_option("ARCHIVE", scriptArchive, "Archive to write (res/SCRIPTS of an asset folder)")->required();
    pack->callback([&] {
        if (!applyFileOptions(options)) {
            status = 1;
            return;
        }
        LaunchSettings settings = LaunchSettings::fromFile();
        // A key given in the options wins over the one in the launch settings; the signature is
        // taken from the launch settings in either case.
        std::string key = options.scriptKey.empty() ? settings.scriptKey : options.scriptKey;
        status = packScripts(scriptFolder, scriptArchive, key, settings.scriptSignature);
    });

    PatternOptions pattern;
    std::string target;
    auto* play = app.add_subcommand("pattern", "Play one barrage pattern alone (res/table/bullets/NAME.json)");
    play->add_option("NAME", pattern.name, "Pattern name")->required();
    play->add_option("--side", pattern.side, "Whose bullets: enemy (default) or player")
        ->check(CLI::IsMember({"enemy", "player"}));
    play->add_option("--target", target, "Point X,Y that aimed volleys aim at (default: none, straight down)");
    play->add_option("--trace", pattern.trace, "Write one JSON line per frame with every live bullet to FILE");
    play->callback([&] {
        // The extra %c catches trailing text: "3,4" converts 2 items and passes, "3,4x" converts 3
        // and "3" only 1, and both are refused.
        float x = 0, y = 0;
        char tail = 0;
        if (!target.empty() && std::sscanf(target.c_str(), "%f,%f%c", &x, &y, &tail) != 2) {
            std::cerr << "skyjoust pattern: --target wants X,Y\n";
            status = 1;
            return;
        }
        if (!applyFileOptions(options)) {
            status = 1;
            return;
        }
        if (!target.empty()) pattern.target = eng::Vec2{x, y};
        pattern.window = !options.headless && eng::Window::isDisplayAvailable();
        // Depends on the window choice just made: without --frames, a run with a window gets 0 and
        // a run without one gets 600.
        pattern.frames = options.frames.value_or(pattern.window ? 0 : 600);
        pattern.seed = options.seed.value_or(1);
        pattern.screenshot = options.screenshot;
        pattern.screenshotAt = options.screenshotAt.value_or(0);
        // The screenshot frame is checked against the final frame count, so this has to follow the
        // defaults above; a frame out of range ends with kUsageError and the pattern is not
        // played.
        status = screenshotFrameInRange(options.screenshotAt, pattern.frames, "skyjoust pattern")
                     ? runPatternCommand(pattern)
                     : kUsageError;
    });

    std::string waveFile;
    auto* wave = app.add_subcommand("wave", "Play one wave file alone in a fight (res/table/wave/NAME.json)");
    wave->add_option("FILE", waveFile, "Wave name, or the path of a wave file in the asset folder's res/table/wave/")
        ->required();
    // Stored in the program's own options, since a wave is played by runProgram and not by a
    // command of its own.
    wave->add_option("--trace", options.trace, "Write one JSON line per frame with every enemy and enemy bullet to FILE");
    wave->callback([&] {
        if (!applyFileOptions(options)) {
            status = 1;
            return;
        }
        // Only the bare name goes into the options; the asset path is rebuilt from it, so
        // "wave/stage1_1.json" is looked up as "res/table/wave/stage1_1.json".
        options.wave = waveName(waveFile);
        const std::string asset = "res/table/wave/" + options.wave + ".json";
        const std::string found = eng::FileUtils::getInstance().fullPathForFilename(asset);
        // Receives the failure of equivalent, which then returns false instead of throwing: a path
        // that does not exist is refused like one outside the asset folder. An argument without a
        // slash skips that comparison and is taken purely as a name.
        std::error_code error;
        // The fight reads its waves by name from the asset folder: a file elsewhere is not the one it would play.
        if (found.empty() || (waveFile.find('/') != std::string::npos && !std::filesystem::equivalent(waveFile, found, error))) {
            std::fprintf(stderr, "skyjoust wave: no wave %s in the asset folder %s\n", asset.c_str(),
                         eng::FileUtils::getInstance().getAssetRoot().c_str());
            status = 1;
            return;
        }
        // A stage given by the user is kept; otherwise the wave is played in stage 1.
        options.stage = options.stage.value_or(1);
        status = runProgram(options);
    });

    try {
        // Runs the chosen subcommand's callback before it returns, so status is already final for
        // a subcommand here. With a parse error the function returns from the handler, and neither
        // the game nor the output check below runs.
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // --help and --version are answers; anything else is a command line the program cannot run.
        return app.exit(error) == 0 ? 0 : kUsageError;
    }
    // A subcommand did its work in its callback.
    if (app.get_subcommands().empty()) status = runProgram(options);
    // The game and the subcommands both end here, so a report cut short by a full disk fails the
    // run even when the work itself succeeded.
    return finishStandardOutput(status);
}

}  // namespace
}  // namespace skyjoust

int main(int argc, char** argv) { return skyjoust::runCommandLine(argc, argv); }
