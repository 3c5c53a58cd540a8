#pragma once

#include <cstdint>
#include <vector>

struct SDL_Surface;
struct SDL_Vertex;
struct SDL_Rect;

namespace eng {

// Draws a large textured quad into a surface with exactly the pixels SDL's software renderer gives it,
// touching only the pixels it covers. SDL walks the whole box of each of a quad's two triangles, and
// stretches an upright quad over its whole size into a picture of its own before it cuts what shows:
// for a picture filling the screen, most of that work is thrown away.
// - An upright quad (level sides, in the texture's own orientation, stretched) is what SDL draws as a
//   copy: its corners cut to whole pixels, the texture stretched over them (SDL's linear stretch: each
//   pixel mixes four texels by sevenths of a bit, 1/128), then blended into the target by SDL's blitter.
// - Any other quad is what SDL fills as two triangles: corners cut to whole pixels, pixels whose centres
//   lie inside (with the top-left rule on the edges), each taking the texel its place between the
//   corners points to, rounded down; then mixed as SDL's generic blend mixes (/255 rounded down).
class QuadFiller {
public:
    // A texture's pixels as r g b a bytes, rows of width · 4.
    struct Texels {
        const uint8_t* rgba;
        int width, height;
        uint32_t version = 0;  // changes whenever the pixels do
    };
    // Draws the quad (corners bottom-left, bottom-right, top-left, top-right, as a quad list has them;
    // positions in the viewport, a rectangle of the target) within the clip rectangle (of the target,
    // within the viewport and the target, as SDL's renderer clips), blended or added (an SDL blend mode)
    // in its colour, stretched smoothly (SDL's linear scaling) or not; or, with no blend (uncoloured, an
    // upright quad only), the stretched texels written as they are. False when SDL would draw it some
    // other way, or the target's layout is not four bytes with 8-bit channels: then the target is left
    // alone.
    bool fill(SDL_Surface* target, const SDL_Rect& viewport, const SDL_Rect& clip, const Texels& texels,
              const SDL_Vertex* quad, int mode, bool linear);
    // Fills an upright rectangle of one colour given as two triangles a b c and a c d (corners a b c d from
    // its bottom left, anticlockwise, positions in the viewport) as SDL's software renderer fills them: corners cut to
    // whole pixels, every pixel inside once, blended as SDL's blitter blends a picture of that colour
    // (s·a/256 + d·(255 - a)/256 down, the alpha likewise, a solid colour copied) or added (the colour
    // times its alpha, /255 down, at most 255, the target's alpha kept). False when SDL would fill it
    // another way (shaded, not upright, its corners in another order, far out) or the target is not laid out r g b a in memory: then the
    // target is left alone.
    // Forgets what it learnt of texels (their clear runs): the pixels at some address are another picture's.
    void forgetTexels() { runCache_.clear(); }
    static bool fillRect(SDL_Surface* target, const SDL_Rect& viewport, const SDL_Rect& clip, const SDL_Vertex* corners,
                         int mode);

private:
    bool stretch(SDL_Surface* target, const SDL_Rect& clip, const Texels& texels, const SDL_Rect& from,
                 const SDL_Rect& to, const SDL_Vertex* quad, int mode);
    bool triangles(SDL_Surface* target, const SDL_Rect& viewport, const SDL_Rect& clip, const Texels& texels,
                   const SDL_Vertex* quad, int mode);
    std::vector<int32_t> columns_;  // the stretch's texel column and weights of each pixel column shown
    std::vector<int16_t> sums_;     // a row of the stretch's texels mixed down
    // The runs of texels that are not clear in each row of a part of some texels (first and last column,
    // from the part's left), worked out once and kept for the next frames that stretch it.
    struct TexelRuns {
        const uint8_t* rgba;
        uint32_t version;
        int width;
        int x, y, w, h;  // the part
        uint64_t used;
        std::vector<int32_t> start;  // per row of the part, where its runs begin (and one past the last)
        std::vector<int32_t> runs;
    };
    const TexelRuns& runsOf(const Texels& texels, const SDL_Rect& part);
    std::vector<TexelRuns> runCache_;
    uint64_t stretches_ = 0;
};

}  // namespace eng
