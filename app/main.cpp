#include <CLI/CLI.hpp>

#include <iostream>

#include "app/Program.h"
#include "app/ScriptPacker.h"
#include "src/data/SaveCommand.h"
#include "engine/resources/FileUtils.h"
#include "src/shell/LaunchSettings.h"

int main(int argc, char** argv) {
    CLI::App app{"skyjoust: a portrait bullet-hell shooter. With no subcommand it runs the game."};
    ProgramOptions options;
    options.addTo(app);
    app.require_subcommand(0, 1);
    app.fallthrough();  // the file options may follow a subcommand too

    int status = 0;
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
        std::string key = options.scriptKey.empty() ? settings.scriptKey : options.scriptKey;
        status = packScripts(scriptFolder, scriptArchive, key, settings.scriptSignature);
    });

    CLI11_PARSE(app, argc, argv);
    // A subcommand did its work in its callback.
    if (!app.get_subcommands().empty()) return status;
    return runProgram(options);
}
