/*
 * Goes through the game's content folder, using the core's own readers for part of it, and
 * collects what does not fit as lines of text, going on after a fault instead of stopping. The
 * work is one pass in run(): tables are parsed into tables_ and kept, and sprite frames, bullet
 * kind counts and pattern names gathered early are what later checks look names up in, so the
 * order there matters. Small helpers test one value, array or layout. sealBag() stands apart: it
 * writes the encrypted bag that the last check reads.
 */
#include "tools/lint/Lint.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/JsonFields.h"
#include "engine/base/Value.h"
#include "engine/crypto/Xxtea.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PlistReader.h"
#include "src/barrage/BaseEventClass.h"
#include "src/barrage/BulletShowInfo.h"
#include "src/barrage/EmitterDataModel.h"
#include "src/barrage/ReboundPlateDataModel.h"
#include "src/data/BagInfoLogic.h"
#include "src/data/FileKeys.h"
#include "src/data/TableLayouts.h"
#include "src/shell/AudioManage.h"
#include "src/waves/FightWave.h"
#include "src/waves/WaveFile.h"

namespace fs = std::filesystem;

namespace skyjoust {

namespace {


// The letters are the kinds that check() switches on. Shape strings such as "nn" or "iii" in calls
// of checkArray() spell an array with them, one letter for each element.
const char* kindName(char kind) {
    switch (kind) {
        case 'i': return "an integer";
        case 'n': return "a number";
        case 'b': return "true or false";
        case 's': return "a string";
        case 'a': return "an array";
        case 'o': return "an object";
        default: return "a value";
    }
}

// at("planes", 3) gives "planes[3]". The engine's own at(), which reads a cell, is written out in
// full as eng::json::at.
std::string at(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }
// An empty path stands for the root, whose members are written without a leading dot: member("",
// "system") is "system", member("planes[3]", "pathIndex") is "planes[3].pathIndex".
std::string member(const std::string& path, const std::string& name) { return path.empty() ? name : path + "." + name; }

using eng::json::find;

// Collects the keys of the list's "frames" map. A file that is no property list, or has no such
// map, gives an empty set and no fault here, so lookups in it fail one by one at the caller.
std::set<std::string> sheetFrames(const std::string& plist) {
    std::set<std::string> out;
    const eng::Value root = eng::PlistReader::parse(eng::FileUtils::getInstance().getStringFromFile(plist));
    if (root.getType() != eng::Value::Type::MAP) return out;
    auto frames = root.asValueMap().find("frames");
    if (frames == root.asValueMap().end() || frames->second.getType() != eng::Value::Type::MAP) return out;
    for (const auto& [name, _] : frames->second.asValueMap()) out.insert(name);
    return out;
}

std::string folderOf(const std::string& file) {
    const size_t slash = file.rfind('/');
    return slash == std::string::npos ? "" : file.substr(0, slash + 1);
}

}  // namespace

Lint::Lint(std::string assetDir) : dir_(std::move(assetDir)) {
    // The argument has been moved from, so the member is used. The root is set on the shared
    // FileUtils instance and so holds for the whole process; dir_ is kept for the folder listings,
    // which go through std::filesystem.
    eng::FileUtils::getInstance().setAssetRoot(dir_);
}

void Lint::fault(const std::string& file, const std::string& path, const std::string& what) {
    // A fault in row 3 of a table reads "res/table/X.json: Table.3[2]: wrong JSON type, expected a
    // number"; an empty path prints as (root).
    faults_.push_back(file + ": " + (path.empty() ? "(root)" : path) + ": " + what);
}

// On false the cause has already been reported, so callers just return. The document is the
// caller's: row tables pass an entry of tables_ to keep it for later checks, the others a local
// one that dies with the check.
bool Lint::load(const std::string& file, rapidjson::Document& doc, bool skipPrefix) {
    if (!eng::FileUtils::getInstance().isFileExist(file)) {
        fault(file, "", "missing file");
        return false;
    }
    std::string text = eng::FileUtils::getInstance().getStringFromFile(file);
    if (skipPrefix) {
        // Tables are read from their first "{", so a byte-order mark or a comment line before it is harmless.
        const size_t brace = text.find('{');
        // A text without any brace becomes empty and is then reported by the parse. Otherwise the
        // byte offset in a parse fault counts from the first brace, not from the start of the
        // file.
        text = brace == std::string::npos ? std::string() : text.substr(brace);
    }
    eng::json::ParseError error;
    if (!eng::json::parse(doc, text, &error)) {
        fault(file, "", "not JSON (" + error.what + " at byte " + std::to_string(error.offset) + ")");
        return false;
    }
    return true;
}

// Takes a pointer so that the result of find() can be passed as it is: null is reported as
// missing. True means the value exists and has the kind, so callers use it right after as a guard
// for GetInt(), Size() and the like.
bool Lint::check(const std::string& file, const std::string& path, const rapidjson::Value* v, char kind) {
    if (!v) {
        fault(file, path, std::string("missing, expected ") + kindName(kind));
        return false;
    }
    bool ok = false;
    switch (kind) {
        case INT:
            // A number such as 3.0 gets a message of its own that shows its value. A whole number
            // that fits int64 but not int, such as 3000000000, is passed on from here and ends in
            // the general fault below.
            if (v->IsNumber() && !v->IsInt() && !v->IsUint() && !v->IsInt64()) {
                fault(file, path, "integer written as a real (" + std::to_string(v->GetDouble()) + ")");
                return false;
            }
            ok = v->IsInt();
            break;
        case NUMBER: ok = v->IsNumber(); break;
        case FLAG: ok = v->IsBool(); break;
        case STRING: ok = v->IsString(); break;
        case ARRAY: ok = v->IsArray(); break;
        case OBJECT: ok = v->IsObject(); break;
        // A kind outside the six accepts whatever value is there, so only its absence is a fault.
        default: ok = true;
    }
    if (!ok) fault(file, path, std::string("wrong JSON type, expected ") + kindName(kind));
    return ok;
}

// Checks an array against a string of kinds. With shape "nn" and minSize 2, [10] is reported as
// short and left at that, while [10, 20, 30] is reported for its length and its first two elements
// are still checked.
void Lint::checkArray(const std::string& file, const std::string& path, const rapidjson::Value& v,
                      const std::string& shape, size_t minSize) {
    if (!check(file, path, &v, ARRAY)) return;
    if (v.Size() < minSize) {
        fault(file, path, "short array: " + std::to_string(v.Size()) + " elements, needs " + std::to_string(minSize));
        return;
    }
    if (v.Size() > shape.size())
        fault(file, path, std::to_string(v.Size()) + " elements, at most " + std::to_string(shape.size()) + " are read");
    for (size_t i = 0; i < std::min<size_t>(v.Size(), shape.size()); ++i)
        check(file, at(path, i), &v[static_cast<rapidjson::SizeType>(i)], shape[i]);
}

// Checks an array against a described layout and goes down into nested ones. Too few cells give
// one fault and end the check; too many give a fault too, but the known columns are still checked.
void Lint::checkLayout(const std::string& file, const std::string& path, const rapidjson::Value& v,
                       const eng::json::Shape& shape) {
    if (!check(file, path, &v, ARRAY)) return;
    const size_t n = v.Size();
    if (n < shape.required()) {
        fault(file, path, "short array: " + std::to_string(n) + " elements, needs " + std::to_string(shape.required()));
        return;
    }
    if (n > shape.width()) fault(file, path, std::to_string(n) + " elements, at most " + std::to_string(shape.width()) + " are read");
    const std::vector<size_t>& ends = shape.partEnds();
    // Optional parts at the end of a row come whole or not at all. With part ends 4 and 7, rows of
    // 4 or 7 cells pass, while 5 or 6 are reported as a part begun but not finished.
    for (size_t i = 1; i < ends.size(); ++i)
        if (n > ends[i - 1] && n < ends[i])
            fault(file, path, std::to_string(n) + " elements: the part from element " + std::to_string(ends[i - 1]) +
                                  " needs all " + std::to_string(ends[i]));
    for (size_t c = 0; c < shape.columnCount(); ++c) {
        const eng::json::ColumnInfo& column = shape.column(c);
        // Past the required length, a column the row does not reach belongs to an optional part
        // that was left out, so it is no fault.
        if (column.index >= n) continue;
        const rapidjson::Value& cell = v[column.index];
        // A nested layout is entered only after its cell has passed, so the loop over cell.Size()
        // is not run on a cell of the wrong kind.
        if (!check(file, at(path, column.index), &cell, static_cast<char>(column.kind)) || !column.items) continue;
        // An items layout describes either the cell itself, a single nested row, or, with
        // eachItem, the rows the cell is a list of.
        if (!column.eachItem) {
            checkLayout(file, at(path, column.index), cell, *column.items);
            continue;
        }
        for (rapidjson::SizeType i = 0; i < cell.Size(); ++i)
            checkLayout(file, at(at(path, column.index), i), cell[i], *column.items);
    }
}

// The order carries data. The bullet files give the kind counts and the tables fill tables_;
// checkReferences() then sorts pattern names into the player's and the enemy's set and loads
// uiFrames_. checkPatterns() needs the counts and the sets, checkWaves() and checkBag() need the
// tables, and checkEffects() needs uiFrames_ and goes after the checks that name particle files
// themselves.
void Lint::run() {
    checkBulletKinds("res/bullets/bullets.json", false);
    checkBulletKinds("res/bullets/self_plane_bullets.json", true);
    checkConfig();
    checkRowTable("DragonInfoTable", &dragonInfoLayout());
    checkRowTable("DragonLevelInfoTable", &dragonLevelInfoLayout());
    checkRowTable("KnightInfoTable", &knightInfoLayout());
    checkRowTable("KnightLevelInfoTable", &knightLevelInfoLayout());
    checkRowTable("PartnerInfoTable", &partnerInfoLayout());
    checkRowTable("PartnerLevelInfoTable", &partnerLevelInfoLayout());
    checkRowTable("MonsterInfoTable", &monsterInfoLayout());
    // These get no layout here, so their rows are held against the column positions given in the
    // file itself.
    for (const char* name : {"StageTable", "DropTable", "ItemTable", "PassInfoTable", "BulletTable", "AchieveTable",
                             "RankItemTable"})
        checkRowTable(name, nullptr);
    checkReferences();
    checkPatterns();
    checkWaves();
    checkEffects();
    checkLayouts();
    checkBag();
    // No frame loop runs here to let go of the objects the core's readers hand out.
    eng::AutoreleasePool::getInstance().clear();
}

// ---- bullet kinds ----

void Lint::checkBulletKinds(const std::string& file, bool player) {
    rapidjson::Document doc;
    if (!load(file, doc, false)) return;
    const rapidjson::Value* info = find(doc, "bulletsInfo");
    if (!check(file, "bulletsInfo", info, OBJECT)) return;
    const rapidjson::Value* texture = find(*info, "texture");
    std::set<std::string>& frames = player ? playerFrames_ : enemyFrames_;
    if (check(file, "bulletsInfo.texture", texture, STRING)) {
        if (!eng::FileUtils::getInstance().isFileExist(texture->GetString()))
            fault(file, "bulletsInfo.texture", std::string("missing sheet ") + texture->GetString());
        frames = sheetFrames(texture->GetString());
    }
    const rapidjson::Value* bullets = find(*info, "bullets");
    if (!check(file, "bulletsInfo.bullets", bullets, ARRAY)) return;
    (player ? playerKinds_ : enemyKinds_) = static_cast<int>(bullets->Size());
    for (rapidjson::SizeType i = 0; i < bullets->Size(); ++i) {
        const std::string path = at("bulletsInfo.bullets", i);
        const rapidjson::Value& kind = (*bullets)[i];
        const eng::json::Shape& layout = BulletShowInfo::fileLayout();
        checkLayout(file, path, kind, layout);
        const int countAt = layout.indexOf("BulletFrameCount"), nameAt = layout.indexOf("BulletFrameName");
        // The core's reader below is given only rows that are long enough and whose two cells used
        // here have the right type; checkLayout() has already reported the others.
        if (!kind.IsArray() || kind.Size() < layout.required() || !kind[countAt].IsInt() || !kind[nameAt].IsString()) continue;
        // Read as the core reads it.
        BulletShowInfo* show = BulletShowInfo::create();
        BulletShowInfo::fileLayout().read(kind, *show);
        const int count = show->getBulletFrameCount();
        if (count < 2) fault(file, at(path, countAt), "frame count " + std::to_string(count) + ", an animation needs 2 or more");
        // Frames are numbered from 1, so a count of 3 looks up frameName(1) to frameName(3). A
        // count below 2 has had its fault, but its first frame is still looked up.
        for (int n = 1; n <= std::max(count, 1); ++n) {
            const std::string frame = show->frameName(n);
            if (!frames.count(frame)) fault(file, at(path, nameAt), "missing sprite frame " + frame);
        }
    }
}

// ---- patterns ----

void Lint::checkPatterns() {
    const fs::path folder = fs::path(dir_) / "res/table/bullets";
    std::vector<std::string> names;
    std::error_code ec;
    // With the error code, a folder that cannot be opened gives an empty loop instead of an
    // exception; the patterns named by tables are then reported as unknown.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    // Directory order is not specified: sorting keeps the report in the same order on each run,
    // and the binary search below depends on it.
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) checkPattern("res/table/bullets/" + name + ".json", name);
    // patternRefs_ remembers where a table names a pattern, so an unknown name is reported at the
    // table cell and not against a file that does not exist.
    for (const auto& [name, ref] : patternRefs_)
        if (!std::binary_search(names.begin(), names.end(), name))
            fault(ref.first, ref.second, "unknown pattern " + name + " (no res/table/bullets/" + name + ".json)");
}

void Lint::checkPattern(const std::string& file, const std::string& name) {
    rapidjson::Document doc;
    if (!load(file, doc, false)) return;
    if (!check(file, "", &doc, OBJECT)) return;
    // A pattern named only by player tables fires player kinds; one named by neither may fire either.
    const bool player = playerPatterns_.count(name) > 0, enemy = enemyPatterns_.count(name) > 0 || name == "snow";
    // Kept in a member because checkEmitter(), two calls further down, needs it for the trail of
    // thunder bullets. It has to be set before checkGroup() is called.
    playerPattern_ = player;
    // Kinds are indexes from 0. With 12 player and 40 enemy kinds, kind 12 is in range for an
    // enemy pattern, but out of range for a player pattern and for one used by both sides or by
    // neither, which is held to the smaller count.
    const int kinds = player && !enemy ? playerKinds_ : enemy && !player ? enemyKinds_ : std::min(playerKinds_, enemyKinds_);
    const rapidjson::Value* system = find(doc, "system");
    if (check(file, "system", system, OBJECT)) {
        const rapidjson::Value* frames = find(*system, "frameCount");
        if (check(file, "system.frameCount", frames, INT) && frames->GetInt() <= 0)
            fault(file, "system.frameCount", "must be above 0");
    }
    // The root object is itself the first group. Emitters are numbered through all groups in
    // reading order, so the running total is passed on and returned.
    int emitters = checkGroup(file, "", doc, 0, kinds);
    std::vector<std::pair<std::string, const rapidjson::Value*>> groups{{"", &doc}};
    if (const rapidjson::Value* more = find(doc, "barragesSystem")) {
        if (check(file, "barragesSystem", more, ARRAY))
            for (rapidjson::SizeType i = 0; i < more->Size(); ++i)
                if (check(file, at("barragesSystem", i), &(*more)[i], OBJECT)) {
                    emitters = checkGroup(file, at("barragesSystem", i), (*more)[i], emitters, kinds);
                    groups.emplace_back(at("barragesSystem", i), &(*more)[i]);
                }
    }
    // Emitters that fire on their own (a binding's target only flies as copies) must fire within the cycle.
    const rapidjson::Value* frames = system && system->IsObject() ? find(*system, "frameCount") : nullptr;
    if (!frames || !frames->IsInt() || frames->GetInt() <= 0) return;
    // Built in the same order as the running count in checkGroup(), so the position in this list
    // is the emitter number a binding uses: with 3 emitters at the root and 2 in the next group,
    // number 4 is the second one of that group.
    std::vector<std::pair<std::string, const rapidjson::Value*>> all;
    std::set<int> targets;
    for (const auto& [path, group] : groups) {
        if (const rapidjson::Value* list = find(*group, "emitter"); list && list->IsArray())
            for (rapidjson::SizeType i = 0; i < list->Size(); ++i) all.emplace_back(at(member(path, "emitter"), i), &(*list)[i]);
        // The third cell of a binding is its target. Malformed bindings were reported in
        // checkGroup() and are passed over.
        if (const rapidjson::Value* bindings = find(*group, "binding"); bindings && bindings->IsArray())
            for (const rapidjson::Value& b : bindings->GetArray())
                if (b.IsArray() && b.Size() >= 3 && b[2].IsInt()) targets.insert(b[2].GetInt());
    }
    for (size_t i = 0; i < all.size(); ++i)
        if (!targets.count(static_cast<int>(i))) checkFiring(file, all[i].first, *all[i].second, frames->GetInt());
}

void Lint::checkFiring(const std::string& file, const std::string& path, const rapidjson::Value& emitter, int frameCount) {
    const rapidjson::Value* em = emitter.IsObject() ? find(emitter, "emitterDataModel") : nullptr;
    const eng::json::Shape& layout = EmitterDataModel::fileLayout();
    if (!em || !em->IsArray() || em->Size() < layout.required()) return;  // reported already
    auto number = [&](const char* name, double fallback) {
        const rapidjson::Value& v = eng::json::at(*em, layout.indexOf(name));
        return v.IsNumber() ? v.GetDouble() : fallback;
    };
    // Ticks count from 1; the volley countdown starts at the period and runs while begin <= tick <= end,
    // so the first volley comes on tick max(begin, 1) + period - 1 (the smallest period a spread allows).
    const int begin = static_cast<int>(number("EmitterBeginFrame_r", 0)), end = static_cast<int>(number("EmitterEndFrame_r", 0));
    // Period 30 with a spread of 5 counts as 25, and the result is never below 1. With begin 10
    // the first volley comes on tick 10 + 25 - 1 = 34, so in a cycle of 100 frames an end of 30 is
    // reported and an end of 34 is not.
    const int period = std::max(1, static_cast<int>(number("EmitPeriod_r", 1) - std::fabs(number("EmitPeriod_random", 0))));
    const int first = std::max(begin, 1) + period - 1, last = std::min(end, frameCount);
    if (first > last)
        fault(file, member(path, "emitterDataModel"),
              "never fires: its first volley would come on tick " + std::to_string(first) + ", after its last tick " +
                  std::to_string(end) + (end > frameCount ? " and the cycle's " + std::to_string(frameCount) + " frames" : ""));
}

// Checks the emitters, plates and bindings of one group, all three optional. `before` is the
// number of emitters in the groups already read; the result adds this group's own and becomes the
// next call's `before`.
int Lint::checkGroup(const std::string& file, const std::string& path, const rapidjson::Value& group, int before,
                     int kindCount) {
    int count = before;
    if (const rapidjson::Value* emitters = find(group, "emitter")) {
        if (check(file, member(path, "emitter"), emitters, ARRAY)) {
            for (rapidjson::SizeType i = 0; i < emitters->Size(); ++i)
                checkEmitter(file, at(member(path, "emitter"), i), (*emitters)[i], kindCount);
            count += static_cast<int>(emitters->Size());
        }
    }
    if (const rapidjson::Value* plates = find(group, "reboundPlate")) {
        if (check(file, member(path, "reboundPlate"), plates, ARRAY)) {
            for (rapidjson::SizeType i = 0; i < plates->Size(); ++i) {
                const std::string p = at(member(path, "reboundPlate"), i);
                if (!check(file, p, &(*plates)[i], OBJECT)) continue;
                if (const rapidjson::Value* pos = find((*plates)[i], "position")) checkArray(file, member(p, "position"), *pos, "nn", 2);
                const rapidjson::Value* model = find((*plates)[i], "reboundPlateDataModel");
                if (check(file, member(p, "reboundPlateDataModel"), model, ARRAY))
                    checkLayout(file, member(p, "reboundPlateDataModel"), *model, ReboundPlateDataModel::fileLayout());
            }
        }
    }
    if (const rapidjson::Value* bindings = find(group, "binding")) {
        if (check(file, member(path, "binding"), bindings, ARRAY)) {
            for (rapidjson::SizeType i = 0; i < bindings->Size(); ++i) {
                const std::string p = at(member(path, "binding"), i);
                const rapidjson::Value& b = (*bindings)[i];
                checkArray(file, p, b, "iii", 3);
                if (!b.IsArray() || b.Size() < 3) continue;
                // Cells 0 and 2 are emitter numbers. They may point into this group or an earlier
                // one, but not a later one, because count covers only what has been read: with 2
                // emitters at the root, a root binding to 2 is a fault even if the next group has
                // an emitter.
                for (rapidjson::SizeType k : {0u, 2u})
                    if (b[k].IsInt() && (b[k].GetInt() < 0 || b[k].GetInt() >= count))
                        fault(file, at(p, k), "emitter " + std::to_string(b[k].GetInt()) + " out of range (" +
                                                  std::to_string(count) + " emitters read so far)");
                if (b[1].IsInt() && b[1].GetInt() != 1) fault(file, at(p, 1), "binding type must be 1");
            }
        }
    }
    return count;
}

// The two data models are required and a missing one is reported; position and the event lists are
// checked only when present.
void Lint::checkEmitter(const std::string& file, const std::string& path, const rapidjson::Value& e, int kindCount) {
    if (!check(file, path, &e, OBJECT)) return;
    if (const rapidjson::Value* pos = find(e, "position")) checkArray(file, member(path, "position"), *pos, "nn", 2);
    const rapidjson::Value* em = find(e, "emitterDataModel");
    if (check(file, member(path, "emitterDataModel"), em, ARRAY)) {
        const std::string p = member(path, "emitterDataModel");
        const eng::json::Shape& layout = EmitterDataModel::fileLayout();
        checkLayout(file, p, *em, layout);
        const int k = layout.indexOf("BulletId_r");
        const rapidjson::Value& kind = eng::json::at(*em, k);
        if (em->Size() >= layout.required() && kind.IsInt() && (kind.GetInt() < 0 || kind.GetInt() >= kindCount))
            fault(file, at(p, k), "bullet kind " + std::to_string(kind.GetInt()) + " out of range (" +
                                      std::to_string(kindCount) + " kinds)");
    }
    const rapidjson::Value* bm = find(e, "bulletDataModel");
    if (check(file, member(path, "bulletDataModel"), bm, ARRAY)) {
        checkLayout(file, member(path, "bulletDataModel"), *bm, BulletDataModel::fileLayout());
        // Poison bullets trail a particle, and so do the player's thunder bullets (two).
        const int typeAt = BulletDataModel::fileLayout().indexOf("BulletType");
        const rapidjson::Value& type = eng::json::at(*bm, typeAt);
        const std::string p = at(member(path, "bulletDataModel"), static_cast<size_t>(typeAt));
        // Type 5 is the poison bullet of the note above and needs one file; type 4 in the next
        // test needs two, and only when a player table names the pattern.
        if (type.IsInt() && type.GetInt() == 5) checkParticle(file, p, "res/particle/duqou1_1.plist");
        if (type.IsInt() && type.GetInt() == 4 && playerPattern_)
            for (const char* name : {"res/particle/leiqou1_1.plist", "res/particle/leiqou1_2.plist"}) checkParticle(file, p, name);
    }
    if (const rapidjson::Value* g = find(e, "emitterEvent")) checkEvents(file, member(path, "emitterEvent"), *g, true, kindCount);
    if (const rapidjson::Value* g = find(e, "bulletEvent")) checkEvents(file, member(path, "bulletEvent"), *g, false, kindCount);
}

// Checks event groups of emitters and of bullets with the same code; `emitter` only picks the
// limits. A group needs its "event" list, while "interval" may be absent.
void Lint::checkEvents(const std::string& file, const std::string& path, const rapidjson::Value& groups, bool emitter,
                       int kindCount) {
    if (!check(file, path, &groups, ARRAY)) return;
    // Emitter events have more properties to test and to change than bullet events. kindResult is
    // the result property whose new value is a bullet kind, 14 for emitters and 9 for bullets.
    const int conditions = emitter ? 9 : 3, results = emitter ? 25 : 15, kindResult = emitter ? 14 : 9;
    for (rapidjson::SizeType g = 0; g < groups.Size(); ++g) {
        const std::string gp = at(path, g);
        if (!check(file, gp, &groups[g], OBJECT)) continue;
        if (const rapidjson::Value* interval = find(groups[g], "interval")) checkArray(file, member(gp, "interval"), *interval, "ii", 2);
        const rapidjson::Value* events = find(groups[g], "event");
        if (!check(file, member(gp, "event"), events, ARRAY)) continue;
        for (rapidjson::SizeType i = 0; i < events->Size(); ++i) {
            const std::string p = at(member(gp, "event"), i);
            const rapidjson::Value& ev = (*events)[i];
            const eng::json::Shape& layout = BaseEventClass::fileLayout();
            checkLayout(file, p, ev, layout);
            // The lambdas below read cells by column, so a row too short for its layout is left
            // with the fault checkLayout() gave it.
            if (!ev.IsArray() || ev.Size() < layout.required()) continue;
            auto cell = [&](const char* name) -> const rapidjson::Value& { return eng::json::at(ev, layout.indexOf(name)); };
            // Both bounds belong to the range. A cell that is no integer is passed over, since
            // checkLayout() has checked its kind.
            auto range = [&](const char* name, int lo, int hi, const char* what) {
                const rapidjson::Value& v = cell(name);
                if (v.IsInt() && (v.GetInt() < lo || v.GetInt() > hi))
                    fault(file, at(p, layout.indexOf(name)), std::string(what) + " " + std::to_string(v.GetInt()) +
                                                                 " out of range " + std::to_string(lo) + "-" + std::to_string(hi));
            };
            range("ConditionAProperty", 1, conditions, "condition property");
            range("ResultProperty", 1, results, "result property");
            range("ChangeMode", 0, 2, "change mode");
            range("ChangeCurve", 0, 2, "curve");
            const rapidjson::Value &result = cell("ResultProperty"), &mode = cell("ChangeMode"), &value = cell("ChangeValue");
            // Only change mode 0 is held to the kind range. The value may be written as a real and
            // is cut to a whole number first, so 3.9 counts as kind 3.
            if (result.IsInt() && result.GetInt() == kindResult && mode.IsInt() && mode.GetInt() == 0 && value.IsNumber()) {
                const int kind = static_cast<int>(value.GetDouble());
                if (kind < 0 || kind >= kindCount)
                    fault(file, at(p, layout.indexOf("ChangeValue")),
                          "bullet kind " + std::to_string(kind) + " out of range (" + std::to_string(kindCount) + " kinds)");
            }
        }
    }
}

// ---- tables ----

void Lint::checkConfig() {
    const std::string file = "res/table/ConfigTable.json";
    // A reference into tables_, so the parsed document outlives this call; checkReferences() looks
    // up the bosses' keys in it.
    rapidjson::Document& doc = tables_["ConfigTable"];
    if (!load(file, doc, true) || !check(file, "", &doc, OBJECT)) return;
    const std::pair<const char*, char> keys[] = {
        {"drop_rebound_cout", INT}, {"trick_boss_damage", NUMBER}, {"spur_time_scale", NUMBER}, {"bg_move_speed", INT},
        {"poison_harm_dt", NUMBER}, {"black_hole_radius", NUMBER}, {"force_filed_radius", NUMBER},
        {"gold_drop_speed", NUMBER}, {"shield_state_2_time", NUMBER}, {"collison_streak_fade", NUMBER},
        {"collison_streak_seg", NUMBER}, {"collison_streak_stroke", NUMBER}, {"balck_hole_radius_gold", NUMBER},
        {"balck_hole_frequency_gold", NUMBER}, {"achieve_get_str", STRING}};
    // The keys must match letter for letter, odd spellings such as "balck_hole_radius_gold"
    // included: respelling one in the data alone makes it missing here.
    for (const auto& [key, kind] : keys) check(file, key, find(doc, key), kind);
}

// Checks a table of the form {"Column": {name: position}, "Table": {id: row}}. With a layout the
// rows are held to it; without one each row only has to be an array that reaches the positions its
// columns name.
void Lint::checkRowTable(const std::string& name, const eng::json::Shape* layout) {
    const std::string file = "res/table/" + name + ".json";
    rapidjson::Document& doc = tables_[name];
    if (!load(file, doc, true) || !check(file, "", &doc, OBJECT)) return;
    const rapidjson::Value* table = find(doc, "Table");
    const rapidjson::Value* columns = find(doc, "Column");
    if (!check(file, "Table", table, OBJECT)) return;
    if (check(file, "Column", columns, OBJECT))
        for (auto it = columns->MemberBegin(); it != columns->MemberEnd(); ++it)
            check(file, member("Column", it->name.GetString()), &it->value, INT);
    for (auto it = table->MemberBegin(); it != table->MemberEnd(); ++it) {
        const std::string id = it->name.GetString();
        const std::string p = member("Table", id);
        // Other checks look rows up with std::to_string(id), so a row called "007" would not be
        // found as 7. "0" itself is allowed; an empty id, a sign or a letter is not.
        if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos || (id.size() > 1 && id[0] == '0'))
            fault(file, p, "row id must be a decimal integer without leading zeros");
        // Without a layout, a column at position 4 asks for rows of at least 5 cells.
        if (layout) checkLayout(file, p, it->value, *layout);
        else if (check(file, p, &it->value, ARRAY) && columns && columns->IsObject())
            for (auto c = columns->MemberBegin(); c != columns->MemberEnd(); ++c)
                if (c->value.IsInt() && (c->value.GetInt() < 0 || static_cast<size_t>(c->value.GetInt()) >= it->value.Size()))
                    fault(file, p, std::string("short row: no cell for column \"") + c->name.GetString() + "\"");
    }
}

void Lint::checkReferences() {
    // Null when the table did not load or has no object under "Table"; the checks below then skip
    // it, as its fault is already on the list.
    auto rows = [this](const std::string& name) -> const rapidjson::Value* {
        const rapidjson::Value* t = find(tables_[name], "Table");
        return t && t->IsObject() ? t : nullptr;
    };
    auto cell = [](const rapidjson::Value& row, size_t k) -> const rapidjson::Value* {
        return row.IsArray() && k < row.Size() ? &row[static_cast<rapidjson::SizeType>(k)] : nullptr;
    };
    // Gives the position the table's own "Column" map states, or -1 when there is none; callers
    // test for that before they index.
    auto column = [this](const std::string& name, const char* col) -> int {
        const rapidjson::Value* c = find(tables_[name], "Column");
        const rapidjson::Value* v = c ? find(*c, col) : nullptr;
        return v && v->IsInt() ? v->GetInt() : -1;
    };
    // Patterns and armatures named by the character tables: (table, its layout, pattern column, armature folder).
    struct Character {
        const char* table;
        const eng::json::Shape& layout;
        // Name of the column that holds the pattern; left empty where the table names none.
        const char* pattern;
        // Folder under res/animation/plane and the kind passed to checkArmature(). Bosses are told
        // apart later by their row's type.
        const char* kind;
        // Decides which set the pattern names go into, and through it which bullet kinds
        // checkPattern() allows.
        bool player;
    };
    const Character characters[] = {{"DragonInfoTable", dragonInfoLayout(), "furious", "fly_dragon", true},
                                    {"DragonLevelInfoTable", dragonLevelInfoLayout(), "bullet", "", true},
                                    {"KnightInfoTable", knightInfoLayout(), "", "knight", true},
                                    {"PartnerInfoTable", partnerInfoLayout(), "furious", "partner_plane", true},
                                    {"PartnerLevelInfoTable", partnerLevelInfoLayout(), "bullet", "", true},
                                    {"MonsterInfoTable", monsterInfoLayout(), "bullet", "monster", false}};
    const int monsterType = monsterInfoLayout().indexOf("type");
    for (const Character& c : characters) {
        const rapidjson::Value* t = rows(c.table);
        if (!t) continue;
        const std::string file = std::string("res/table/") + c.table + ".json";
        const int pattern = c.layout.indexOf(c.pattern), armature = c.layout.indexOf("armatureFile");
        const bool monster = c.kind == std::string("monster");
        for (auto it = t->MemberBegin(); it != t->MemberEnd(); ++it) {
            const std::string p = member("Table", it->name.GetString());
            if (const rapidjson::Value* v = pattern >= 0 ? cell(it->value, pattern) : nullptr; v && v->IsString()) {
                (c.player ? playerPatterns_ : enemyPatterns_).insert(v->GetString());
                patternRefs_.emplace(v->GetString(), std::make_pair(file, at(p, pattern)));
            }
            const rapidjson::Value* arm = armature >= 0 ? cell(it->value, armature) : nullptr;
            if (!arm || !arm->IsString()) continue;
            const rapidjson::Value* type = monster ? cell(it->value, monsterType) : nullptr;
            const bool boss = type && type->IsInt() && type->GetInt() == 100;
            // Type 100 marks a boss: it is checked as kind "boss", which asks for more bones and
            // movements than a plain monster, though its file lies in the monster folder.
            checkArmature(boss ? "boss" : c.kind, arm->GetString(), file, at(p, armature));
            if (!boss) continue;
            // A boss's death time and rage colour are configuration keys named after its armature.
            const std::string a = arm->GetString();
            // For an armature named boss_a these are boss_a_die_time and boss_a_baozou_color. The
            // fault is charged to ConfigTable.json, where the key has to be added.
            check("res/table/ConfigTable.json", a + "_die_time", find(tables_["ConfigTable"], (a + "_die_time").c_str()), NUMBER);
            check("res/table/ConfigTable.json", a + "_baozou_color", find(tables_["ConfigTable"], (a + "_baozou_color").c_str()), STRING);
        }
    }
    // The row-table columns the fight reads.
    const std::tuple<const char*, const char*, char> reads[] = {
        {"StageTable", "Waves", ANY}, {"DropTable", "item", ARRAY}, {"ItemTable", "image", STRING}, {"ItemTable", "particle", STRING},
        {"ItemTable", "duration", INT}, {"PassInfoTable", "three_star", ARRAY}, {"RankItemTable", "type", INT},
        {"RankItemTable", "count", INT}, {"AchieveTable", "name", STRING}};
    for (const auto& [table, col, kind] : reads) {
        const std::string file = std::string("res/table/") + table + ".json";
        if (!tables_[table].IsObject()) continue;  // already reported
        const int k = column(table, col);
        // Without this test a missing column would go unnoticed: -1 would turn into a huge
        // position, which cell() treats like a short row.
        if (k < 0) {
            fault(file, member("Column", col), "missing column the game reads");
            continue;
        }
        if (const rapidjson::Value* t = rows(table))
            for (auto it = t->MemberBegin(); it != t->MemberEnd(); ++it)
                if (const rapidjson::Value* v = cell(it->value, k)) check(file, at(member("Table", it->name.GetString()), k), v, kind);
    }
    uiFrames_ = sheetFrames("res/ui/resources.plist");
    const int image = column("ItemTable", "image");
    const rapidjson::Value* items = rows("ItemTable");
    // The image is a frame of the shared UI sheet. The row with id 202 is left out of this check.
    if (items && image >= 0)
        for (auto it = items->MemberBegin(); it != items->MemberEnd(); ++it)
            if (const rapidjson::Value* v = cell(it->value, image); v && v->IsString() && std::string(it->name.GetString()) != "202" &&
                                                                    !uiFrames_.count(v->GetString()))
                fault("res/table/ItemTable.json", at(member("Table", it->name.GetString()), image),
                      std::string("missing sprite frame ") + v->GetString());
    const int particle = column("ItemTable", "particle");
    // An empty name means no particle and is no fault. Names here are bare: "a" stands for
    // res/particle/a.plist.
    if (items && particle >= 0)
        for (auto it = items->MemberBegin(); it != items->MemberEnd(); ++it)
            if (const rapidjson::Value* v = cell(it->value, particle); v && v->IsString() && v->GetStringLength() > 0)
                checkParticle("res/table/ItemTable.json", at(member("Table", it->name.GetString()), particle),
                              std::string("res/particle/") + v->GetString() + ".plist");
    const int hits = dragonInfoLayout().indexOf("hitEffects");
    // At most the first three entries of a row are looked at. Unlike item particles they are full
    // paths, passed on as they stand.
    if (const rapidjson::Value* dragons = rows("DragonInfoTable"); dragons && hits >= 0)
        for (auto it = dragons->MemberBegin(); it != dragons->MemberEnd(); ++it)
            if (const rapidjson::Value* list = cell(it->value, hits); list && list->IsArray())
                for (rapidjson::SizeType i = 0; i < std::min<rapidjson::SizeType>(list->Size(), 3); ++i)
                    if ((*list)[i].IsString())
                        checkParticle("res/table/DragonInfoTable.json", at(at(member("Table", it->name.GetString()), hits), i),
                                      (*list)[i].GetString());
    const int item = column("DropTable", "item");
    // Item ids in drops are integers while the table's row ids are strings, hence the to_string().
    // The kind is checked first, so GetInt() is reached only for an integer.
    if (const rapidjson::Value* drops = rows("DropTable"); drops && items && item >= 0)
        for (auto it = drops->MemberBegin(); it != drops->MemberEnd(); ++it)
            if (const rapidjson::Value* list = cell(it->value, item); list && list->IsArray())
                for (rapidjson::SizeType i = 0; i < list->Size(); ++i) {
                    const std::string p = at(at(member("Table", it->name.GetString()), item), i);
                    if (check("res/table/DropTable.json", p, &(*list)[i], INT) && !find(*items, std::to_string((*list)[i].GetInt()).c_str()))
                        fault("res/table/DropTable.json", p, "item " + std::to_string((*list)[i].GetInt()) + " is not in the item table");
                }
}

// `from` and `path` say where the name was read and are used only if the file is missing; the
// other faults are charged to the armature file. A boss called a is looked for as
// res/animation/plane/monster/a.ExportJson.
void Lint::checkArmature(const std::string& kind, const std::string& name, const std::string& from, const std::string& path) {
    const std::string folder = kind == "boss" ? "monster" : kind;
    const std::string file = "res/animation/plane/" + folder + "/" + name + ".ExportJson";
    if (!eng::FileUtils::getInstance().isFileExist(file)) {
        fault(from, path, "missing armature file " + file);
        return;
    }
    eng::ArmatureDataManager::FileContents contents;
    std::string error;
    if (!eng::ArmatureDataManager::parse(eng::FileUtils::getInstance().getStringFromFile(file), contents, error)) {
        fault(file, "", error);
        return;
    }
    // Frames of all sheets go into one set, because a sprite may come from any sheet the file
    // lists. Sheet names are relative to the file's own folder.
    std::set<std::string> frames;
    for (size_t i = 0; i < contents.sheets.size(); ++i) {
        const std::string sheet = folderOf(file) + contents.sheets[i];
        if (!eng::FileUtils::getInstance().isFileExist(sheet)) fault(file, at("sheets", i), "missing sheet " + sheet);
        const std::set<std::string> more = sheetFrames(sheet);
        frames.insert(more.begin(), more.end());
    }
    const eng::ArmatureData* arm = nullptr;
    // Sprites of all armatures in the file are checked, not just those of the wanted one, which is
    // picked out on the way. `arm` points into contents and is valid only while that lives.
    for (const eng::ArmatureData& a : contents.armatures) {
        for (const eng::BoneData& bone : a.bones)
            for (const eng::DisplayData& d : bone.displays)
                if (d.type == eng::DisplayData::Type::SPRITE && !frames.count(d.name))
                    fault(file, a.name + "." + bone.name, "missing sprite frame " + d.name);
        if (a.name == name) arm = &a;
    }
    if (!arm) {
        fault(file, "armatures", "no armature named " + name);
        return;
    }
    // What is needed depends on the kind: a fly_dragon needs four named bones and the movement
    // chuchang; the others need bip or BIP, and peng_gong_1; a boss also needs peng_baoqian_1 and
    // the movements die and baozou.
    std::vector<std::string> bones, movements;
    if (kind == "fly_dragon") {
        bones = {"bip", "layer10", "layer11", "layer12"};
        movements = {"chuchang"};
    } else if (arm->boneIndex("bip") < 0 && arm->boneIndex("BIP") < 0) {
        fault(file, name, "no bone bip or BIP");
    }
    if (kind != "fly_dragon") bones = {"peng_gong_1"};
    if (kind == "boss") {
        bones.push_back("peng_baoqian_1");
        movements = {"die", "baozou"};
    }
    for (const std::string& b : bones)
        if (arm->boneIndex(b) < 0) fault(file, name, "no bone " + b);
    for (const std::string& m : movements)
        if (arm->movementIndex(m) < 0) fault(file, name, "no movement " + m);
    // The first movement must be called idle whatever the kind; the empty list is tested first so
    // that movements[0] exists.
    if (arm->movements.empty()) fault(file, name, "no movements: the first one is the idle loop");
    else if (arm->movements[0].name != "idle") fault(file, name, "first movement is " + arm->movements[0].name + ", not idle");
}

// ---- the default bag ----

namespace {

// Fills both strings only when both are present as strings, and leaves them alone otherwise.
// sealBag() and checkBag() share it, so both work with the same key and signature.
bool launchKeys(std::string& key, std::string& signature) {
    rapidjson::Document launch;
    const std::string text = eng::FileUtils::getInstance().getStringFromFile("config/launch.json");
    eng::json::parse(launch, text);
    const rapidjson::Value* k = find(launch, "scriptKey");
    const rapidjson::Value* s = find(launch, "scriptSignature");
    if (!k || !s || !k->IsString() || !s->IsString()) return false;
    key = k->GetString();
    signature = s->GetString();
    return true;
}
}  // namespace

// Writes the text as the sealed bag: the signature's bytes first, then the text encrypted with the
// script key. The text is not parsed here; checkBag() does that when the checks run. False when
// the keys are absent or the file cannot be written.
bool Lint::sealBag(const std::string& plainText) {
    std::string key, signature;
    if (!launchKeys(key, signature)) return false;
    const std::vector<uint8_t> sealed = eng::xxteaEncrypt(reinterpret_cast<const uint8_t*>(plainText.data()), plainText.size(), key);
    std::vector<uint8_t> out(signature.begin(), signature.end());
    out.insert(out.end(), sealed.begin(), sealed.end());
    return eng::FileUtils::getInstance().writeFile((fs::path(dir_) / "res/table/BagInfo.json").string(), out);
}

// ---- wave files ----

// Every wave a stage names (rows of its "Waves" list, or of endless mode's bands and levels) loads through
// the wave reader and spawns monsters of the monster table on paths of its own file.
void Lint::checkWaves() {
    // Extra waves come with an empty `from`, which tells checkWave() to report a bad file under
    // its own name.
    for (const std::string& name : extraWaves_) checkWave(name, "");
    const rapidjson::Value* table = find(tables_["StageTable"], "Table");
    if (!table || !table->IsObject()) return;
    auto rowsOf = [this](const rapidjson::Value& rows, const std::string& path) {
        if (!rows.IsArray()) return;
        for (rapidjson::SizeType i = 0; i < rows.Size(); ++i) {
            if (rows[i].IsArray()) checkWave(FightWave::read(rows[i]).name, path + "[" + std::to_string(i) + "]");
        }
    };
    for (const auto& stage : table->GetObject()) {
        const std::string path = std::string("Table.") + stage.name.GetString() + "[0]";
        if (!stage.value.IsArray() || stage.value.Empty()) continue;
        // The cell is either a list of rows, or an object of bands that each hold a list of
        // levels, each level a list of rows. Faults then point to Table.3[0][2] in the first form
        // and to Table.3[0].b[1][2] in the second, for a band b.
        const rapidjson::Value& waves = stage.value[0];
        if (waves.IsArray()) rowsOf(waves, path);
        if (!waves.IsObject()) continue;
        for (const auto& band : waves.GetObject()) {
            if (!band.value.IsArray()) continue;
            for (rapidjson::SizeType level = 0; level < band.value.Size(); ++level)
                rowsOf(band.value[level], path + "." + band.name.GetString() + "[" + std::to_string(level) + "]");
        }
    }
}

// `from` is the place in the stage table that names the wave, and is empty for an extra wave. It
// is used only for a file that does not load; what is wrong inside is reported against the wave
// file.
void Lint::checkWave(const std::string& name, const std::string& from) {
    const std::string file = WaveFile::fileName(name);
    WaveFile wave;
    if (from.empty()) {
        // A wave no table names tells its own fault.
        rapidjson::Document doc;
        if (!load(file, doc, false) || !check(file, "", &doc, OBJECT)) return;
    }
    // Loads the file through the core's reader, so the checks below see units and paths as that
    // reader gives them, while checkWaveRecords() goes over the raw document again for what the
    // reader lets pass.
    if (!wave.load(name)) {
        fault("res/table/StageTable.json", from, "wave " + file + " is missing or not a JSON object");
        return;
    }
    const rapidjson::Value* monsters = find(tables_["MonsterInfoTable"], "Table");
    const rapidjson::Value* planes = find(wave.getDocument(), "planes");
    // Counted over all planes: planes without units are allowed as long as one unit is left in the
    // file.
    size_t units = 0;
    std::map<int, std::vector<int>> spawns;  // plane id -> the ids its spawn lists name
    if (planes && planes->IsArray()) {
        for (rapidjson::SizeType i = 0; i < planes->Size(); ++i) {
            const PlaneRecord plane = WaveFile::readPlane((*planes)[i]);
            const std::string path = "planes[" + std::to_string(i) + "]";
            units += plane.units.size();
            // Both lists are taken together, since a loop may close through either of them. The
            // delays in seconds do not matter for that.
            for (const auto& list : {plane.nextAppear, plane.nextDead})
                for (const auto& [id, seconds] : list) spawns[plane.planeID].push_back(id);
            // Only a plane with units needs a path group, numbered from 0: with 2 groups, 0 and 1
            // are in range.
            if (!plane.units.empty() && (plane.pathIndex < 0 || plane.pathIndex >= static_cast<int>(wave.getPaths().size())))
                fault(file, path + ".pathIndex", "no path group " + std::to_string(plane.pathIndex));
            for (const UnitRecord& unit : plane.units) {
                if (!monsters || !find(*monsters, std::to_string(unit.dataIndex).c_str()))
                    fault(file, path + ".palneInfo[" + std::to_string(unit.index) + "].dataIndex",
                          "no monster " + std::to_string(unit.dataIndex));
            }
        }
    }
    if (units == 0) fault(file, "planes", "spawns no enemy");
    checkSpawnLoop(file, spawns);
    checkWaveRecords(file, wave.getDocument());
}

// A plane whose spawn lists lead back to its own id spawns without end: the runner only stops it at its
// bound of planes per wave. Reports the first such loop of the file.
void Lint::checkSpawnLoop(const std::string& file, const std::map<int, std::vector<int>>& spawns) {
    // Marks for a depth-first walk; 0, the default of a new entry, is a plane not seen yet.
    // Meeting a plane in state 1 means it is its own ancestor, which is a loop.
    std::map<int, int> state;  // 1 on the walk, 2 done
    // Starts from each plane that has a spawn list, since a loop need not be reachable from the
    // first. Planes finished in an earlier walk are not walked again.
    for (const auto& [start, unused] : spawns) {
        if (state[start]) continue;
        // A stack of plane id and position of the next entry in its list, in place of recursion,
        // so a long chain does not use up the call stack.
        std::vector<std::pair<int, size_t>> walk{{start, 0}};
        state[start] = 1;
        while (!walk.empty()) {
            const int id = walk.back().first;
            const auto next = spawns.find(id);
            if (next == spawns.end() || walk.back().second == next->second.size()) {
                state[id] = 2;
                walk.pop_back();
                continue;
            }
            // The position moves on before the next plane is pushed, so the walk goes on with the
            // following entry when it comes back.
            const int to = next->second[walk.back().second++];
            // With 1 -> 2, 2 -> 3 and 3 -> 2 the walk holds 1, 2, 3 when 2 comes up again. The
            // planes before 2 are left out, and the text reads "2 -> 3 -> 2".
            if (state[to] == 1) {
                std::string loop;
                bool on = false;
                for (const auto& step : walk) {
                    on = on || step.first == to;
                    if (on) loop += std::to_string(step.first) + " -> ";
                }
                fault(file, "planes", "plane " + std::to_string(to) + " spawns itself again (" + loop +
                                          std::to_string(to) + "): the wave never ends");
                return;
            }
            if (state[to] == 0) {
                state[to] = 1;
                walk.emplace_back(to, 0);
            }
        }
    }
}

namespace {

// The wave commands and the arguments each needs: integers, then strings.
struct Command {
    const char* name;
    // Least numbers, not exact ones: further arguments have their type checked but are otherwise
    // accepted.
    int ints, strings;
};
// Names are compared letter for letter with the files, so "addPalne" has to stay as it is spelled.
// A command added here gets its count check; checks of what its arguments name are in
// checkCommand().
const Command kCommands[] = {
    {"RemovePlane", 0, 0},  {"addPalne", 1, 0},     {"changeBullet", 1, 1},    {"stopBullet", 1, 0},
    {"changeAction", 1, 1}, {"addParticle", 2, 2},  {"addLocBullet", 3, 1},    {"addLocParticle", 3, 1},
    {"addParticleMove", 6, 1}, {"addLocArmature", 5, 1}, {"addEvent", 1, 0}, {"recoverHP", 2, 0},
    {"createGold", 4, 0},
};
const int kBossAppearance = 10001;  // the runner's own event: the boss's entrance

}  // namespace

// Goes over the raw JSON for what the reader would take silently. Ids are gathered in a first pass
// and references tested in a second, so a record may name one that stands later in the file.
void Lint::checkWaveRecords(const std::string& file, const rapidjson::Value& root) {
    if (!root.IsObject()) return;
    // Integers the reader takes only as JSON integers (a real reads as the default).
    auto integer = [&](const std::string& path, const rapidjson::Value* v) {
        // Reports only a number that is no int, such as 3.0. An absent value or one of another
        // type is left alone here.
        if (v && v->IsNumber() && !v->IsInt()) check(file, path, v, INT);
    };
    auto integers = [&](const std::string& path, const rapidjson::Value* list) {
        if (list && list->IsArray())
            for (rapidjson::SizeType i = 0; i < list->Size(); ++i) integer(at(path, i), &(*list)[i]);
    };
    if (const rapidjson::Value* paths = find(root, "paths"); paths && paths->IsArray())
        for (rapidjson::SizeType g = 0; g < paths->Size(); ++g)
            if ((*paths)[g].IsArray())
                for (rapidjson::SizeType k = 0; k < (*paths)[g].Size(); ++k) {
                    const rapidjson::Value& seg = (*paths)[g][k];
                    if (!seg.IsObject()) continue;
                    for (const char* key : {"pathType", "loop", "easeType"})
                        integer(member(at(at("paths", g), k), key), find(seg, key));
                }
    std::set<int> events, planes;
    const rapidjson::Value* eventList = find(root, "events");
    if (eventList && eventList->IsArray())
        for (const rapidjson::Value& e : eventList->GetArray())
            if (const rapidjson::Value* id = e.IsObject() ? find(e, "eventID") : nullptr; id && id->IsInt()) events.insert(id->GetInt());
    const rapidjson::Value* planeList = find(root, "planes");
    if (planeList && planeList->IsArray()) {
        for (rapidjson::SizeType i = 0; i < planeList->Size(); ++i) {
            const rapidjson::Value& p = (*planeList)[i];
            const rapidjson::Value* id = p.IsObject() ? find(p, "planeID") : nullptr;
            if (id && id->IsInt() && !planes.insert(id->GetInt()).second)
                fault(file, at("planes", i) + ".planeID",
                      "plane " + std::to_string(id->GetInt()) + " recorded twice: each record spawns a plane of its own");
        }
    }
    // The runner's own event passes without a record in the file. A value that is no integer is
    // not judged here; integer() reports reals.
    auto event = [&](const std::string& path, const rapidjson::Value* v) {
        if (v && v->IsInt() && v->GetInt() != kBossAppearance && !events.count(v->GetInt()))
            fault(file, path, "no event " + std::to_string(v->GetInt()));
    };
    auto plane = [&](const std::string& path, const rapidjson::Value* v) {
        if (v && v->IsInt() && !planes.count(v->GetInt())) fault(file, path, "no plane " + std::to_string(v->GetInt()));
    };
    if (const rapidjson::Value* wave = find(root, "wave"); wave && wave->IsObject())
        if (const rapidjson::Value* start = find(*wave, "startPalne"); start && start->IsArray())
            for (rapidjson::SizeType i = 0; i < start->Size(); ++i) {
                integer(at("wave.startPalne", i), &(*start)[i]);
                plane(at("wave.startPalne", i), &(*start)[i]);
            }
    if (planeList && planeList->IsArray())
        for (rapidjson::SizeType i = 0; i < planeList->Size(); ++i) {
            const rapidjson::Value& p = (*planeList)[i];
            if (!p.IsObject()) continue;
            const std::string path = at("planes", i);
            for (const char* key : {"planeID", "pathIndex"}) integer(member(path, key), find(p, key));
            if (const rapidjson::Value* list = find(p, "eventIndex"); list && list->IsArray())
                for (rapidjson::SizeType k = 0; k < list->Size(); ++k) {
                    integer(at(member(path, "eventIndex"), k), &(*list)[k]);
                    event(at(member(path, "eventIndex"), k), &(*list)[k]);
                }
            if (const rapidjson::Value* list = find(p, "optionalEvent"); list && list->IsArray())
                for (rapidjson::SizeType k = 0; k < list->Size(); ++k) {
                    // An entry is an array of integers whose second one is an event id; a shorter
                    // entry has its integers checked and no more.
                    const std::string q = at(member(path, "optionalEvent"), k);
                    integers(q, &(*list)[k]);
                    if ((*list)[k].IsArray() && (*list)[k].Size() >= 2) event(at(q, 1), &(*list)[k][1]);
                }
            for (const char* key : {"nextAppear", "nextDead"})
                if (const rapidjson::Value* list = find(p, key); list && list->IsArray())
                    for (rapidjson::SizeType k = 0; k < list->Size(); ++k) {
                        const std::string q = at(member(path, key), k);
                        // The plane id comes first in an entry. The delay after it may be a real,
                        // so only element 0 is held to be an integer.
                        if (!(*list)[k].IsArray() || (*list)[k].Empty()) continue;
                        integer(at(q, 0), &(*list)[k][0]);
                        plane(at(q, 0), &(*list)[k][0]);
                    }
            if (const rapidjson::Value* units = find(p, "palneInfo"); units && units->IsArray())
                for (rapidjson::SizeType u = 0; u < units->Size(); ++u) {
                    const rapidjson::Value& unit = (*units)[u];
                    const std::string q = at(member(path, "palneInfo"), u);
                    if (!unit.IsObject()) continue;
                    if (!find(unit, "palnePostion"))
                        fault(file, q, "unit without a position (\"palnePostion\"): the wave skips it");
                    for (const char* key : {"dataIndex", "dropID", "gold", "point"}) integer(member(q, key), find(unit, key));
                    // The opposite of the integer rule: 2 is reported and 2.0 passes.
                    if (const rapidjson::Value* scale = find(unit, "palneScale"); scale && scale->IsInt())
                        fault(file, member(q, "palneScale"), "a scale without a fraction is not applied (write " +
                                                                 std::to_string(scale->GetInt()) + ".0)");
                }
        }
    if (eventList && eventList->IsArray())
        for (rapidjson::SizeType i = 0; i < eventList->Size(); ++i) {
            const rapidjson::Value& e = (*eventList)[i];
            if (!e.IsObject()) continue;
            const std::string path = at("events", i);
            for (const char* key : {"eventID", "loop", "nextID"}) integer(member(path, key), find(e, key));
            // A nextID of -1 names no event and is passed over.
            if (const rapidjson::Value* next = find(e, "nextID"); next && next->IsInt() && next->GetInt() != -1)
                event(member(path, "nextID"), next);
            if (const rapidjson::Value* steps = find(e, "eventData"); steps && steps->IsArray())
                for (rapidjson::SizeType k = 0; k < steps->Size(); ++k)
                    checkCommand(file, at(member(path, "eventData"), k), (*steps)[k], events, planes);
        }
}

// Checks one step of an event. A step with an unknown command or malformed arguments gets its
// fault and ends the check; after that the argument counts are known to suffice, and the names and
// ids in the arguments are looked up.
void Lint::checkCommand(const std::string& file, const std::string& path, const rapidjson::Value& step,
                        const std::set<int>& events, const std::set<int>& planes) {
    if (!step.IsObject()) return;
    const rapidjson::Value* name = find(step, "eventName");
    const rapidjson::Value* args = find(step, "eventArgs");
    if (!name || !name->IsString()) return;  // the runner skips a step without a name
    if (const rapidjson::Value* loop = find(step, "loop"); loop && loop->IsNumber() && !loop->IsInt())
        check(file, member(path, "loop"), loop, INT);
    const Command* command = nullptr;
    for (const Command& c : kCommands)
        if (name->GetString() == std::string(c.name)) command = &c;
    if (!command) {
        fault(file, member(path, "eventName"), std::string("unknown command ") + name->GetString() + ": the runner skips it");
        return;
    }
    // eventArgs is a pair of arrays, integers first and strings second. Either being absent or of
    // another type leaves a null pointer and ends in the fault below.
    const rapidjson::Value* ints = args && args->IsArray() && args->Size() >= 1 && (*args)[0].IsArray() ? &(*args)[0] : nullptr;
    const rapidjson::Value* strs = args && args->IsArray() && args->Size() >= 2 && (*args)[1].IsArray() ? &(*args)[1] : nullptr;
    if (!ints || !strs) {
        fault(file, member(path, "eventArgs"), "needs [[integers], [strings]]: the runner skips the step");
        return;
    }
    const std::string ip = at(member(path, "eventArgs"), 0), sp = at(member(path, "eventArgs"), 1);
    for (rapidjson::SizeType i = 0; i < ints->Size(); ++i) check(file, at(ip, i), &(*ints)[i], INT);
    for (rapidjson::SizeType i = 0; i < strs->Size(); ++i) check(file, at(sp, i), &(*strs)[i], STRING);
    // This return also guards str(0) and the element reads below: changeBullet needs 1 integer and
    // 1 string, so element 0 exists in both.
    if (static_cast<int>(ints->Size()) < command->ints || static_cast<int>(strs->Size()) < command->strings) {
        fault(file, member(path, "eventArgs"), std::string(command->name) + " needs " + std::to_string(command->ints) +
                                                   " integers and " + std::to_string(command->strings) + " strings");
        return;
    }
    auto str = [&](rapidjson::SizeType i) { return (*strs)[i].IsString() ? std::string((*strs)[i].GetString()) : std::string(); };
    const std::string c = command->name;
    const int i0 = (*ints).Size() > 0 && (*ints)[0].IsInt() ? (*ints)[0].GetInt() : 0;
    if (c == "addPalne" && !planes.count(i0)) fault(file, at(ip, 0), "no plane " + std::to_string(i0));
    if (c == "addEvent" && i0 != kBossAppearance && !events.count(i0)) fault(file, at(ip, 0), "no event " + std::to_string(i0));
    if ((c == "changeBullet" || c == "addLocBullet") &&
        !eng::FileUtils::getInstance().isFileExist("res/table/bullets/" + str(0) + ".json"))
        fault(file, at(sp, 0), "unknown pattern " + str(0) + " (no res/table/bullets/" + str(0) + ".json)");
    // This command takes its particle from the monster folder, while the two below take theirs
    // from res/particle.
    if (c == "addParticle") checkParticle(file, at(sp, 0), "res/animation/plane/monster/" + str(0) + ".plist");
    if (c == "addLocParticle" || c == "addParticleMove") checkParticle(file, at(sp, 0), "res/particle/" + str(0) + ".plist");
    if (c == "addLocArmature") checkEffectArmature(file, at(sp, 0), "res/particle/" + str(0) + ".ExportJson", str(0));
    if (c == "createGold")
        checkEffectArmature(file, member(path, "eventName"), "res/particle/xiaomonvtexiao.ExportJson", "xiaomonvtexiao");
}

// ---- files the core plays by fixed names ----

void Lint::checkParticle(const std::string& from, const std::string& path, const std::string& file) {
    // A file is checked once, however many places name it. The first caller therefore decides
    // where a missing file is reported.
    if (!checkedFiles_.insert(file).second) return;
    eng::FileUtils& files = eng::FileUtils::getInstance();
    if (!files.isFileExist(file)) {
        if (from.empty()) fault(file, "", "missing file (the core plays it)");
        else fault(from, path, "missing particle file " + file);
        return;
    }
    const eng::Value root = eng::PlistReader::parse(files.getStringFromFile(file));
    if (root.getType() != eng::Value::Type::MAP) {
        fault(file, "", "not a property list");
        return;
    }
    const eng::ValueMap& dict = root.asValueMap();
    auto max = dict.find("maxParticles");
    // An absent maximum and one below 1 give the same fault, and the check goes on; without a
    // texture name it ends, as there is no picture to look for.
    if (max == dict.end() || max->second.asDouble() < 1) fault(file, "maxParticles", "holds no particles");
    auto texture = dict.find("textureFileName");
    if (texture == dict.end() || texture->second.asString().empty()) {
        fault(file, "textureFileName", "no texture");
        return;
    }
    // The texture name is relative to the plist: a.png in res/particle/b.plist is
    // res/particle/a.png.
    const std::string picture = folderOf(file) + texture->second.asString();
    if (!files.isFileExist(picture)) fault(file, "textureFileName", "missing picture " + picture);
}

// Lighter than checkArmature(): the file is given in full, only the named armature's sprites are
// looked up, and no bone or movement names are required beyond there being one movement.
void Lint::checkEffectArmature(const std::string& from, const std::string& path, const std::string& file,
                               const std::string& name) {
    // The name is part of the key, so two armatures of one file are both checked.
    if (!checkedFiles_.insert(file + "#" + name).second) return;
    eng::FileUtils& files = eng::FileUtils::getInstance();
    if (!files.isFileExist(file)) {
        if (from.empty()) fault(file, "", "missing file (the core plays it)");
        else fault(from, path, "missing armature file " + file);
        return;
    }
    eng::ArmatureDataManager::FileContents contents;
    std::string error;
    if (!eng::ArmatureDataManager::parse(files.getStringFromFile(file), contents, error)) {
        fault(file, "", error);
        return;
    }
    std::set<std::string> frames;
    for (size_t i = 0; i < contents.sheets.size(); ++i) {
        const std::string sheet = folderOf(file) + contents.sheets[i];
        if (!files.isFileExist(sheet)) fault(file, at("sheets", i), "missing sheet " + sheet);
        const std::set<std::string> more = sheetFrames(sheet);
        frames.insert(more.begin(), more.end());
    }
    const eng::ArmatureData* arm = nullptr;
    for (const eng::ArmatureData& a : contents.armatures)
        if (a.name == name) arm = &a;
    if (!arm) {
        fault(file, "armatures", "no armature named " + name);
        return;
    }
    for (const eng::BoneData& bone : arm->bones)
        for (const eng::DisplayData& d : bone.displays)
            if (d.type == eng::DisplayData::Type::SPRITE && !frames.count(d.name))
                fault(file, arm->name + "." + bone.name, "missing sprite frame " + d.name);
    if (arm->movements.empty()) fault(file, name, "no movements: the game plays the first one");
}

void Lint::checkEffects() {
    const std::string code;  // named by the core itself: a missing file is the fault of its own name
    // The effect animations the fight and the pre-fight scene play: (file, armature).
    const std::pair<const char*, const char*> armatures[] = {
        {"res/particle/hudunbaozha.ExportJson", "hudunbaozha"},
        {"res/particle/zhufu/zuoqi_01.ExportJson", "zuoqi_01"},
        {"res/particle/chongcipart.ExportJson", "chongcipart"},
        {"res/particle/boss_come/boss_come.ExportJson", "boss_come"},
        {"res/particle/zhongjibisha.ExportJson", "zhongjibisha"},
        {"res/particle/baozou/baozoutexiao.ExportJson", "baozoutexiao"},
        {"res/animation/effect/bomb/baozha.ExportJson", "baozha"},
        {"res/animation/effect/bomb/baozha2.ExportJson", "baozha2"},
        {"res/particle/gongjijiaqiang.ExportJson", "gongjijiaqiang"},
        {"res/particle/baozou/baozoubianshen.ExportJson", "baozoubianshen"},
        {"res/particle/baozou/baozoubianshenblue.ExportJson", "baozoubianshenblue"},
        {"res/particle/baozou/baozoubianshenfazhenyellow.ExportJson", "baozoubianshenfazhenyellow"},
        {"res/particle/xiaomonvtexiao.ExportJson", "xiaomonvtexiao"},
        {"res/animation/effect/ui_main/shop.ExportJson", "shop"},
        {"res/animation/effect/ui_main/tuhaodalibaoshouye.ExportJson", "tuhaodalibaoshouye"},
        {"res/animation/effect/ui_main/yimaoqianlibaoshouye.ExportJson", "yimaoqianlibaoshouye"},
        {"res/animation/effect/ui_main/yiyuanqianlibaoshouye.ExportJson", "yiyuanqianlibaoshouye"},
    };
    for (const auto& [file, name] : armatures) checkEffectArmature(code, "", file, name);
    // Particle effects of hits, skills, pick-ups, bullets and enemy states.
    const char* const particles[] = {
        "A0007_0101", "A0007_0102", "A0007_0103", "A0010_1", "A0005_0501", "A0005_0601", "A0005_0602",
        "A0005_0603", "A0005_0604", "A0005_0605", "A0005_0701", "A000201", "A000202", "A0009_1",
        "zongse1_1", "zongse1_2", "zongse1_4", "jijia1_1", "jijia1_2", "jijia1_3", "lichang1_1", "lichang1_2",
        "duqou1_1", "leiqou1_1", "leiqou1_2", "zhognduchixu1_1", "zhognduchixu1_2", "bingbao1_1", "bingbao1_2",
        "bingbao1_3", "bingbao1_4", "bingdongchixu1_01", "bingdongchixu1_2", "shandianjizhong",
        "shandianjizhong1_1", "shandianjizhong1_2", "mabichixu1_1",
    };
    // Files that a table, pattern or wave has already named are in checkedFiles_ and are passed
    // over here; a missing one has its fault at the place that named it.
    for (const char* name : particles) checkParticle(code, "", std::string("res/particle/") + name + ".plist");
    checkParticle(code, "", "res/animation/effect/bomb/hurtPart2.plist");
    // Pictures and sheets shown by name.
    const char* const pictures[] = {
        "res/bg.jpg", "res/explode_point.png", "res/ui/battle_golden_coin.png", "res/ui/battle_golden_coin.plist",
        "res/ui/resources.plist", "res/ui/resources00.png", "res/bullets/bullets.png", "res/bullets/bullets.plist",
        "res/bullets/self_plane_bullets.jpg", "res/bullets/self_plane_bullets.plist", "res/particle/duqou1_02.png",
        "res/particle/yuhuadian.png", "res/particle/A0005_0201.png", "res/particle/A0005_0203.png",
        "res/particle/A0005_0802.png", "res/particle/UI/hudun.png", "res/particle/UI/shikong.png",
        "res/particle/bingbao1_04.png", "res/particle/baozou/baozoubianshenfazhen0.png",
        "res/particle/baozou/baozoubianshenfazhenblue0.png", "res/particle/baozou/baozoubianshenfazhenyellow0.png",
        "res/ui/fight_monster_bg.png", "res/ui/fight_monster_bar.png", "res/ui/fight_player_mp_bg.png",
        "res/ui/fight_player_mp_bar.png", "res/ui/fight_furious_percent.png", "res/ui/fight_gold_num.png",
        "res/ui/fight_point_num.png", "res/ui/label_atlas_level_number.png",
    };
    for (const char* file : pictures)
        if (!eng::FileUtils::getInstance().isFileExist(file)) fault(file, "", "missing file (the core shows it)");
    // The frames the HUD and the pick-ups show from the fight's sheets.
    const std::set<std::string> coins = sheetFrames("res/ui/battle_golden_coin.plist");
    for (const char* frame : {"glod_1.png", "battle_point_score_1.png"})
        if (!coins.count(frame)) fault("res/ui/battle_golden_coin.plist", "frames", std::string("missing sprite frame ") + frame);
    const char* const hud[] = {
        "battle_field_button_pause_normal.png", "battle_field_texture_life_icon.png", "fight_furious_bg.png",
        "icon_super_defence.png", "fight_shield_lab.png", "fight_shield_auto.png",
        "common_use_texture_pop_up_view_title_icon_bg.png", "icon_clear.png", "fight_trick_lab.png",
        "common_use_button_shop_icon_normal.png", "common_use_texture_golden_coin.png", "score_6.png",
        "guild_finger_img.png", "fight_item_item_bg.png", "bar_boss_bg.png", "battle_field_texture_blood_bar_boss.png",
        "bar_boss.png", "achievement_top_bg.png", "common_use_texture_lv.png", "common_use_texture_max.png",
        "common_use_texture_furious.png",
    };
    // uiFrames_ comes from checkReferences(); if that had not run, each of these frames would be
    // reported as missing.
    for (const char* frame : hud)
        if (!uiFrames_.count(frame)) fault("res/ui/resources.plist", "frames", std::string("missing sprite frame ") + frame);
    // Every sound the core plays.
    for (const std::string& name : AudioManage::soundNames()) {
        const std::string file = AudioManage::getAudioFilePath(name);
        if (!eng::FileUtils::getInstance().isFileExist(file)) fault(file, "", "missing file (the core plays the sound \"" + name + "\")");
    }
}

// Widget layouts: their sheets, and every picture they name, in a sheet ("#frame") or as a file.
void Lint::checkLayouts() {
    const fs::path folder = fs::path(dir_) / "res/ui";
    std::vector<std::string> names;
    std::error_code ec;
    // Takes only files that lie directly in res/ui; subfolders are not entered.
    for (const auto& entry : fs::directory_iterator(folder, ec))
        if (entry.path().extension() == ".ExportJson") names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        const std::string file = "res/ui/" + name;
        rapidjson::Document doc;
        if (!load(file, doc, false) || !check(file, "", &doc, OBJECT)) continue;
        // Belongs to one layout: a "#" picture must come from a sheet that this same file lists.
        std::set<std::string> frames;
        if (const rapidjson::Value* sheets = find(doc, "sheets"); sheets && check(file, "sheets", sheets, ARRAY))
            for (rapidjson::SizeType i = 0; i < sheets->Size(); ++i) {
                if (!check(file, at("sheets", i), &(*sheets)[i], STRING)) continue;
                const std::string sheet = folderOf(file) + (*sheets)[i].GetString();
                if (!eng::FileUtils::getInstance().isFileExist(sheet)) fault(file, at("sheets", i), "missing sheet " + sheet);
                const std::set<std::string> more = sheetFrames(sheet);
                frames.insert(more.begin(), more.end());
            }
        // Walk the widget tree without recursion.
        std::vector<std::pair<std::string, const rapidjson::Value*>> todo;
        if (const rapidjson::Value* root = find(doc, "root")) todo.emplace_back("root", root);
        while (!todo.empty()) {
            // Copied, not referenced, because pop_back() destroys the entry that path and w would
            // refer to.
            auto [path, w] = todo.back();
            todo.pop_back();
            if (!w->IsObject()) continue;
            for (const char* key : {"normal", "pressed", "disabled", "image", "backgroundImage", "charMap"}) {
                const rapidjson::Value* v = find(*w, key);
                if (!v || !v->IsString() || v->GetStringLength() == 0) continue;
                const std::string picture = v->GetString();
                // "#a.png" is frame a.png of a listed sheet, while "a.png" is a file next to the
                // layout.
                if (picture[0] == '#') {
                    if (!frames.count(picture.substr(1))) fault(file, member(path, key), "missing sprite frame " + picture.substr(1));
                } else if (!eng::FileUtils::getInstance().isFileExist(folderOf(file) + picture)) {
                    fault(file, member(path, key), "missing picture " + folderOf(file) + picture);
                }
            }
            // Children carry their full path along, as in root.children[0].children[2], so a fault
            // points to the widget.
            if (const rapidjson::Value* children = find(*w, "children"); children && children->IsArray())
                for (rapidjson::SizeType i = 0; i < children->Size(); ++i) todo.emplace_back(at(member(path, "children"), i), &(*children)[i]);
        }
    }
}

// Opens the bag with the keys from launch.json, then checks the rows. Problems with file, keys,
// decryption or parsing end the check, since the next step needs the one before.
void Lint::checkBag() {
    const std::string file = "res/table/BagInfo.json";
    if (!eng::FileUtils::getInstance().isFileExist(file)) {
        fault(file, "", "missing file");
        return;
    }
    std::string key, signature;
    if (!launchKeys(key, signature)) {
        fault("config/launch.json", "", "no scriptKey and scriptSignature to read the bag with");
        return;
    }
    // FileKeys holds the key and the signature for its reader, so both must be set before
    // readDecrypted().
    FileKeys::setScriptKey(key);
    FileKeys::setSignature(signature);
    const eng::Bytes bytes = FileKeys::readDecrypted(file);
    const std::string text(bytes.begin(), bytes.end());
    if (text.empty()) {
        fault(file, "", "does not decrypt with the script key (seal it with skyjoust-lint --seal-bag)");
        return;
    }
    rapidjson::Document doc;
    if (!eng::json::parse(doc, text)) {
        fault(file, "", "not JSON once decrypted");
        return;
    }
    // An empty list ends here without a fault; otherwise row 0 exists and is the header.
    if (!check(file, "", &doc, ARRAY) || doc.Empty()) return;
    const eng::json::Shape& layout = BagInfoLogic::rowLayout();
    const rapidjson::Value& header = doc[0];
    bool headerOk = header.IsArray() && header.Size() == layout.columnCount();
    for (rapidjson::SizeType i = 0; headerOk && i < header.Size(); ++i)
        headerOk = header[i].IsString() && std::string(header[i].GetString()) == layout.column(i).name;
    if (!headerOk) fault(file, "[0]", "header row must be the nine column names in order");
    const rapidjson::Value* dragons = find(tables_["DragonInfoTable"], "Table");
    const rapidjson::Value* partners = find(tables_["PartnerInfoTable"], "Table");
    std::set<int> seen;
    // Starts at 1 because row 0 is the header, so the first data row is reported as [1].
    for (rapidjson::SizeType i = 1; i < doc.Size(); ++i) {
        const std::string p = at("", i);
        checkLayout(file, p, doc[i], layout);
        const rapidjson::Value &idCell = eng::json::at(doc[i], layout.indexOf("id")), &flagCell = eng::json::at(doc[i], layout.indexOf("flag"));
        if (!doc[i].IsArray() || doc[i].Size() < layout.required() || !idCell.IsInt() || !flagCell.IsInt()) continue;
        const int id = idCell.GetInt(), flag = flagCell.GetInt();
        if (!seen.insert(id).second) fault(file, at(p, 0), "id " + std::to_string(id) + " listed twice (the first row wins)");
        // Flag 1 looks the id up in the dragons' table and flag 3 in the partners'; other flags
        // are not looked up.
        const rapidjson::Value* table = flag == 1 ? dragons : flag == 3 ? partners : nullptr;
        if (table && table->IsObject() && !find(*table, std::to_string(id).c_str()))
            fault(file, at(p, 0), "id " + std::to_string(id) + " is not in its character table");
    }
}

}  // namespace skyjoust
