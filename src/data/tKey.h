#pragma once

#include <compare>

namespace skyjoust {

// The (id, level) key of the level tables, ordered by id first, then level.
struct tKey {
    int id = 0;
    int level = 0;

    auto operator<=>(const tKey&) const = default;
};

}  // namespace skyjoust
