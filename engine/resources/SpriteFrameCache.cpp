/*
 * Keeps sprite frames by name and fills that table from sprite-sheet property lists. A sheet is
 * read into a dictionary, its picture is loaded through the texture cache, and frameOf turns each
 * entry into a frame clipped to that picture. The names a sheet added are remembered under its
 * plist name, which both marks it as loaded and lets its frames be removed together. A shared
 * change count tells callers when a frame they kept may be out of date.
 */
#include "engine/resources/SpriteFrameCache.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/PlistReader.h"
#include "engine/resources/TextureCache.h"

namespace eng {

namespace {
SpriteFrameCache* instance = nullptr;

// Up to `count` numbers in the order they appear, ignoring braces and commas.
int readNumbers(const std::string& text, float* out, int count) {
    // Fills out in reading order: "{{2,3},{40,50}}" gives 2, 3, 40, 50. Slots without a number are
    // set to 0, so callers may pass an uninitialised array.
    int n = 0;
    const char* p = text.c_str();
    while (*p && n < count) {
        if ((*p >= '0' && *p <= '9') || *p == '-' || *p == '+' || *p == '.') {
            char* end = nullptr;
            double v = std::strtod(p, &end);
            // A lone sign or dot is no number, and strtod does not move past it; stepping over it
            // by hand keeps the loop from running forever.
            if (end == p) {
                ++p;
                continue;
            }
            out[n++] = std::isfinite(v) ? static_cast<float>(v) : 0.0f;
            p = end;
        } else {
            ++p;
        }
    }
    for (int i = n; i < count; ++i) out[i] = 0;
    return n;
}

// Keeps the trailing slash, so a file name can be appended directly; a path without a slash gives
// an empty folder.
std::string folderOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string{} : path.substr(0, slash + 1);
}

const Value& lookup(const ValueMap& map, const char* key) {
    // Static because it is returned by reference: a missing key yields a null Value that outlives
    // the call.
    static const Value none;
    auto it = map.find(key);
    return it == map.end() ? none : it->second;
}
}  // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    if (!instance) instance = new SpriteFrameCache();
    return *instance;
}

void SpriteFrameCache::destroyInstance() {
    // The count is static and survives the instance, so frames looked up in the old cache are seen
    // as outdated once a new one exists.
    ++changes;
    delete instance;
    instance = nullptr;
}

Vec2 SpriteFrameCache::parseVec2(const std::string& text) {
    float v[2];
    readNumbers(text, v, 2);
    return {v[0], v[1]};
}

Size SpriteFrameCache::parseSize(const std::string& text) {
    float v[2];
    readNumbers(text, v, 2);
    return {v[0], v[1]};
}

Rect SpriteFrameCache::parseRect(const std::string& text) {
    float v[4];
    readNumbers(text, v, 4);
    return {v[0], v[1], v[2], v[3]};
}

std::string SpriteFrameCache::pictureOf(const std::string& plist, const ValueMap& dict) {
    std::string textureName = lookup(lookup(dict, "metadata").asValueMap(), "textureFileName").asString();
    // For "res/ui.plist", a texture name "a.png" gives "res/a.png" and one starting with a slash
    // is used unchanged; with no texture name the result is "res/ui.png".
    if (!textureName.empty()) return textureName.front() == '/' ? textureName : folderOf(plist) + textureName;
    size_t dot = plist.find_last_of('.');
    return (dot == std::string::npos ? plist : plist.substr(0, dot)) + ".png";
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    if (isSpriteFramesWithFileLoaded(plist)) return;
    ValueMap dict = PlistReader::readDictionary(plist);
    // Checked before the picture is loaded, so a file that is no sheet costs no texture. The early
    // returns here leave the plist unmarked, and a later call tries again.
    if (lookup(dict, "frames").getType() != Value::Type::MAP) return;
    std::string texturePath = pictureOf(plist, dict);
    Texture2D* texture = TextureCache::getInstance().addImage(texturePath);
    if (!texture) {
        logOnce("SpriteFrameCache: \"" + plist + "\" adds no frames: its picture \"" + texturePath + "\" is unusable");
        return;
    }
    addSpriteFramesWithDictionary(dict, texture, plist);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    Texture2D* texture = TextureCache::getInstance().addImage(textureFile);
    if (texture) addSpriteFramesWithFile(plist, texture);
}

void SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture || isSpriteFramesWithFileLoaded(plist)) return;
    addSpriteFramesWithDictionary(PlistReader::readDictionary(plist), texture, plist);
}

SpriteFrame* SpriteFrameCache::frameOf(const Value& entry, Texture2D* texture) {
    if (!texture || entry.getType() != Value::Type::MAP) return nullptr;
    const ValueMap& f = entry.asValueMap();
    Rect rect = parseRect(lookup(f, "frame").asString());
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // negative sizes.
    if (!(rect.size.width >= 0 && rect.size.height >= 0)) return nullptr;
    bool rotated = lookup(f, "rotated").asBool();
    const Value& source = lookup(f, "sourceSize");
    // Without a source size the frame counts as untrimmed and takes its rectangle's size as it
    // stood before clipping.
    Size original = source.isNull() ? rect.size : parseSize(source.asString());
    // A frame is clipped to its picture (a rotated one lies on its side there), and its untrimmed size and
    // offset are bounded, so no file can make a frame that costs more to draw than its picture.
    Size picture = texture->getContentSize();
    auto within = [](float value, float low, float high) { return std::fmin(std::fmax(value, low), high); };
    float x = within(rect.origin.x, 0, picture.width), y = within(rect.origin.y, 0, picture.height);
    // wide and high are measured in the picture, so a rotated frame swaps its sides here and swaps
    // them back below. In a 100 × 100 picture, a rotated frame at x 80, y 0 with upright size 30 ×
    // 50 would cover 50 × 30; wide is cut to 20, high stays 30, and the upright result is 30 × 20.
    float wide = std::fmin(rotated ? rect.size.height : rect.size.width, picture.width - x);
    float high = std::fmin(rotated ? rect.size.width : rect.size.height, picture.height - y);
    rect = rotated ? Rect{x, y, high, wide} : Rect{x, y, wide, high};
    original = Size(within(original.width, 0, kMaxFrameSide), within(original.height, 0, kMaxFrameSide));
    Vec2 offset = parseVec2(lookup(f, "offset").asString());
    offset = {within(offset.x, -kMaxFrameSide, kMaxFrameSide), within(offset.y, -kMaxFrameSide, kMaxFrameSide)};
    return SpriteFrame::createWithTexture(texture, rect, rotated, offset, original);
}

SpriteFrame* SpriteFrameCache::readSheetFrame(const std::string& plist, const std::string& name, Texture2D* texture) {
    // The entry is read once per sheet file (found by a lookup, not a read) and name: every bullet sheet
    // made later, a preview's in a fight too, takes it from here.
    static std::map<std::pair<std::string, std::string>, Value> entries;
    // A sheet in the mounted archive has no path on disk, so the name asked for serves as its key
    // instead.
    const std::string path = FileUtils::getInstance().fullPathForFilename(plist);
    // Inserts a null Value when the key is new. If the sheet turns out not to have the frame, that
    // null stays, so a miss is not read again either; frameOf turns it into a null frame.
    auto [kept, added] = entries.try_emplace({path.empty() ? plist : path, name});
    if (added) {
        const ValueMap sheet = PlistReader::readDictionary(plist);
        const Value& frames = lookup(sheet, "frames");
        if (frames.getType() == Value::Type::MAP) {
            auto it = frames.asValueMap().find(name);
            if (it != frames.asValueMap().end()) kept->second = it->second;
        }
    }
    // Only the entry is shared: each call makes a new frame, which lets the same entry be used
    // with different textures.
    return frameOf(kept->second, texture);
}

void SpriteFrameCache::addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture,
                                                     const std::string& plist) {
    const Value& frames = lookup(dictionary, "frames");
    if (!texture || frames.getType() != Value::Type::MAP) return;
    std::vector<std::string> names;
    for (const auto& [name, value] : frames.asValueMap()) {
        SpriteFrame* frame = frameOf(value, texture);
        if (!frame) continue;
        // A name already in the table is replaced, so the sheet added last decides which frame it
        // finds.
        frames_[name] = frame;
        names.push_back(name);
    }
    if (!names.empty()) ++changes;
    // Recorded even when no entry gave a usable frame, so the sheet counts as loaded and is not
    // read again by name.
    if (!plist.empty()) framesOfFile_[plist] = std::move(names);
}

bool SpriteFrameCache::isSpriteFramesWithFileLoaded(const std::string& plist) const {
    return framesOfFile_.count(plist) != 0;
}

void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame) return;
    frames_[name] = frame;
    ++changes;
}

SpriteFrame* SpriteFrameCache::findSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : it->second.get();
}

SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    SpriteFrame* frame = findSpriteFrame(name);
    if (!frame) logOnce("SpriteFrameCache: no frame named \"" + name + "\"");
    return frame;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    if (frames_.erase(name)) ++changes;
}

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = framesOfFile_.find(plist);
    if (it == framesOfFile_.end()) return;
    for (const auto& name : it->second) frames_.erase(name);
    framesOfFile_.erase(it);
    ++changes;
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
    framesOfFile_.clear();
    ++changes;
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = frames_.begin(); it != frames_.end();) {
        // A count of 1 is the table's own reference, so nobody else holds the frame.
        if (it->second->getReferenceCount() == 1) {
            // erase returns the next entry, which is why only the other branch advances the
            // iterator.
            it = frames_.erase(it);
            ++changes;
        } else {
            ++it;
        }
    }
}

}  // namespace eng
