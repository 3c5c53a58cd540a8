/*
 * Splits a positive number into decimal digits and cuts one sprite per digit from a strip texture,
 * linking the sprites so that moving the first moves the whole number.
 */
#include "src/battle/DigitStrip.h"

#include "engine/resources/Texture2D.h"
#include "engine/resources/TextureCache.h"
#include "engine/scene/Sprite.h"

namespace skyjoust {

std::vector<int> DigitStrip::digits(int value) {
    std::vector<int> out;
    for (; value > 0; value /= 10) out.insert(out.begin(), value % 10);
    return out;
}

eng::Sprite* DigitStrip::create(const std::string& strip, int value) {
    std::vector<int> all = digits(value);
    if (all.empty()) return nullptr;
    eng::Texture2D* texture = eng::TextureCache::getInstance().addImage(strip);
    if (!texture) return nullptr;
    eng::Sprite* first = nullptr;
    eng::Sprite* previous = nullptr;
    for (int d : all) {
        // The digit picks its cell: 7 starts at x = 7 * 17 = 119.
        eng::Sprite* digit = eng::Sprite::createWithTexture(texture, eng::Rect(kCellWidth * d, 0, kCellWidth, kCellHeight));
        if (!previous) {
            first = digit;
        } else {
            digit->setAnchorPoint({0, 0});
            // The offset is in the parent digit's own space, so it is one cell wide, not a running
            // total.
            digit->setPosition(previous->getContentSize().width, 0);
            previous->addChild(digit);
        }
        previous = digit;
    }
    return first;
}

}  // namespace skyjoust
