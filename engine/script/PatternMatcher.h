#pragma once

#include <cstddef>
#include <cstdint>

namespace eng {

// Lua 5.1 string patterns over one subject, with a step budget: every pattern item tried, every
// character a repetition or a balance scans and every byte a back-reference compares is a step, and a
// match that takes more steps than the budget stops with OUT_OF_STEPS instead of backtracking for
// minutes. The budget is spent across all the matches made with one matcher (one gsub over a subject).
//
// The pattern is a C string, as the library reads it: it ends at its first zero byte (%z matches one). A
// leading '^' is for the caller to handle (find, match and gsub anchor on it; gmatch reads it literally).
// Malformed patterns fail with the library's own messages, found as lazily as the library finds them:
// only the part of a pattern that a match reaches is checked.
//
// Nothing here owns memory or needs destroying, so a matcher may sit in a C function that a script error
// leaves by a long jump.
class PatternMatcher {
public:
    static constexpr int kMaxCaptures = 32;
    // Nesting of repetitions and captures the matcher follows before it gives up on the pattern as too
    // complex (the C stack would be at risk long before any reasonable pattern gets there).
    static constexpr int kMaxDepth = 5000;
    // Capture lengths that are not lengths.
    static constexpr ptrdiff_t kUnfinished = -1;
    static constexpr ptrdiff_t kPosition = -2;

    enum class Outcome { MATCHED, NO_MATCH, ERROR, OUT_OF_STEPS };

    struct Capture {
        size_t start = 0;      // offset in the subject
        ptrdiff_t length = 0;  // bytes, or kPosition (a () capture of start + 1), or kUnfinished
    };

    PatternMatcher(const char* subject, size_t length, uint64_t stepLimit)
        : subject_(subject), end_(subject + length), stepLimit_(stepLimit) {}

    // Matches the pattern (a C string) starting exactly at the subject offset start; on MATCHED,
    // matchEnd() is the offset just past the match and the captures are set.
    Outcome matchAt(const char* pattern, size_t start);
    size_t matchEnd() const { return matchEnd_; }
    int captureCount() const { return level_; }
    Capture capture(int i) const { return {size_t(captures_[i].init - subject_), captures_[i].length}; }
    // Why the last match ended in ERROR.
    const char* error() const { return error_; }
    uint64_t stepsTaken() const { return steps_; }

private:
    struct Failure {
        const char* message;  // null when out of steps
    };
    struct Slot {
        const char* init;
        ptrdiff_t length;
    };

    const char* match(const char* s, const char* p);
    const char* maxExpand(const char* s, const char* p, const char* ep);
    const char* minExpand(const char* s, const char* p, const char* ep);
    const char* startCapture(const char* s, const char* p, ptrdiff_t what);
    const char* endCapture(const char* s, const char* p);
    const char* matchCapture(const char* s, int digit);
    const char* matchBalance(const char* s, const char* p);
    const char* classEnd(const char* p);
    // The subject byte at s, reading the byte past the end as zero as the library does.
    int at(const char* s) const { return s < end_ ? static_cast<unsigned char>(*s) : 0; }
    void step(uint64_t n = 1) {
        steps_ += n;
        if (steps_ > stepLimit_) throw Failure{nullptr};
    }

    const char* subject_;
    const char* end_;
    uint64_t stepLimit_;
    uint64_t steps_ = 0;
    int depth_ = 0;
    int level_ = 0;
    size_t matchEnd_ = 0;
    const char* error_ = nullptr;
    Slot captures_[kMaxCaptures] = {};
};

}  // namespace eng
