#pragma once

#include "engine/base/JsonLayout.h"
#include "src/data/DragonInfo.h"
#include "src/data/DragonLevelInfo.h"
#include "src/data/KnightInfo.h"
#include "src/data/KnightLevelInfo.h"
#include "src/data/MonsterInfo.h"
#include "src/data/PartnerInfo.h"
#include "src/data/PartnerLevelInfo.h"

namespace skyjoust {

// The rows of the character tables, read by position (their "Column" member is not consulted). A missing
// cell, or one of another kind, reads as 0 or "". Columns without a field must be there all the same: the
// later ones are found by position.
const eng::json::Layout<DragonInfo>& dragonInfoLayout();
const eng::json::Layout<DragonLevelInfo>& dragonLevelInfoLayout();
const eng::json::Layout<KnightInfo>& knightInfoLayout();
const eng::json::Layout<KnightLevelInfo>& knightLevelInfoLayout();
const eng::json::Layout<PartnerInfo>& partnerInfoLayout();
const eng::json::Layout<PartnerLevelInfo>& partnerLevelInfoLayout();
const eng::json::Layout<MonsterInfo>& monsterInfoLayout();

}  // namespace skyjoust
