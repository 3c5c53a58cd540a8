#pragma once

#include <cstdint>
#include <deque>
#include <vector>

namespace skyjoust {

// Numbers the live objects of one kind T (which derives from LiveNumber<T>) from 1, so that tens of
// thousands of bullets can each name theirs in two bytes where a pointer takes eight. An object takes a
// number when made and gives it back when it goes. So that something naming an object that has gone
// finds nothing rather than a newer object, numbers are new until 65,535 have been given, and then the
// one free longest comes again. 0 names nothing, as does the number of an object made while 65,535
// others of its kind live.
template <typename T>
class LiveNumber {
public:
    using Number = uint16_t;

    Number getLiveNumber() const { return number_; }
    // Null for 0, and once the object of the number has gone.
    static T* findLive(Number number) {
        const std::vector<LiveNumber*>& live = table().live;
        return number < live.size() && live[number] ? static_cast<T*>(live[number]) : nullptr;
    }

protected:
    LiveNumber() : number_(enter(this)) {}
    // A copy is an object of its own, with a number of its own.
    LiveNumber(const LiveNumber&) : LiveNumber() {}
    LiveNumber& operator=(const LiveNumber&) { return *this; }
    ~LiveNumber() { leave(number_); }

private:
    struct Table {
        std::vector<LiveNumber*> live{nullptr};  // by number; 0 stays empty
        std::deque<Number> free;  // the longest free first
    };
    // Kept for the whole run: objects of the kind may outlive any other static.
    static Table& table() {
        static auto* numbers = new Table;
        return *numbers;
    }
    static Number enter(LiveNumber* object) {
        Table& t = table();
        if (t.live.size() <= UINT16_MAX) {
            t.live.push_back(object);
            return static_cast<Number>(t.live.size() - 1);
        }
        if (t.free.empty()) return 0;
        const Number number = t.free.front();
        t.free.pop_front();
        t.live[number] = object;
        return number;
    }
    static void leave(Number number) {
        if (number == 0) return;
        Table& t = table();
        t.live[number] = nullptr;
        t.free.push_back(number);
    }

    Number number_;
};

}  // namespace skyjoust
