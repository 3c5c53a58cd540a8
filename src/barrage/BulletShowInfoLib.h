#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include <rapidjson/document.h>

#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/RefVector.h"
#include "engine/scene/Node.h"
#include "src/barrage/BulletShowInfo.h"
#include "src/barrage/LiveNumber.h"

namespace skyjoust {

// The library of bullet kinds of one side, read from a kind description file. A kind's index is its
// position in the file; a name given twice resolves to the later kind, while both keep their index. Bullets
// name their library by its number (LiveNumber).
class BulletShowInfoLib : public eng::Node, public LiveNumber<BulletShowInfoLib> {
public:
    friend struct eng::Factory;
    // Always succeeds: a missing or broken description gives an empty library.
    static BulletShowInfoLib* creat(const std::string& text);
    static BulletShowInfoLib* createWithJsonData(const rapidjson::Value& value);
    bool init(const std::string& text);
    bool init(const rapidjson::Value& value);
    using eng::Node::init;

    // The "bulletsInfo" object: registers its "texture" sheet and reads its "bullets" kinds.
    void deserializeBulletShowInfoLib(const rapidjson::Value& value);

    // Null when the index is outside the library.
    BulletShowInfo* getBulletShowInfoByIndex(int32_t index) const;
    // Null when no kind has the name.
    BulletShowInfo* getBulletShowInfoByName(const std::string& name) const;
    size_t getBulletShowInfoCount() const { return list_.size(); }

private:
    BulletShowInfoLib() = default;
    std::unordered_map<std::string, eng::RefPtr<BulletShowInfo>> map_;
    eng::RefVector<BulletShowInfo> list_;
};

}  // namespace skyjoust
