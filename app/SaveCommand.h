#pragma once

#include <ostream>
#include <string>

namespace skyjoust {

// Support and content tools on the save file of a writable folder ("skyjoust save show|import").
// Both use the device identifier and script key of FileKeys. They return a process exit code.
class SaveCommand {
public:
    // Prints the decrypted save as JSON, one bag row per line.
    static int show(const std::string& writableDir, std::ostream& out, std::ostream& err);
    // Writes the JSON bag in file (the save layout, plain text) into the save file, encrypted. A save that
    // did not read is kept aside first, as in the game.
    static int import(const std::string& writableDir, const std::string& file, std::ostream& out,
                      std::ostream& err);
};

}  // namespace skyjoust
