#pragma once

#include <string>

namespace skyjoust {

// A hash of a content pack: every file under the folder (names and bytes, hidden files aside), in name
// order, as 16 hex digits. Two asset folders that differ in any file the game may read differ here.
std::string contentHash(const std::string& folder);

}  // namespace skyjoust
