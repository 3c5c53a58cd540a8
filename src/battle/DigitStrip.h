#pragma once

#include <string>
#include <vector>

namespace eng { class Sprite; }

namespace skyjoust {

// A number drawn from a strip picture of the ten digits in 17 x 21 cells. The first digit is the sprite
// the caller places; every next digit is a child of the one before it, just right of it.
class DigitStrip {
public:
    static constexpr float kCellWidth = 17;
    static constexpr float kCellHeight = 21;

    // The decimal digits of value, most significant first; none for 0 or less.
    static std::vector<int> digits(int value);
    // The first digit of value cut from the strip picture, or null when there is no digit to draw or no
    // picture.
    static eng::Sprite* create(const std::string& strip, int value);
};

}  // namespace skyjoust
