#pragma once

#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "src/waves/EventsInfo.h"
#include "src/waves/PathInfo.h"
#include "src/waves/PlaneRecord.h"

namespace skyjoust {

// The parsed wave file "res/table/wave/<name>.json": its path groups and events, read once, and the
// document kept whole because plane records are looked up in it every time a plane is spawned.
// A missing or malformed file reads as an empty wave.
class WaveFile {
public:
    static std::string fileName(const std::string& name);

    // Loads and reads a wave by name. Returns false (and leaves the wave empty) when the file is missing,
    // unparsable or its root is not an object.
    bool load(const std::string& name);
    // The same with the file's text already read.
    bool load(const std::string& name, const std::string& text);
    // The same from text already in memory.
    bool parse(const std::string& text);
    void clear();

    // Appends one group per array element of `value`; other elements are skipped and take no number.
    void createPathsInfo(const rapidjson::Value& value);
    // Fills the event map; a later record with the same "eventID" replaces an earlier one.
    void createEventsInfo(const rapidjson::Value& value);

    // "wave"."startPalne": the plane ids spawned when the wave starts, in order.
    std::vector<int> startPlanes() const;
    // Every "planes" record whose "planeID" is planeID, in file order.
    std::vector<PlaneRecord> planeRecords(int planeID) const;
    static PlaneRecord readPlane(const rapidjson::Value& object);

    const std::vector<PathGroup>& getPaths() const { return paths_; }
    const EventMap& getEvents() const { return events_; }
    const rapidjson::Document& getDocument() const { return document_; }
    // The name it was loaded by (empty for a wave read from text).
    const std::string& getName() const { return name_; }

private:
    std::string name_;
    rapidjson::Document document_;
    std::vector<PathGroup> paths_;
    EventMap events_;
    // A segment that omits these keeps the value of the previous segment of the same file.
    float lastTension_ = 0;
    float lastEaseArg_ = 0;
};

}  // namespace skyjoust
