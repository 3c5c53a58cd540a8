#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/base/Value.h"
#include "engine/resources/SpriteFrame.h"

namespace eng {

// Sprite frames by name, read from sprite-sheet property lists (the format is described in README).
class SpriteFrameCache {
public:
    // The largest untrimmed frame side (and offset) a sheet may give, in pixels.
    static constexpr float kMaxFrameSide = 8192;

    static SpriteFrameCache& getInstance();
    static void destroyInstance();

    // Reads the sheet's frames; the picture is "metadata"."textureFileName" beside the plist, or the plist's
    // name with ".png". A file that is no sprite sheet, or whose picture is missing, adds nothing.
    void addSpriteFramesWithFile(const std::string& plist);
    void addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    void addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    // The picture of a sheet: "metadata"."textureFileName" beside the plist, or the plist's name with ".png".
    static std::string pictureOf(const std::string& plist, const ValueMap& dictionary);
    // The same from an already read dictionary.
    void addSpriteFramesWithDictionary(const ValueMap& dictionary, Texture2D* texture, const std::string& plist = {});
    bool isSpriteFramesWithFileLoaded(const std::string& plist) const;

    void addSpriteFrame(SpriteFrame* frame, const std::string& name);
    // Null when no frame has that name (logged once per name).
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    // Like getSpriteFrameByName, without the log line: for callers probing several names.
    SpriteFrame* findSpriteFrame(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFramesFromFile(const std::string& plist);
    void removeSpriteFrames();
    // Drops the frames nobody but the cache holds.
    void removeUnusedSpriteFrames();
    size_t getSpriteFrameCount() const { return frames_.size(); }
    // Counts up whenever a name may find another frame (or none) than before, across instances too: a
    // frame looked up once may be kept while the count is unchanged.
    static uint64_t getChangeCount() { return changes; }

    // "{x,y}", "{w,h}" and "{{x,y},{w,h}}" as written in sprite sheets; missing numbers read as 0.
    static Vec2 parseVec2(const std::string& text);
    static Size parseSize(const std::string& text);
    static Rect parseRect(const std::string& text);
    // One frame of a sheet on the given texture, without registering it: for a name that several sheets
    // define, where the cache by name holds only one of them. Null when the sheet has no such frame. The
    // entry is kept by sheet file and name: a sheet changed on disk while the program runs is not read again.
    static SpriteFrame* readSheetFrame(const std::string& plist, const std::string& name, Texture2D* texture);

private:
    SpriteFrameCache() = default;
    // A frame from its sheet entry (a dictionary with "frame", "offset", "rotated", "sourceSize").
    static SpriteFrame* frameOf(const Value& entry, Texture2D* texture);

    static inline uint64_t changes = 0;
    std::map<std::string, RefPtr<SpriteFrame>> frames_;
    std::map<std::string, std::vector<std::string>> framesOfFile_;
};

}  // namespace eng
