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

    int getPlaneID() const { return planeID; }
    int getPathIndex() const { return pathIndex; }
    void setPathIndex(int index) { pathIndex = index; }
    int getSegmentIndex() const { return segmentIndex; }
    void setSegmentIndex(int index) { segmentIndex = index; }
    int getSegmentRepeat() const { return segmentRepeat; }
    void setSegmentRepeat(int repeat) { segmentRepeat = repeat; }
    EnemyPlaneDelegate* getOwner() const { return owner; }
    void setOwner(EnemyPlaneDelegate* runner) { owner = runner; }
    WaveDelegate* getWaveDelegate() const { return waveDelegate; }
    void setWaveDelegate(WaveDelegate* delegate) { waveDelegate = delegate; }

    // Units by their "palneInfo" index; the plane retains them while they are in the map.
    const std::map<int, EnemySprite*>& getUnitMap() const { return unitMap; }
    EnemySprite* getUnit(int index) const;
    void addUnit(int index, EnemySprite* unit);
    std::map<int, int>& getHpThresholds() { return hpThresholds; }
    std::map<int, int>& getOptionalPaths() { return optionalPaths; }
    std::vector<std::pair<int, float>>& getNextAppear() { return nextAppear; }
    std::vector<std::pair<int, float>>& getNextDead() { return nextDead; }
    std::map<int, EventState>& getEventStates() { return eventStates; }
    bool getAllUnitsGone() const { return allUnitsGone; }
    bool getPlaneFinished() const { return planeFinished; }

protected:
    EnemyPlane() = default;
    friend struct eng::Factory;
    ~EnemyPlane() override;

private:
    void releaseUnits();


    int planeID = 0;
    int pathIndex = 0;
    int segmentIndex = 0;
    int segmentRepeat = 0;
    EnemyPlaneDelegate* owner = nullptr;
    WaveDelegate* waveDelegate = nullptr;
    std::map<int, EnemySprite*> unitMap;
    std::map<int, int> hpThresholds;
    std::map<int, int> optionalPaths;
    std::vector<std::pair<int, float>> nextAppear;
    std::vector<std::pair<int, float>> nextDead;
    std::map<int, EventState> eventStates;
    bool allUnitsGone = false;
    bool planeFinished = false;
    // The event map the running chains continue with: a copy, so a chain never outlives what it reads.
    std::shared_ptr<const EventMap> eventsInUse;
    static constexpr int MAX_IMMEDIATE_HANDOVERS = 16;
    int handoverDepth = 0;
};

}  // namespace skyjoust
