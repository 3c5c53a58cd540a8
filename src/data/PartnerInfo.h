#pragma once

#include <string>

namespace skyjoust {

// One row of "res/table/PartnerInfoTable.json": what a wing-man is, whatever its level.
struct PartnerInfo {
    int id = 0;
    int levelMax = 0;
    float unlockPrice = 0;  // as for dragons
    int stars = 0;
    int ability = 0;        // base attack of the pre-fight attack bars
    std::string planeName;
    std::string furious;
    std::string iconFile;
    std::string pictureFile;
    std::string armatureFile;
};

}  // namespace skyjoust
