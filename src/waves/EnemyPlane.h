#pragma once

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "engine/scene/Node.h"
#include "src/waves/EventsInfo.h"
#include "src/waves/PathInfo.h"

namespace skyjoust {

class EnemyPlaneDelegate;
class EnemySprite;
class WaveDelegate;

// A formation of enemy units flying one path group of its wave and running the wave's scripted events.
class EnemyPlane : public eng::Node {
public:
    static constexpr int bossEventId = 10001;
    // passes over the steps, next step, extra plays of the current step
    struct EventState {
        int passes = 0, stepIndex = 0, stepRepeat = 0;
    };

    static EnemyPlane* create(int planeID);
    using Node::init;
    bool init(int planeID);
    void onEnter() override;

    void createPathAnimation(const std::vector<PathGroup>& paths);
    void createEventAnimation(const EventMap& events, int eventID, bool remove);
    void checkOptionalEvent(int unitIndex, const EventMap& events);
    void update(float dt) override;
    void cleanUp();
    void onPause();
    void onResume();
    void onDel(EnemySprite* unit);

    int getPlaneID() const { return planeID_; }
    int getPathIndex() const { return pathIndex_; }
    void setPathIndex(int index) { pathIndex_ = index; }
    int getSegmentIndex() const { return segmentIndex_; }
    void setSegmentIndex(int index) { segmentIndex_ = index; }
    int getSegmentRepeat() const { return segmentRepeat_; }
    void setSegmentRepeat(int repeat) { segmentRepeat_ = repeat; }
    EnemyPlaneDelegate* getOwner() const { return owner_; }
    void setOwner(EnemyPlaneDelegate* runner) { owner_ = runner; }
    WaveDelegate* getWaveDelegate() const { return waveDelegate_; }
    void setWaveDelegate(WaveDelegate* delegate) { waveDelegate_ = delegate; }

    // Units by their "palneInfo" index; the plane retains them while they are in the map.
    const std::map<int, EnemySprite*>& getUnitMap() const { return unitMap_; }
    EnemySprite* getUnit(int index) const;
    void addUnit(int index, EnemySprite* unit);
    std::map<int, int>& getHpThresholds() { return hpThresholds_; }
    std::map<int, int>& getOptionalPaths() { return optionalPaths_; }
    std::vector<std::pair<int, float>>& getNextAppear() { return nextAppear_; }
    std::vector<std::pair<int, float>>& getNextDead() { return nextDead_; }
    std::map<int, EventState>& getEventStates() { return eventStates_; }
    bool getAllUnitsGone() const { return allUnitsGone_; }
    bool getPlaneFinished() const { return planeFinished_; }

protected:
    EnemyPlane() = default;
    friend struct eng::Factory;
    ~EnemyPlane() override;

private:
    void releaseUnits();


    int planeID_ = 0;
    int pathIndex_ = 0;
    int segmentIndex_ = 0;
    int segmentRepeat_ = 0;
    EnemyPlaneDelegate* owner_ = nullptr;
    WaveDelegate* waveDelegate_ = nullptr;
    std::map<int, EnemySprite*> unitMap_;
    std::map<int, int> hpThresholds_;
    std::map<int, int> optionalPaths_;
    std::vector<std::pair<int, float>> nextAppear_;
    std::vector<std::pair<int, float>> nextDead_;
    std::map<int, EventState> eventStates_;
    bool allUnitsGone_ = false;
    bool planeFinished_ = false;
    // The event map the running chains continue with: a copy, so a chain never outlives what it reads.
    std::shared_ptr<const EventMap> eventsInUse_;
    static constexpr int kMaxImmediateHandovers = 16;
    int handoverDepth_ = 0;
};

}  // namespace skyjoust
