#pragma once

#include <string>
#include <vector>

#include "engine/base/RefVector.h"
#include "engine/resources/SpriteFrame.h"

namespace eng {

// A frame animation: sprite frames, each shown for its delay units × the delay per unit, played `loops` times.
class Animation : public Ref {
public:
    static Animation* create();
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);

    void addSpriteFrame(SpriteFrame* frame, float delayUnits = 1);
    // A whole picture as a frame; a missing file adds nothing.
    void addSpriteFrameWithFile(const std::string& filename);
    void addSpriteFrameWithTexture(Texture2D* texture, const Rect& rect);

    const RefVector<SpriteFrame>& getFrames() const { return frames_; }
    size_t getFrameCount() const { return frames_.size(); }
    float getDelayUnits(size_t index) const { return index < delayUnits_.size() ? delayUnits_[index] : 0; }
    float getTotalDelayUnits() const { return totalDelayUnits_; }
    float getDelayPerUnit() const { return delayPerUnit_; }
    void setDelayPerUnit(float seconds) { delayPerUnit_ = seconds; }
    // One loop, in seconds.
    float getDuration() const { return totalDelayUnits_ * delayPerUnit_; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    // Whether the sprite goes back to the frame it showed before, when the animation stops.
    bool getRestoreOriginalFrame() const { return restoreOriginalFrame_; }
    void setRestoreOriginalFrame(bool restore) { restoreOriginalFrame_ = restore; }
    Animation* clone() const;

private:
    friend struct Factory;
    Animation() = default;
    bool init() { return true; }
    bool init(const std::vector<SpriteFrame*>& frames, float delayPerUnit, unsigned loops);

    RefVector<SpriteFrame> frames_;
    std::vector<float> delayUnits_;
    float totalDelayUnits_ = 0;
    float delayPerUnit_ = 0;
    unsigned loops_ = 1;
    bool restoreOriginalFrame_ = false;
};

}  // namespace eng
