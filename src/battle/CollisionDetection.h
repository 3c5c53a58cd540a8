#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Rect.h"
#include "engine/base/RefPtr.h"
#include "engine/resources/Image.h"

namespace eng { class Sprite; }

namespace skyjoust {

// The pixel-accurate test of an enemy bullet against the craft's collision sprite. Rectangles reject
// first; on an overlap, the bullet's picture (read from the decoded bullet sheet, through its scale and
// rotation) and the collision image each mark their bright, mostly opaque pixels in a scratch buffer, and
// the bullet touches the craft where both marked the same pixel. Pictures are decoded once, the buffer is
// allocated once: a test allocates nothing.
class CollisionDetection {
public:
    // Cells of the scratch buffer: a bullet frame and a collision image of at most 100 × 100 pixels overlap
    // in one go; a larger overlap is tested in parts of at most this many pixels.
    static constexpr int kScratchCells = 10000;

    static CollisionDetection* GetInstance();
    static void destroyInstance();

    // The bullet sheet is decoded the first time it is given (again only while it failed to load); the
    // collision image every time, since a revival may change the dragon.
    void initImageWithFiles(const std::string& sheetPath, const std::string& collisionPath);
    // The same from pictures already decoded (tests, benchmarks); null leaves that picture as it is.
    void setImages(eng::Image* sheet, eng::Image* collision);
    const eng::Image* getBulletSheet() const { return sheet_.get(); }
    const eng::Image* getCollisionImage() const { return collision_.get(); }

    // The bullet's bounding box (with its scale and rotation) against the target's rectangle (position −
    // anchor × content size, unscaled); with pixelPerfect, then the pixels of both.
    bool areTheSpritesColliding(const eng::Sprite* bullet, const eng::Sprite* target, bool pixelPerfect);

    // The overlap of a and b relative to a's origin, in whole pixels (each length rounded half up).
    static eng::Rect getIntersectionRect(const eng::Rect& a, const eng::Rect& b);
    // A pixel counts when its luminance is at least 155 and its alpha above 100.
    static bool checkColor(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        // 0.299 r + 0.587 g + 0.114 b >= 155, in thousandths so the boundary is exact.
        return 299 * r + 587 * g + 114 * b >= 155000 && a > 100;
    }
    // Marks the part of the overlap (columns col0.., rows row0.. counted from the overlap's top) in the
    // scratch buffer, the bullet's pixels with 1 and the target's with 2; true when a cell holds both.
    bool colorData(int col0, int row0, int cols, int rows);

    // Whether the collision image's pixel (column, row: rows top first) belongs to the craft's hit area: it is
    // not black and checkColor takes it. Outside the image, or without one, nothing does.
    bool isHitAreaPixel(int column, int row) const;

    // The rectangle a node tests with: origin = position − anchor × content size, size = content size.
    static eng::Rect nodeRect(const eng::Sprite& node);

private:
    CollisionDetection();

    // What colorData reads, set up by areTheSpritesColliding for one pair.
    struct Pair {
        const eng::Sprite* bullet = nullptr;
        eng::Rect bulletBox;  // A
        eng::Rect r1;         // the overlap relative to A
        eng::Rect r2;         // the overlap relative to the target's rectangle
        float cosT = 1, sinT = 0, scaleX = 1, scaleY = 1;
    } pair_;

    eng::RefPtr<eng::Image> sheet_;
    eng::RefPtr<eng::Image> collision_;
    std::vector<uint8_t> scratch_;
};

}  // namespace skyjoust
