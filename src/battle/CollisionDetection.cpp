#include "src/battle/CollisionDetection.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/scene/Sprite.h"

namespace skyjoust {

namespace {

CollisionDetection* gInstance = nullptr;

constexpr float kPi = 3.14159f;

// Rounded half up, as the overlap's whole pixels are.
int wholePixels(float x) { return static_cast<int>(x + 0.5f); }

// One axis of the overlap relative to a's start: its offset and length.
void overlapAxis(float aMin, float aLength, float bMin, float bLength, float& offset, float& length) {
    int whole = 0;
    if (aMin > bMin) {
        offset = 0;
        whole = std::min(wholePixels(bMin + bLength - aMin), wholePixels(aLength));
    } else {
        offset = static_cast<float>(wholePixels(bMin - aMin));
        whole = std::min(wholePixels(aMin + aLength - bMin), wholePixels(bLength));
    }
    length = static_cast<float>(std::max(whole, 0));
}

const uint8_t* pixelAt(const eng::Image& image, int x, int y) {
    if (x < 0 || y < 0 || x >= image.getWidth() || y >= image.getHeight()) return nullptr;
    return image.getData() + (static_cast<size_t>(y) * image.getWidth() + x) * 4;
}

bool accepted(const uint8_t* p) { return p && CollisionDetection::checkColor(p[0], p[1], p[2], p[3]); }

}  // namespace

CollisionDetection::CollisionDetection() : scratch_(kScratchCells, 0) {}

CollisionDetection* CollisionDetection::GetInstance() {
    if (!gInstance) gInstance = new CollisionDetection();
    return gInstance;
}

void CollisionDetection::destroyInstance() {
    delete gInstance;
    gInstance = nullptr;
}

void CollisionDetection::initImageWithFiles(const std::string& sheetPath, const std::string& collisionPath) {
    if (!sheet_ || !sheet_->isValid()) sheet_ = eng::Image::create(sheetPath);
    collision_ = eng::Image::create(collisionPath);
}

void CollisionDetection::setImages(eng::Image* sheet, eng::Image* collision) {
    if (sheet) sheet_ = sheet;
    if (collision) collision_ = collision;
}

eng::Rect CollisionDetection::nodeRect(const eng::Sprite& node) {
    eng::Vec2 origin = node.getPosition() - node.getAnchorPointInPoints();
    return {origin, node.getContentSize()};
}

eng::Rect CollisionDetection::getIntersectionRect(const eng::Rect& a, const eng::Rect& b) {
    eng::Rect r;
    overlapAxis(a.origin.x, a.size.width, b.origin.x, b.size.width, r.origin.x, r.size.width);
    overlapAxis(a.origin.y, a.size.height, b.origin.y, b.size.height, r.origin.y, r.size.height);
    return r;
}

bool CollisionDetection::areTheSpritesColliding(const eng::Sprite* bullet, const eng::Sprite* target,
                                                bool pixelPerfect) {
    if (!bullet || !target) return false;
    const eng::Rect a = bullet->getBoundingBox();
    const eng::Rect b = nodeRect(*target);
    if (!a.intersectsRect(b)) return false;
    if (!pixelPerfect) return true;
    if (!sheet_ || !collision_ || bullet->getScaleX() == 0 || bullet->getScaleY() == 0) return false;

    float theta = -bullet->getRotation() * kPi / 180;
    pair_ = Pair{bullet, a, getIntersectionRect(a, b), getIntersectionRect(b, a), std::cos(theta),
                 std::sin(theta), bullet->getScaleX(), bullet->getScaleY()};
    // Both overlaps have the same whole-pixel size; the cells are those of the first.
    const int width = static_cast<int>(pair_.r1.size.width);
    const int height = static_cast<int>(pair_.r1.size.height);
    if (width <= 0 || height <= 0) return false;
    // Parts of whole rows (of at most kScratchCells columns) that fit the buffer.
    const int cols = std::min(width, kScratchCells);
    const int rows = std::max(1, kScratchCells / cols);
    for (int row0 = 0; row0 < height; row0 += rows)
        for (int col0 = 0; col0 < width; col0 += cols)
            if (colorData(col0, row0, std::min(cols, width - col0), std::min(rows, height - row0))) return true;
    return false;
}

bool CollisionDetection::isHitAreaPixel(int column, int row) const {
    const uint8_t* p = collision_ ? pixelAt(*collision_, column, row) : nullptr;
    return p && (p[0] | p[1] | p[2]) != 0 && accepted(p);
}

bool CollisionDetection::colorData(int col0, int row0, int cols, int rows) {
    if (!pair_.bullet || cols <= 0 || rows <= 0 || cols * rows > kScratchCells) return false;
    uint8_t* cells = scratch_.data();
    std::memset(cells, 0, static_cast<size_t>(cols) * rows);
    const int height = static_cast<int>(pair_.r1.size.height);

    // The bullet: each overlap pixel is carried back through the bullet's scale and rotation into its frame.
    const eng::Sprite& bullet = *pair_.bullet;
    const eng::Rect& frame = bullet.getTextureRect();
    const bool rotated = bullet.isTextureRectRotated();
    const eng::Vec2 offset = bullet.getOffsetPosition();  // where the frame sits in the content (trimmed frames)
    const eng::Vec2 halfBox{pair_.bulletBox.size.width / 2, pair_.bulletBox.size.height / 2};
    const eng::Vec2 halfContent{bullet.getContentSize().width / 2, bullet.getContentSize().height / 2};
    const int frameX = static_cast<int>(frame.origin.x), frameY = static_cast<int>(frame.origin.y);
    const int frameW = static_cast<int>(frame.size.width), frameH = static_cast<int>(frame.size.height);
    for (int row = 0; row < rows; ++row) {
        const int j = height - 1 - (row0 + row);  // counted up from the overlap's bottom
        for (int col = 0; col < cols; ++col) {
            const float px = pair_.r1.origin.x + static_cast<float>(col0 + col) - halfBox.x;
            const float py = pair_.r1.origin.y + static_cast<float>(j) - halfBox.y;
            const float qx = (px * pair_.cosT + py * pair_.sinT) / pair_.scaleX + halfContent.x - offset.x;
            const float qy = (py * pair_.cosT - px * pair_.sinT) / pair_.scaleY + halfContent.y - offset.y;
            if (qx < 0 || qy < 0 || qx > frame.size.width || qy > frame.size.height) continue;
            // The frame's own pixel (x right, y up), kept inside the frame on its far edges.
            const int u = std::min(static_cast<int>(qx), frameW - 1);
            const int v = std::min(static_cast<int>(qy), frameH - 1);
            // Sheets store rows top first; a rotated frame is stored turned clockwise (its bottom-left
            // corner at the top-left of its place in the sheet).
            const uint8_t* p = rotated ? pixelAt(*sheet_, frameX + v, frameY + u)
                                       : pixelAt(*sheet_, frameX + u, frameY + frameH - 1 - v);
            if (accepted(p)) cells[col + row * cols] += 1;
        }
    }

    // The collision image, whose picture fills the target's unscaled rectangle pixel for pixel.
    const int imageTop = collision_->getHeight() - static_cast<int>(pair_.r2.origin.y + pair_.r2.size.height);
    const int imageLeft = static_cast<int>(pair_.r2.origin.x);
    for (int row = 0; row < rows; ++row) {
        for (int col = 0; col < cols; ++col) {
            if (isHitAreaPixel(imageLeft + col0 + col, imageTop + row0 + row)) cells[col + row * cols] += 2;
        }
    }

    for (int cell = 0; cell < cols * rows; ++cell)
        if (cells[cell] > 2) return true;
    return false;
}

}  // namespace skyjoust
