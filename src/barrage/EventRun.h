#pragma once

#include <cstddef>
#include <cstdint>

#include "src/barrage/BaseEventClass.h"

namespace skyjoust {

class BaseEventClassDelegate;
class EventGroup;

// The event groups one target runs: the groups are shared (retained, never changed); what is the
// target's own is a counter per group and a state per event and per repeat copy, kept in the group's
// order. All of it lives in one heap block (72 bytes for one group of one event), made when the first
// group comes; a target without events holds a null pointer.
class EventRun {
public:
    EventRun() = default;
    EventRun(const EventRun&) = delete;
    EventRun& operator=(const EventRun&) = delete;
    ~EventRun() { clear(); }

    // Runs the group from its authored state.
    void add(EventGroup* group);
    // Runs the groups of another target from where they are there: each state copied as a repeat copies
    // it (its present values become its recorded ones), the counters from zero.
    void addCopies(const EventRun& other);
    void clear();

    // Every group's initEvent, frameAction; resetGroups drops the repeat copies and resets every state.
    void initEvent(BaseEventClassDelegate& target);
    void frameAction(BaseEventClassDelegate& target);
    void resetGroups();
    // The first tick count from count on at which a frameAction may change anything: count when it may now,
    // BaseEventClass::kNeverActs when it never will again.
    int32_t firstActingCount(int32_t count) const;

    bool empty() const { return !block_; }
    size_t getGroupCount() const { return block_ ? block_->groupCount : 0; }
    EventGroup* getGroup(size_t group) const { return groups()[group].definition; }
    int32_t getCounter(size_t group) const { return groups()[group].counter; }
    void setCounter(size_t group, int32_t counter) { groups()[group].counter = counter; }
    size_t getStateCount(size_t group) const { return groups()[group].stateCount; }
    EventState& getState(size_t group, size_t index) { return states()[firstState(group) + index]; }
    const EventState& getState(size_t group, size_t index) const { return states()[firstState(group) + index]; }
    const BaseEventClass& getEvent(size_t group, size_t index) const;
    // After the group's last state.
    void insertState(size_t group, const EventState& state);
    void eraseState(size_t group, size_t index);
    // Heap bytes the run holds (its block).
    size_t getBlockBytes() const { return block_ ? bytesFor(block_->groupCount, block_->stateCapacity) : 0; }

private:
    struct Group {
        EventGroup* definition;
        int32_t counter;
        uint32_t stateCount;
    };
    // Followed by groupCount Groups, then stateCapacity EventStates (the groups' states, one after another).
    struct Block {
        uint32_t groupCount;
        uint32_t stateCapacity;
    };
    static constexpr size_t kGroupsAt = (sizeof(Block) + alignof(Group) - 1) / alignof(Group) * alignof(Group);
    static size_t bytesFor(size_t groups, size_t states) {
        return kGroupsAt + groups * sizeof(Group) + states * sizeof(EventState);
    }
    Group* groups() const {
        return reinterpret_cast<Group*>(reinterpret_cast<char*>(block_) + kGroupsAt);
    }
    EventState* states() const {
        return reinterpret_cast<EventState*>(reinterpret_cast<char*>(groups() + block_->groupCount));
    }
    size_t firstState(size_t group) const;
    size_t stateCount() const { return firstState(getGroupCount()); }
    // A new block with room for the given groups and states, the present content copied in.
    void regrow(size_t groups, size_t states);
    // Appends a group (retained) with no states; room for its states is made by the caller.
    size_t appendGroup(EventGroup* group, size_t stateRoom);

    Block* block_ = nullptr;
};

}  // namespace skyjoust
