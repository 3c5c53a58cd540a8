/*
 * Matches a pattern at one subject offset by recursive backtracking. matchAt clears the captures
 * and calls match, which walks the pattern item by item and hands repetitions and captures to
 * helpers that call match again for the rest of the pattern. A null result means this way failed
 * and the caller may try another, while a non-null one is the end of the whole match and passes
 * straight up. Errors and a spent budget leave as a Failure, which matchAt turns into an Outcome.
 * The step count carries over from one matchAt to the next.
 */
#include "engine/script/PatternMatcher.h"

#include <cctype>
#include <cstring>
#include <type_traits>

namespace eng {

static_assert(std::is_trivially_destructible_v<PatternMatcher>);

namespace {

constexpr char kEscape = '%';

// A class letter (%a, %d, ...): lower case matches the class, upper case its complement; any other
// character stands for itself.
bool matchClass(int c, int letter) {
    bool in;
    switch (std::tolower(letter)) {
        case 'a': in = std::isalpha(c); break;
        case 'c': in = std::iscntrl(c); break;
        case 'd': in = std::isdigit(c); break;
        case 'l': in = std::islower(c); break;
        case 'p': in = std::ispunct(c); break;
        case 's': in = std::isspace(c); break;
        case 'u': in = std::isupper(c); break;
        case 'w': in = std::isalnum(c); break;
        case 'x': in = std::isxdigit(c); break;
        case 'z': in = c == 0; break;
        default: return letter == c;
    }
    // %D with '7': the class test is true, but the upper-case letter inverts it, so there is no
    // match.
    return std::islower(letter) ? in : !in;
}

// A set from its '[' at p to its ']' at last.
bool matchSet(int c, const char* p, const char* last) {
    bool wanted = true;
    if (p[1] == '^') {
        wanted = false;
        ++p;
    }
    while (++p < last) {
        if (*p == kEscape) {
            ++p;
            if (matchClass(c, static_cast<unsigned char>(*p))) return wanted;
        } else if (p[1] == '-' && p + 2 < last) {
            // In [a-c], p lands on the 'c' and p[-2] is the 'a'. In [a-] the '-' is the last
            // character before the ']', so p + 2 equals last and both characters stand for
            // themselves.
            p += 2;
            if (static_cast<unsigned char>(p[-2]) <= c && c <= static_cast<unsigned char>(*p)) return wanted;
        } else if (static_cast<unsigned char>(*p) == c) {
            return wanted;
        }
    }
    return !wanted;
}

// One pattern item from p to ep (just past it) against the character c.
bool matchItem(int c, const char* p, const char* ep) {
    switch (*p) {
        case '.': return true;
        case kEscape: return matchClass(c, static_cast<unsigned char>(p[1]));
        case '[': return matchSet(c, p, ep - 1);
        default: return static_cast<unsigned char>(*p) == c;
    }
}

}  // namespace

PatternMatcher::Outcome PatternMatcher::matchAt(const char* pattern, size_t start) {
    // Captures of an earlier attempt are dropped here, but steps_ is left alone so that all
    // attempts share one budget.
    level_ = 0;
    depth_ = 0;
    error_ = nullptr;
    try {
        const char* e = match(subject_ + start, pattern);
        if (!e) return Outcome::NO_MATCH;
        matchEnd_ = size_t(e - subject_);
        return Outcome::MATCHED;
    } catch (const Failure& failure) {
        error_ = failure.message;
        return failure.message ? Outcome::ERROR : Outcome::OUT_OF_STEPS;
    }
}

const char* PatternMatcher::classEnd(const char* p) {
    switch (*p++) {
        case kEscape:
            if (*p == '\0') throw Failure{"malformed pattern (ends with '%')"};
            return p + 1;
        case '[':
            if (*p == '^') ++p;
            // The first character after [ or [^ is part of the set even when it is ].
            do {
                if (*p == '\0') throw Failure{"malformed pattern (missing ']')"};
                // An escaped character is skipped with its %, so [%]a] ends at the second ]. The
                // zero check keeps p on the terminator, where the next turn throws.
                if (*p++ == kEscape && *p != '\0') ++p;
            } while (*p != ']');
            return p + 1;
        default: return p;
    }
}

// Plain items advance s and p in the loop without recursion, so only choices and captures use up
// depth.
const char* PatternMatcher::match(const char* s, const char* p) {
    if (++depth_ > kMaxDepth) throw Failure{"pattern too complex"};
    // Lowers the depth on every return and also when a Failure unwinds through this call.
    struct Leave {
        int& depth;
        ~Leave() { --depth; }
    } leave{depth_};
    for (;;) {
        step();
        switch (*p) {
            case '(':
                if (p[1] == ')') return startCapture(s, p + 2, kPosition);
                return startCapture(s, p + 1, kUnfinished);
            case ')': return endCapture(s, p + 1);
            case '\0': return s;
            // '$' anchors only as the last character of the pattern; elsewhere it is matched as an
            // ordinary character.
            case '$':
                if (p[1] == '\0') return s == end_ ? s : nullptr;
                break;
            case kEscape:
                if (p[1] == 'b') {
                    s = matchBalance(s, p + 2);
                    if (!s) return nullptr;
                    // Skips %b and its two delimiters, which matchBalance has already found to be
                    // present.
                    p += 4;
                    continue;
                }
                if (p[1] == 'f') {
                    // The frontier: the set does not hold the character before s and holds the one at s.
                    p += 2;
                    if (*p != '[') throw Failure{"missing '[' after '%f' in pattern"};
                    const char* ep = classEnd(p);
                    // The start of the subject counts as a zero byte, so %f[%a] can match before a
                    // letter at offset 0.
                    int previous = s == subject_ ? 0 : static_cast<unsigned char>(s[-1]);
                    if (matchSet(previous, p, ep - 1) || !matchSet(at(s), p, ep - 1)) return nullptr;
                    p = ep;
                    continue;
                }
                if (std::isdigit(static_cast<unsigned char>(p[1]))) {
                    s = matchCapture(s, static_cast<unsigned char>(p[1]));
                    if (!s) return nullptr;
                    p += 2;
                    continue;
                }
                break;
            default: break;
        }
        // A single-character item, perhaps repeated.
        const char* ep = classEnd(p);
        bool m = s < end_ && matchItem(static_cast<unsigned char>(*s), p, ep);
        switch (*ep) {
            case '?':
                // Taking the character is tried first; if the rest then fails, the loop goes on
                // from the same s as if the item were absent.
                if (m) {
                    if (const char* res = match(s + 1, ep + 1)) return res;
                }
                p = ep + 1;
                continue;
            case '*': return maxExpand(s, p, ep);
            case '+': return m ? maxExpand(s + 1, p, ep) : nullptr;
            case '-': return minExpand(s, p, ep);
            default:
                if (!m) return nullptr;
                ++s;
                p = ep;
                continue;
        }
    }
}

const char* PatternMatcher::maxExpand(const char* s, const char* p, const char* ep) {
    // Signed, because the loop below ends by counting down past zero. For a*ab on "aab" the run is
    // 2, the rest fails at offset 2, then matches from offset 1.
    ptrdiff_t i = 0;
    while (s + i < end_ && matchItem(static_cast<unsigned char>(s[i]), p, ep)) {
        step();
        ++i;
    }
    // The longest run first, giving back one character at a time.
    for (; i >= 0; --i) {
        if (const char* res = match(s + i, ep + 1)) return res;
    }
    return nullptr;
}

// Tries the rest after the fewest repetitions and takes one more character on each failure. It
// needs no step of its own, since each turn calls match, which counts one.
const char* PatternMatcher::minExpand(const char* s, const char* p, const char* ep) {
    for (;;) {
        if (const char* res = match(s, ep + 1)) return res;
        if (s < end_ && matchItem(static_cast<unsigned char>(*s), p, ep)) ++s;
        else return nullptr;
    }
}

const char* PatternMatcher::startCapture(const char* s, const char* p, ptrdiff_t what) {
    if (level_ >= kMaxCaptures) throw Failure{"too many captures"};
    captures_[level_] = {s, what};
    ++level_;
    const char* res = match(s, p);
    // Gives the slot back so that another way through the pattern numbers its captures from the
    // same index.
    if (!res) --level_;
    return res;
}

const char* PatternMatcher::endCapture(const char* s, const char* p) {
    // Finds the innermost open capture: in ((a)b) the first ')' closes slot 1 and the second
    // closes slot 0. Position captures are passed over, as their length is kPosition.
    int l = level_ - 1;
    while (l >= 0 && captures_[l].length != kUnfinished) --l;
    if (l < 0) throw Failure{"invalid pattern capture"};
    captures_[l].length = s - captures_[l].init;
    const char* res = match(s, p);
    // Reopens the capture, so that a repetition inside it can give back characters and close it at
    // another place.
    if (!res) captures_[l].length = kUnfinished;
    return res;
}

const char* PatternMatcher::matchCapture(const char* s, int digit) {
    // %1 is slot 0; %0 gives -1 and is an error.
    int l = digit - '1';
    if (l < 0 || l >= level_ || captures_[l].length == kUnfinished) throw Failure{"invalid capture index"};
    // A position capture compares as a length the library never meant: it reads as a huge one, so the
    // back-reference never matches.
    size_t length = size_t(captures_[l].length);
    if (size_t(end_ - s) < length) return nullptr;
    // Long comparisons cost extra, one step for every 16 bytes: 40 bytes add 2 and fewer than 16
    // add none.
    step(length / 16);
    return std::memcmp(captures_[l].init, s, length) == 0 ? s + length : nullptr;
}

const char* PatternMatcher::matchBalance(const char* s, const char* p) {
    if (p[0] == '\0' || p[1] == '\0') throw Failure{"unbalanced pattern"};
    if (at(s) != static_cast<unsigned char>(p[0]) || s >= end_) return nullptr;
    int open = static_cast<unsigned char>(p[0]);
    int close = static_cast<unsigned char>(p[1]);
    int depth = 1;
    while (++s < end_) {
        step();
        int c = static_cast<unsigned char>(*s);
        // The closing character is tested first, so with two equal delimiters the next occurrence
        // ends the match. For %b() on "(a(b)c)" the depth goes 1, 2, 1, 0.
        if (c == close) {
            if (--depth == 0) return s + 1;
        } else if (c == open) {
            ++depth;
        }
    }
    return nullptr;
}

}  // namespace eng
