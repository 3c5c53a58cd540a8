#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Create.h"
#include "engine/base/JsonLayout.h"
#include "engine/base/Ref.h"
#include "src/barrage/LiveNumber.h"

namespace eng { class SpriteFrame; }

namespace skyjoust {

// One visual kind of bullet: the sprite frames it shows. A bullet shows frame number 1. Its library holds it;
// bullets name it by its number (LiveNumber).
class BulletShowInfo : public eng::Ref, public LiveNumber<BulletShowInfo> {
public:
    friend struct eng::Factory;
    static BulletShowInfo* create();
    bool init() { return true; }

    const std::string& getBulletName() const { return bulletName_; }
    void setBulletName(const std::string& name) { bulletName_ = name; }
    int32_t getBulletFrameCount() const { return bulletFrameCount_; }
    void setBulletFrameCount(int32_t count) { bulletFrameCount_ = count; }
    // printf-style, with one integer placeholder for the frame number.
    const std::string& getBulletFrameName() const { return bulletFrameName_; }
    void setBulletFrameName(const std::string& format) { bulletFrameName_ = format; }
    float getBulletFramesInterval() const { return bulletFramesInterval_; }
    void setBulletFramesInterval(float seconds) { bulletFramesInterval_ = seconds; }

    // The frame name for frame number n. Only the first integer conversion (%d, %i, %u, with flags and
    // width) takes n; "%%" is a percent sign; any other conversion stays as written, so a name from a file
    // can never read arguments that are not there.
    std::string frameName(int32_t n) const;
    // The frame a bullet starts with (frame number 1), null when the frame cache has none of that name.
    // Looked up once and kept while the frame cache and the name format stay as they were, so starting a
    // bullet formats no name and searches no map.
    eng::SpriteFrame* getFirstFrame() const;

    // One kind of a bullet-kind file: [name, frame count, frame name format, seconds per frame].
    static const eng::json::Layout<BulletShowInfo>& fileLayout();

private:
    BulletShowInfo() = default;
    std::string bulletName_;
    int32_t bulletFrameCount_ = 0;
    std::string bulletFrameName_;
    float bulletFramesInterval_ = 0;
    struct KeptFrame {
        std::string format;  // the name format it was looked up for
        uint64_t changes = UINT64_MAX;
        eng::SpriteFrame* frame = nullptr;  // the frame cache holds it while its count is unchanged
    };
    mutable KeptFrame first_;
};

}  // namespace skyjoust
