#pragma once

#include <cstddef>
#include <vector>

namespace skyjoust {

// Appends to a list of tens of thousands of entries that grows by an eighth when full rather than
// doubling: it keeps at most an eighth of its room spare (a doubled list a quarter to a half), for about
// eight copies of an entry on its way up instead of two.
template <typename T>
[[gnu::noinline]] void growByAnEighth(std::vector<T>& list) {
    list.reserve(list.size() + list.size() / 8 + 64);
}

template <typename T>
inline void pushBackSparingRoom(std::vector<T>& list, const T& item) {
    if (list.size() == list.capacity()) [[unlikely]]
        growByAnEighth(list);
    list.push_back(item);
}

}  // namespace skyjoust
