/*
 * Describes, column by column, how the row arrays of the character tables fill their records. Each
 * function builds its layout in a local static on the first call and returns that same object
 * afterwards. The small layouts for colours, names and rectangles are nested in the dragon and
 * monster layouts. The number that closes a layout equals its count of listed columns, unused ones
 * included, so the two change together.
 */
#include "src/data/TableLayouts.h"

#include <array>
#include <string>

namespace skyjoust {

using eng::json::Kind;
using eng::json::Layout;

// Column `i` of kind `kind` fills the record's field `field`; a missing cell reads as 0 or "".
#define CELL(Record, i, kind, field) {{i, Kind::kind, #field}, JSON_FIELD(Record, r.field), 0}
// A column the core does not use.
#define UNUSED(i, kind) {{i, Kind::kind, "unused"}, std::monostate{}, 0}

namespace {

const Layout<eng::Color3B>& colorLayout() {
    // A cell of [255, 128, 0] gives r = 255, g = 128 and b = 0.
    static const Layout<eng::Color3B> layout({CELL(eng::Color3B, 0, Int, r), CELL(eng::Color3B, 1, Int, g),
                                              CELL(eng::Color3B, 2, Int, b)},
                                             3);
    return layout;
}

// Exactly three names are read, so the hit code may pick any of them.
using ThreeNames = std::array<std::string, 3>;
const Layout<ThreeNames>& threeNamesLayout() {
    // These entries are written out because CELL puts the field after "r.", which cannot express
    // the element r[0].
    static const Layout<ThreeNames> layout({{{0, Kind::String, "0"}, JSON_FIELD(ThreeNames, r[0]), 0},
                                            {{1, Kind::String, "1"}, JSON_FIELD(ThreeNames, r[1]), 0},
                                            {{2, Kind::String, "2"}, JSON_FIELD(ThreeNames, r[2]), 0}},
                                           3);
    return layout;
}

// [x, y, width, height]
const Layout<eng::Rect>& rectLayout() {
    // Written out so that the columns carry short names; CELL would name the first one "origin.x".
    // A cell of [10, 20, 30, 40] gives the origin (10, 20) and a size of 30 by 40.
    static const Layout<eng::Rect> layout({{{0, Kind::Number, "x"}, JSON_FIELD(eng::Rect, r.origin.x), 0},
                                           {{1, Kind::Number, "y"}, JSON_FIELD(eng::Rect, r.origin.y), 0},
                                           {{2, Kind::Number, "width"}, JSON_FIELD(eng::Rect, r.size.width), 0},
                                           {{3, Kind::Number, "height"}, JSON_FIELD(eng::Rect, r.size.height), 0}},
                                          4);
    return layout;
}

}  // namespace

const Layout<DragonInfo>& dragonInfoLayout() {
    using R = DragonInfo;
    // Columns 15 and 17 are arrays themselves. Each names its nested layout for the description
    // and has a function that passes the cell on to that same layout, so both mentions must agree.
    // The unary plus turns the lambda into a plain function pointer.
    static const Layout<R> layout(
        {CELL(R, 0, Int, id), CELL(R, 1, String, planeName), CELL(R, 2, Int, levelMax),
         CELL(R, 3, Number, unlockPrice), CELL(R, 4, Int, stars), CELL(R, 5, Number, furiousTime),
         CELL(R, 6, String, furious), CELL(R, 7, String, iconFile), CELL(R, 8, String, pictureFile),
         CELL(R, 9, String, armatureFile), CELL(R, 10, Number, collisonX), CELL(R, 11, Number, collisonY),
         CELL(R, 12, Number, collisonScale), CELL(R, 13, Number, mpRecover), CELL(R, 14, Number, mpDrain),
         {{15, Kind::Array, "nameColor", &colorLayout()},
          +[](R& r, const rapidjson::Value& v) { colorLayout().read(v, r.nameColor); }},
         CELL(R, 16, Number, skillMP),
         {{17, Kind::Array, "hitEffects", &threeNamesLayout()},
          +[](R& r, const rapidjson::Value& v) { threeNamesLayout().read(v, r.hitEffects); }}},
        18);
    return layout;
}

const Layout<DragonLevelInfo>& dragonLevelInfoLayout() {
    using R = DragonLevelInfo;
    // Wing-men have fields of the same names at other positions: bullet and upgradeGold are
    // columns 6 and 7 here, but 4 and 5 there.
    static const Layout<R> layout({CELL(R, 0, Int, id), CELL(R, 1, Int, level), CELL(R, 2, Int, hp), CELL(R, 3, Int, atk),
                                   CELL(R, 4, Int, mp), CELL(R, 5, Int, growPoint), CELL(R, 6, String, bullet),
                                   CELL(R, 7, Int, upgradeGold)},
                                  8);
    return layout;
}

const Layout<KnightInfo>& knightInfoLayout() {
    using R = KnightInfo;
    // Columns 4, 9 and 10 hold std::monostate where the others have a setter, so nothing from them
    // reaches the record, yet they count towards the 12.
    static const Layout<R> layout({CELL(R, 0, Int, id), CELL(R, 1, String, planeName), CELL(R, 2, Int, originPoint),
                                   CELL(R, 3, Int, levelMax), UNUSED(4, Number), CELL(R, 5, Int, atkDouble),
                                   CELL(R, 6, Number, probability), CELL(R, 7, Number, atkIncrement),
                                   CELL(R, 8, Number, furiousTime), UNUSED(9, String), UNUSED(10, String),
                                   CELL(R, 11, String, armatureFile)},
                                  12);
    return layout;
}

// A rider has no attack column: atk stays 0.
const Layout<KnightLevelInfo>& knightLevelInfoLayout() {
    using R = KnightLevelInfo;
    // A row of [3, 2, 500, 10, 0] gives id 3, level 2, 500 hit points and growPoint 10; the last
    // cell is dropped.
    static const Layout<R> layout({CELL(R, 0, Int, id), CELL(R, 1, Int, level), CELL(R, 2, Int, hp),
                                   CELL(R, 3, Int, growPoint), UNUSED(4, Int)},
                                  5);
    return layout;
}

const Layout<PartnerInfo>& partnerInfoLayout() {
    using R = PartnerInfo;
    // The ten columns follow the first ten of a dragon except for column 5, which is the whole
    // number ability here and furiousTime there.
    static const Layout<R> layout({CELL(R, 0, Int, id), CELL(R, 1, String, planeName), CELL(R, 2, Int, levelMax),
                                   CELL(R, 3, Number, unlockPrice), CELL(R, 4, Int, stars), CELL(R, 5, Int, ability),
                                   CELL(R, 6, String, furious), CELL(R, 7, String, iconFile),
                                   CELL(R, 8, String, pictureFile), CELL(R, 9, String, armatureFile)},
                                  10);
    return layout;
}

const Layout<PartnerLevelInfo>& partnerLevelInfoLayout() {
    using R = PartnerLevelInfo;
    // A row of [2, 1, 100, 5, "b", 300] gives id 2 at level 1 with 100 hit points, 5 percent
    // attack, the pattern "b" and 300 gold for the next level.
    static const Layout<R> layout({CELL(R, 0, Int, id), CELL(R, 1, Int, level), CELL(R, 2, Int, hp), CELL(R, 3, Int, atk),
                                   CELL(R, 4, String, bullet), CELL(R, 5, Int, upgradeGold)},
                                  6);
    return layout;
}

// Monsters have no level column: level stays 0. Hit points may be written with a fraction (truncated).
const Layout<MonsterInfo>& monsterInfoLayout() {
    using R = MonsterInfo;
    static const Layout<R> layout(
        {CELL(R, 0, Int, id), CELL(R, 1, String, planeName), CELL(R, 2, Int, type), CELL(R, 3, Number, hp),
         CELL(R, 4, String, bullet), CELL(R, 5, Number, bulletDelay), CELL(R, 6, String, armatureFile),
         {{7, Kind::Array, "collideRects", &rectLayout(), true}, +[](R& r, const rapidjson::Value& v) {
              // With anything but an array the record's list stays empty.
              if (!v.IsArray()) return;
              // Each item first appends a rectangle and then fills it in place, so the list ends
              // up as long as the array: [[0, 0, 10, 20], [5, 5, 8, 8]] gives two.
              for (const rapidjson::Value& item : v.GetArray()) rectLayout().read(item, r.collideRects.emplace_back());
          }}},
        8);
    return layout;
}

}  // namespace skyjoust
