#pragma once

#include <string>

namespace skyjoust {

// Builds the script archive: every "*.lua" file under a folder becomes the entry of its relative path
// ("ui/menu.lua", found by require "ui.menu"), the script signature followed by the XXTEA encryption of the
// file with the script key. Entries are sorted and undated, so the same scripts give the same archive.
// Returns a process exit status; errors are printed on standard error.
int packScripts(const std::string& folder, const std::string& archivePath, const std::string& key,
                const std::string& signature);

}  // namespace skyjoust
