/*
 * Reads armature files in JSON, checks them and keeps the result by armature name for
 * Armature::init() to fetch. A file is first parsed completely into a FileContents; only when that
 * succeeds are its sprite sheets loaded and its armatures registered, so a bad file registers
 * nothing. The readers go from armature to bones to movements, because movements refer to bones by
 * name and are stored with indices. files_ remembers which names each path brought in, which makes
 * repeated adding harmless and removal possible.
 */
#include "engine/armature/ArmatureDataManager.h"

#include <algorithm>

#include "engine/base/JsonDocument.h"
#include "engine/base/JsonFields.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"

namespace eng {

namespace {

ArmatureDataManager* instance = nullptr;

// Frame numbers and counts are bounded so that no arithmetic on them overflows.
constexpr double kMaxFrame = 1e7;

using JsonValue = rapidjson::Value;
using json::array;
using json::boolean;
using json::integer;
using json::number;
using json::string;

// [a, b] pairs such as "size" and "anchor".
bool pair(const JsonValue& obj, const char* key, float& a, float& b) {
    float v[2];
    // On failure a and b are left alone, so callers keep the defaults they put in them.
    if (!json::numbers(obj, key, v, 2)) return false;
    a = v[0];
    b = v[1];
    return true;
}

// Callers pass a default BonePose, so a field left out means no shift, no rotation and a scale of
// 1.
BonePose readPose(const JsonValue& obj, const BonePose& fallback) {
    BonePose p;
    p.x = number(obj, "x", fallback.x);
    p.y = number(obj, "y", fallback.y);
    p.scaleX = number(obj, "scaleX", fallback.scaleX);
    p.scaleY = number(obj, "scaleY", fallback.scaleY);
    p.rotation = number(obj, "rotation", fallback.rotation);
    return p;
}

bool readBone(const JsonValue& v, const ArmatureData& arm, BoneData& bone, std::string& error) {
    // The comma expression sets the message and returns false in one statement; the readers below
    // all report errors this way.
    if (!v.IsObject()) return error = "a bone is not an object", false;
    bone.name = string(v, "name");
    if (bone.name.empty()) return error = "a bone has no name", false;
    // Later references go by name and boneIndex() returns the first match, so a second bone of
    // that name could not be reached.
    if (arm.boneIndex(bone.name) >= 0) return error = "bone \"" + bone.name + "\" is defined twice", false;
    std::string parent = string(v, "parent");
    if (!parent.empty()) {
        // arm.bones holds only the bones read so far, this one not included. A parent's index is
        // therefore always smaller than its child's, which rules out cycles and lets
        // Armature::init() link bones in a single pass.
        bone.parent = arm.boneIndex(parent);
        if (bone.parent < 0) return error = "bone \"" + bone.name + "\": parent \"" + parent + "\" is not defined before it", false;
    }
    bone.setup = readPose(v, BonePose{});
    bone.z = integer(v, "z", 0);
    if (const JsonValue* displays = array(v, "displays")) {
        for (const JsonValue& d : displays->GetArray()) {
            if (!d.IsObject()) return error = "bone \"" + bone.name + "\": a display is not an object", false;
            DisplayData display;
            std::string type = string(d, "type");
            if (type == "armature") display.type = DisplayData::Type::ARMATURE;
            else if (type == "sprite" || type.empty()) display.type = DisplayData::Type::SPRITE;
            else return error = "bone \"" + bone.name + "\": unknown display type \"" + type + "\"", false;
            display.name = string(d, "name");
            display.offset = readPose(d, BonePose{});
            bone.displays.push_back(std::move(display));
        }
    }
    // Without a usable choice the first display is shown, or none if the bone has no displays.
    // With two displays, an index of 5 becomes 0, while -1 stays and means none.
    int fallbackDisplay = bone.displays.empty() ? -1 : 0;
    bone.display = integer(v, "display", fallbackDisplay, -1, kMaxFrame);
    if (bone.display >= static_cast<int>(bone.displays.size())) bone.display = fallbackDisplay;
    return true;
}

bool readMovement(const JsonValue& v, const ArmatureData& arm, MovementData& mov, std::string& error) {
    if (!v.IsObject()) return error = "a movement is not an object", false;
    mov.name = string(v, "name");
    if (mov.name.empty()) return error = "a movement has no name", false;
    mov.length = integer(v, "length", 0, 0, kMaxFrame);
    mov.loop = boolean(v, "loop", true);
    // "bones" is an object keyed by bone name, unlike the armature's own "bones", which is an
    // array.
    auto bones = v.FindMember("bones");
    if (bones != v.MemberEnd()) {
        if (!bones->value.IsObject()) return error = "movement \"" + mov.name + "\": \"bones\" is not an object", false;
        for (const auto& member : bones->value.GetObject()) {
            MovementBoneData timeline;
            std::string boneName(member.name.GetString(), member.name.GetStringLength());
            timeline.bone = arm.boneIndex(boneName);
            // Keys of a bone this armature lacks are skipped: the movement still plays for the others.
            if (timeline.bone < 0 || !member.value.IsArray()) continue;
            for (const JsonValue& k : member.value.GetArray()) {
                if (!k.IsObject()) continue;
                FrameData key;
                // Frame numbers up to kMaxFrame are below 2^24, so the animation can cast them to
                // float without rounding.
                key.frame = integer(k, "frame", 0, 0, kMaxFrame);
                key.pose = readPose(k, BonePose{});
                key.opacity = integer(k, "opacity", 255, 0, 255);
                // The default of -2 lies below the permitted minimum of -1, which keeps "leave the
                // display alone" apart from "show none".
                key.display = integer(k, "display", FrameData::kKeepDisplay, -1, kMaxFrame);
                key.tween = boolean(k, "tween", true);
                timeline.frames.push_back(key);
            }
            // The animation's key search relies on ascending frames. Being stable, the sort keeps
            // keys of one frame in file order, so the last one written takes effect.
            std::stable_sort(timeline.frames.begin(), timeline.frames.end(),
                             [](const FrameData& a, const FrameData& b) { return a.frame < b.frame; });
            // A timeline without keys must not get through: applyPose() reads a key from each
            // timeline without checking for an empty list.
            if (!timeline.frames.empty()) mov.bones.push_back(std::move(timeline));
        }
    }
    if (const JsonValue* events = array(v, "events")) {
        for (const JsonValue& e : events->GetArray()) {
            if (!e.IsObject()) continue;
            FrameEventData event;
            event.frame = integer(e, "frame", 0, 0, kMaxFrame);
            event.name = string(e, "name");
            // An event naming a bone the armature lacks gets -1; it still fires, with a null bone.
            event.bone = arm.boneIndex(string(e, "bone"));
            mov.events.push_back(std::move(event));
        }
        // Events on the same frame fire in file order, since the sort is stable and the animation
        // walks the list from the front.
        std::stable_sort(mov.events.begin(), mov.events.end(),
                         [](const FrameEventData& a, const FrameEventData& b) { return a.frame < b.frame; });
    }
    return true;
}

bool readArmature(const JsonValue& v, float frameRate, ArmatureData& arm, std::string& error) {
    if (!v.IsObject()) return error = "an armature is not an object", false;
    arm.name = string(v, "name");
    if (arm.name.empty()) return error = "an armature has no name", false;
    arm.frameRate = number(v, "frameRate", frameRate);
    // Written as a negation so that NaN is caught along with zero and negative rates.
    if (!(arm.frameRate > 0)) arm.frameRate = 60;
    float w = 0, h = 0;
    if (pair(v, "size", w, h)) arm.contentSize = Size{std::max(w, 0.0f), std::max(h, 0.0f)};
    float ax = 0.5f, ay = 0.5f;
    if (pair(v, "anchor", ax, ay)) arm.anchor = Vec2{ax, ay};
    // Bones have to be complete before the movements are read, or timelines and events would not
    // find their bone indices.
    if (const JsonValue* bones = array(v, "bones")) {
        for (const JsonValue& b : bones->GetArray()) {
            BoneData bone;
            // One bad bone rejects the whole file, whereas a malformed key or event inside a
            // movement is merely skipped.
            if (!readBone(b, arm, bone, error)) return false;
            arm.bones.push_back(std::move(bone));
        }
    }
    if (const JsonValue* movements = array(v, "movements")) {
        for (const JsonValue& m : movements->GetArray()) {
            MovementData mov;
            if (!readMovement(m, arm, mov, error)) return false;
            arm.movements.push_back(std::move(mov));
        }
    }
    return true;
}

// The slash is kept, so "a/b.json" gives "a/" and a sheet name can be appended directly; a path
// without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

ArmatureDataManager& ArmatureDataManager::getInstance() {
    if (!instance) instance = new ArmatureDataManager();
    return *instance;
}

// The pointer is cleared so that a later getInstance() builds a new, empty manager. Armatures
// still alive share ownership of their data and keep it.
void ArmatureDataManager::destroyInstance() {
    delete instance;
    instance = nullptr;
}

bool ArmatureDataManager::parse(const std::string& text, FileContents& out, std::string& error) {
    rapidjson::Document doc;
    if (!json::parse(doc, text)) return error = "not JSON", false;
    if (!doc.IsObject()) return error = "the root is not an object", false;
    // The file's rate is the default for armatures that give none of their own.
    float frameRate = number(doc, "frameRate", 60);
    const JsonValue* armatures = array(doc, "armatures");
    if (!armatures || armatures->Empty()) return error = "no \"armatures\"", false;
    for (const JsonValue& a : armatures->GetArray()) {
        ArmatureData arm;
        if (!readArmature(a, frameRate, arm, error)) return false;
        out.armatures.push_back(std::move(arm));
    }
    if (const JsonValue* sheets = array(doc, "sheets"))
        for (const JsonValue& s : sheets->GetArray())
            if (s.IsString()) out.sheets.emplace_back(s.GetString(), s.GetStringLength());
    return true;
}

bool ArmatureDataManager::addArmatureFileInfo(const std::string& path) {
    // A path already registered counts as success and is not read again; to reload a file, remove
    // it first.
    if (files_.count(path)) return true;
    FileUtils& files = FileUtils::getInstance();
    if (!files.isFileExist(path)) {
        logOnce("armature: missing file " + path);
        return false;
    }
    return addArmatureFileText(path, files.getStringFromFile(path));
}

bool ArmatureDataManager::addArmatureFileText(const std::string& path, const std::string& text) {
    if (files_.count(path)) return true;
    FileContents contents;
    std::string error;
    if (!parse(text, contents, error)) {
        logOnce("armature: " + path + ": " + error);
        return false;
    }
    std::string folder = folderOf(path);
    // Sheet names are relative to the folder of the armature file.
    for (const std::string& sheet : contents.sheets) loadSheet(folder + sheet);
    FileEntry& entry = files_[path];
    for (ArmatureData& arm : contents.armatures) {
        // The name is copied first because the move on the last line of the loop empties arm.
        std::string name = arm.name;
        entry.names.push_back(name);
        armatures_[name] = std::make_shared<const ArmatureData>(std::move(arm));
    }
    return true;
}

// Only the registrations go: the sprite sheets loaded with the file stay in the frame cache, and
// existing armatures keep their shared data.
void ArmatureDataManager::removeArmatureFileInfo(const std::string& path) {
    auto it = files_.find(path);
    if (it == files_.end()) return;
    for (const std::string& name : it->second.names) armatures_.erase(name);
    files_.erase(it);
}

std::shared_ptr<const ArmatureData> ArmatureDataManager::getArmatureData(const std::string& name) const {
    auto it = armatures_.find(name);
    return it == armatures_.end() ? nullptr : it->second;
}

void ArmatureDataManager::loadSheet(const std::string& plist) {
    SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist);
}

}  // namespace eng
