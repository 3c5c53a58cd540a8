/*
 * Keeps the progress of a target's event groups in a single block: a header, the group table, then
 * the states packed in group order. Adding a group or running out of state room moves everything
 * to a new block, so pointers and references into the run do not survive those calls. The run
 * holds one reference on each group, taken in appendGroup() and given back in clear().
 */
#include "src/barrage/EventRun.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

#include "engine/base/BlockPool.h"
#include "src/barrage/EventGroup.h"

namespace skyjoust {

namespace {
// A run's block comes from the pool of its size class (8 bytes apart, the blocks' alignment, up to 512
// bytes): bullets with events start and end by the thousand, each with a block of its own, and a block
// takes no more than its size (one group of one event: 72 bytes). Larger blocks come from the heap.
constexpr size_t kClassBytes = 8;
constexpr size_t kPooledClasses = 64;

eng::BlockPool* poolFor(size_t bytes) {
    // Kept for the whole run (bullets may outlive any other static); a pool holds no memory while none of
    // its blocks is in use.
    static eng::BlockPool* pools[kPooledClasses] = {};
    // Rounds up to whole classes: 72 bytes give class 9 with blocks of 72, 73 bytes give class 10
    // with blocks of 80.
    const size_t sizeClass = (bytes + kClassBytes - 1) / kClassBytes;
    if (sizeClass == 0 || sizeClass > kPooledClasses) return nullptr;
    eng::BlockPool*& pool = pools[sizeClass - 1];
    if (!pool) pool = new eng::BlockPool(sizeClass * kClassBytes, 128, kClassBytes);
    return pool;
}

void* allocateBlock(size_t bytes) {
    eng::BlockPool* pool = poolFor(bytes);
    return pool ? pool->allocate() : ::operator new(bytes);
}

// bytes must equal the size the block was allocated with, since it alone decides which pool, or
// the heap, gets the block back.
void releaseBlock(void* block, size_t bytes) {
    if (eng::BlockPool* pool = poolFor(bytes)) pool->deallocate(block);
    else ::operator delete(block);
}
}  // namespace

void EventRun::add(EventGroup* group) {
    if (!group) return;
    const size_t count = group->getEvents().size();
    // Makes room for the states up front, so the inserts below do not move the block again.
    const size_t g = appendGroup(group, count);
    for (size_t i = 0; i < count; ++i)
        insertState(g, group->getEvents().at(i)->makeState(static_cast<uint16_t>(i)));
}

// other must be a different run: its group count is read again on each pass and would grow with
// every append.
void EventRun::addCopies(const EventRun& other) {
    for (size_t from = 0; from < other.getGroupCount(); ++from) {
        const size_t count = other.getStateCount(from);
        const size_t g = appendGroup(other.getGroup(from), count);
        for (size_t i = 0; i < count; ++i) insertState(g, other.getEvent(from, i).copyState(other.getState(from, i)));
    }
}

void EventRun::clear() {
    if (!block_) return;
    Block* block = block_;
    const size_t count = block->groupCount;
    Group* list = groups();
    const size_t bytes = bytesFor(count, block->stateCapacity);
    // The run counts as empty before any group is released; the old table stays readable through
    // list until the block goes back.
    block_ = nullptr;
    for (size_t g = 0; g < count; ++g) list[g].definition->release();
    releaseBlock(block, bytes);
}

void EventRun::initEvent(BaseEventClassDelegate& target) {
    for (size_t g = 0; g < getGroupCount(); ++g) getGroup(g)->initEvent(*this, g, target);
}

void EventRun::frameAction(BaseEventClassDelegate& target) {
    for (size_t g = 0; g < getGroupCount(); ++g) getGroup(g)->frameAction(*this, g, target);
}

int32_t EventRun::firstActingCount(int32_t count) const {
    int32_t first = BaseEventClass::kNeverActs;
    for (size_t g = 0; g < getGroupCount() && first > count; ++g)
        first = std::min(first, getGroup(g)->firstActingCount(*this, g, count));
    return first;
}

// Repeat copies go first, then the remaining states are reset. Start values are not read from the
// target here; initEvent() does that.
void EventRun::resetGroups() {
    for (size_t g = 0; g < getGroupCount(); ++g) {
        getGroup(g)->resetGroup(*this, g);
        for (size_t i = 0; i < getStateCount(g); ++i) getEvent(g, i).resetData(getState(g, i));
    }
}

const BaseEventClass& EventRun::getEvent(size_t group, size_t index) const {
    return *getGroup(group)->getEvents().at(getState(group, index).event);
}

// With 2, 3 and 1 states in three groups, the third begins at 5.
size_t EventRun::firstState(size_t group) const {
    size_t first = 0;
    const Group* list = groups();
    for (size_t g = 0; g < group; ++g) first += list[g].stateCount;
    return first;
}

// Needs a group appended earlier. The state goes last in its group, and those of later groups move
// up by one. It must not refer into this run, because growing or shifting would change it before
// it is copied.
void EventRun::insertState(size_t group, const EventState& state) {
    const size_t count = stateCount();
    if (count == block_->stateCapacity)
        regrow(block_->groupCount, std::max<size_t>(4, 2 * static_cast<size_t>(block_->stateCapacity)));
    // Fetched only now, as regrow() may have replaced the block.
    EventState* list = states();
    const size_t at = firstState(group) + groups()[group].stateCount;
    std::memmove(static_cast<void*>(list + at + 1), list + at, (count - at) * sizeof(EventState));
    list[at] = state;
    groups()[group].stateCount += 1;
}

// Closes the gap across later groups too; the capacity stays as it was.
void EventRun::eraseState(size_t group, size_t index) {
    if (index >= getStateCount(group)) return;
    EventState* list = states();
    const size_t at = firstState(group) + index;
    std::memmove(static_cast<void*>(list + at), list + at + 1, (stateCount() - at - 1) * sizeof(EventState));
    groups()[group].stateCount -= 1;
}

// stateCapacity must cover the current states, all of which are copied. Group references move with
// the table, so none is retained or released.
void EventRun::regrow(size_t groupCount, size_t stateCapacity) {
    const size_t oldGroups = block_ ? block_->groupCount : 0;
    const size_t oldStates = block_ ? stateCount() : 0;
    char* memory = static_cast<char*>(allocateBlock(bytesFor(groupCount, stateCapacity)));
    auto* block = new (memory) Block{static_cast<uint32_t>(groupCount), static_cast<uint32_t>(stateCapacity)};
    auto* newGroups = reinterpret_cast<Group*>(memory + kGroupsAt);
    auto* newStates = reinterpret_cast<EventState*>(newGroups + groupCount);
    if (block_) {
        std::uninitialized_copy_n(groups(), std::min(oldGroups, groupCount), newGroups);
        std::uninitialized_copy_n(states(), oldStates, newStates);
        releaseBlock(block_, bytesFor(oldGroups, block_->stateCapacity));
    }
    block_ = block;
}

size_t EventRun::appendGroup(EventGroup* group, size_t stateRoom) {
    const size_t g = getGroupCount();
    const size_t states = block_ ? stateCount() : 0;
    const size_t capacity = block_ ? block_->stateCapacity : 0;
    regrow(g + 1, std::max(capacity, states + stateRoom));
    // regrow() leaves the new table slot unset, so it is filled before anything sums the state
    // counts.
    new (groups() + g) Group{group, 0, 0};
    group->retain();
    return g;
}

}  // namespace skyjoust
