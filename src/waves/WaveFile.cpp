/*
 * Turns the JSON text of a wave into path groups and events, and keeps the parsed document so that
 * plane records can be decoded when asked for. load goes through parse, which clears the old state
 * and then fills paths_ and events_; startPlanes and planeRecords read document_ itself, so a
 * successful load must come first. Malformed entries are skipped or read as defaults instead of
 * failing the whole file. Member names are matched literally, "palneInfo" and "startPalne"
 * included, so a spelling changed only here makes that data read as absent.
 */
#include "src/waves/WaveFile.h"

#include <type_traits>

#include "engine/base/JsonDocument.h"
#include "engine/base/JsonFields.h"
#include "engine/base/Log.h"
#include "engine/resources/FileUtils.h"

namespace skyjoust {

namespace {

using eng::json::at;
using eng::json::member;

// Integer members are taken only as JSON integers: a fractional or other value reads as the default.
using eng::json::exactInt;

eng::Vec2 point(const rapidjson::Value& pair) {
    return {eng::json::toFloat(at(pair, 0)), eng::json::toFloat(at(pair, 1))};
}

// Keeps the order and any duplicates, and drops entries that are not arrays. With float as Second,
// [[3, 1.5], 7, [4, 2]] gives (3, 1.5) and (4, 2); with int, the first pair would be (3, 0).
template <typename Second>
std::vector<std::pair<int, Second>> readPairs(const rapidjson::Value& list) {
    std::vector<std::pair<int, Second>> pairs;
    if (!list.IsArray()) return pairs;
    for (const auto& pair : list.GetArray()) {
        if (!pair.IsArray()) continue;
        const auto& second = at(pair, 1);
        if constexpr (std::is_same_v<Second, int>) {
            pairs.emplace_back(exactInt(at(pair, 0), 0), exactInt(second, 0));
        } else {
            pairs.emplace_back(exactInt(at(pair, 0), 0), eng::json::toFloat(second));
        }
    }
    return pairs;
}

}  // namespace

std::string WaveFile::fileName(const std::string& name) { return "res/table/wave/" + name + ".json"; }

void WaveFile::clear() {
    // The document's values live in the allocator's memory, so the tree is let go before Clear
    // releases that memory. Without Clear, the pool would grow each time the same object parses
    // another text.
    document_.SetNull();
    document_.GetAllocator().Clear();
    paths_.clear();
    events_.clear();
    name_.clear();
    lastTension_ = 0;
    lastEaseArg_ = 0;
}

bool WaveFile::load(const std::string& name) {
    return load(name, eng::FileUtils::getInstance().getStringFromFile(fileName(name)));
}

bool WaveFile::load(const std::string& name, const std::string& text) {
    const bool read = parse(text);
    // Set after parse, because parse starts with clear and would wipe the name. A failed load
    // keeps the name as well.
    name_ = name;
    if (!read) eng::log("wave: %s has no wave to read", fileName(name).c_str());
    return read;
}

bool WaveFile::parse(const std::string& text) {
    clear();
    // Valid JSON whose root is not an object also counts as a failure. The document goes back to
    // null so that later readers find no leftovers.
    if (!eng::json::parse(document_, text) || !document_.IsObject()) {
        document_.SetNull();
        return false;
    }
    createPathsInfo(member(document_, "paths"));
    createEventsInfo(member(document_, "events"));
    return true;
}

void WaveFile::createPathsInfo(const rapidjson::Value& value) {
    if (!value.IsArray() || value.Empty()) return;
    for (const auto& group : value.GetArray()) {
        // A group that is not an array takes no index, while an empty array keeps its place: in
        // [[a], 5, [b]] the group holding b becomes index 1.
        if (!group.IsArray()) continue;
        PathGroup segments;
        for (const auto& object : group.GetArray()) {
            if (!object.IsObject()) continue;
            PathInfo info;
            const auto& points = member(object, "pathPoint");
            if (points.IsArray()) {
                for (const auto& pair : points.GetArray()) info.points.push_back(point(pair));
            }
            info.pathTime = eng::json::toFloat(member(object, "pathTime"));
            const auto& tension = member(object, "tension");
            // A segment without a numeric tension inherits the last one read, even from an earlier
            // group: 0.5, absent, 1 reads as 0.5, 0.5, 1. After clear the inherited value is 0.
            if (tension.IsNumber()) lastTension_ = eng::json::toFloat(tension);
            info.tension = lastTension_;
            info.pathType = exactInt(member(object, "pathType"), 0);
            info.loop = exactInt(member(object, "loop"), 0);
            const auto& easeType = member(object, "easeType");
            // easeArg is read only beside an integer easeType, and it is inherited in the same
            // way. Type 4 with argument 2, then no type with argument 3, then type 5 without an
            // argument gives 2, 0 and 2: the middle 3 is ignored.
            if (easeType.IsInt()) {
                info.easeType = easeType.GetInt();
                const auto& easeArg = member(object, "easeArg");
                if (easeArg.IsNumber()) lastEaseArg_ = eng::json::toFloat(easeArg);
                info.easeArg = lastEaseArg_;
            }
            segments.push_back(std::move(info));
        }
        paths_.push_back(std::move(segments));
    }
}

void WaveFile::createEventsInfo(const rapidjson::Value& value) {
    if (!value.IsArray() || value.Empty()) return;
    for (const auto& object : value.GetArray()) {
        if (!object.IsObject()) continue;
        EventsInfo info;
        info.loop = exactInt(member(object, "loop"), 1);
        info.nextID = exactInt(member(object, "nextID"), -1);
        const auto& data = member(object, "eventData");
        if (data.IsArray()) {
            for (const auto& stepObject : data.GetArray()) {
                const auto& name = member(stepObject, "eventName");
                const auto& args = member(stepObject, "eventArgs");
                const auto& ints = at(args, 0);
                const auto& strings = at(args, 1);
                // Both lists must be present even when empty: [[], []] is accepted. A skipped step
                // takes its two delays with it, so the steps after it come earlier.
                if (!name.IsString() || !ints.IsArray() || !strings.IsArray()) {
                    eng::logOnce("wave: an event step without \"eventName\" or both \"eventArgs\" lists is skipped");
                    continue;
                }
                EventInfo step;
                step.eventName = eng::json::toString(name);
                step.eventTimeBefore = eng::json::toFloat(member(stepObject, "eventTimeBefore"));
                step.eventTimeAfter = eng::json::toFloat(member(stepObject, "eventTimeAfter"));
                step.loop = exactInt(member(stepObject, "loop"), 1);
                // A value that is not an integer becomes 0 instead of being dropped, so later
                // arguments keep their positions: [5, 1.5, 7] reads as 5, 0, 7.
                for (const auto& v : ints.GetArray()) step.intArgs.push_back(exactInt(v, 0));
                for (const auto& v : strings.GetArray()) step.strArgs.push_back(eng::json::toString(v));
                info.eventData.push_back(std::move(step));
            }
        }
        // A repeated eventID replaces the earlier event, and an event without an integer id is
        // stored under 0.
        events_[exactInt(member(object, "eventID"), 0)] = std::move(info);
    }
}

std::vector<int> WaveFile::startPlanes() const {
    std::vector<int> ids;
    const auto& list = member(member(document_, "wave"), "startPalne");
    if (!list.IsArray()) return ids;
    for (const auto& v : list.GetArray()) ids.push_back(exactInt(v, 0));
    return ids;
}

// Scans and decodes on each call, returning fresh copies in file order, with every record that
// shares the id. A record without an integer planeID answers to 0.
std::vector<PlaneRecord> WaveFile::planeRecords(int planeID) const {
    std::vector<PlaneRecord> records;
    const auto& planes = member(document_, "planes");
    if (!planes.IsArray()) return records;
    for (const auto& object : planes.GetArray()) {
        if (!object.IsObject() || exactInt(member(object, "planeID"), 0) != planeID) continue;
        records.push_back(readPlane(object));
    }
    return records;
}

PlaneRecord WaveFile::readPlane(const rapidjson::Value& object) {
    PlaneRecord plane;
    plane.planeID = exactInt(member(object, "planeID"), 0);
    plane.pathIndex = exactInt(member(object, "pathIndex"), 0);
    const auto& units = member(object, "palneInfo");
    if (units.IsArray()) {
        for (rapidjson::SizeType i = 0; i < units.Size(); ++i) {
            const auto& u = units[i];
            const auto& position = member(u, "palnePostion");
            if (!position.IsArray()) {
                eng::logOnce("wave: a unit without \"palnePostion\" is skipped");
                continue;
            }
            UnitRecord unit;
            // Uses the position in the file, not the count of units kept, so a skipped unit leaves
            // a gap: if the second of three is skipped, the others are still 0 and 2.
            unit.index = static_cast<int>(i);
            unit.dataIndex = exactInt(member(u, "dataIndex"), 0);
            const auto& scale = member(u, "palneScale");
            // Only a number written with a fraction or exponent is a scale: "2" leaves the unit at 1.
            if (scale.IsDouble()) {
                unit.hasScale = true;
                unit.scale = eng::json::toFloat(scale);
            }
            unit.position = point(position);
            const auto& drop = member(u, "dropID");
            const auto& gold = member(u, "gold");
            const auto& points = member(u, "point");
            // The single = is intended: it stores whether the member was an integer and tests that
            // at once. The flags tell an explicit 0 from an absent value, so "gold": 0 sets
            // hasGold.
            if ((unit.hasDropID = drop.IsInt())) unit.dropID = drop.GetInt();
            if ((unit.hasGold = gold.IsInt())) unit.gold = gold.GetInt();
            if ((unit.hasPoint = points.IsInt())) unit.point = points.GetInt();
            plane.units.push_back(unit);
        }
    }
    const auto& eventIndex = member(object, "eventIndex");
    if (eventIndex.IsArray()) {
        for (const auto& v : eventIndex.GetArray()) plane.eventIndex.push_back(exactInt(v, 0));
    }
    plane.optionalPath = readPairs<int>(member(object, "optionalPath"));
    // The map also sorts by threshold: [[50, 3], [20, 4], [50, 5]] becomes 20 to 4, then 50 to 5.
    for (const auto& [threshold, event] : readPairs<int>(member(object, "optionalEvent"))) {
        plane.optionalEvent[threshold] = event;
    }
    // Read as float because the second value may have a fraction, which the int form would turn
    // into 0.
    plane.nextAppear = readPairs<float>(member(object, "nextAppear"));
    plane.nextDead = readPairs<float>(member(object, "nextDead"));
    return plane;
}

}  // namespace skyjoust
