#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/base/Size.h"
#include "engine/render/QuadFiller.h"
#include "engine/render/RunPicture.h"
#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Window;
struct SDL_Vertex;
struct SDL_Point;
struct SDL_FPoint;

namespace eng {

// Draws through SDL_Renderer: into a window, or into an offscreen surface with SDL's software renderer,
// which needs no display (screenshots on a server). Design space (y up) is stretched over the output.
class SdlRenderer : public Renderer {
public:
    // Vertex positions are held within this many pixels of the target's origin.
    static constexpr float kMaxCoordinate = 65536;
    // A window of the given pixel size; null (and a log line) when there is no display.
    static std::unique_ptr<SdlRenderer> createWindow(const std::string& title, int width, int height,
                                                     const Size& designSize);
    // An offscreen picture of the given pixel size.
    static std::unique_ptr<SdlRenderer> createOffscreen(int width, int height, const Size& designSize);
    ~SdlRenderer() override;

    void beginFrame(const Color4B& clearColor) override;
    void endFrame() override;
    void fillRect(const Rect& rect, const Color4B& color) override;
    void drawTriangles(const Vertex* vertices, size_t vertexCount, const int* indices, size_t indexCount,
                       Texture2D* texture, const BlendFunc& blend) override;
    void pushClip(const Rect& rect) override;
    void popClip() override;
    bool readPixels(Image& out) override;
    void textureDestroyed(Texture2D* texture) override;

    // The window's new pixel size: the scene is letterboxed into it at the design aspect ratio.
    void fitWindow(int width, int height);
    // Presenting waits for the display's refresh.
    bool hasVsync() const { return vsync_; }
    // Quads are drawn from kept pictures straight into the target (offscreen, and in a window drawn by
    // SDL's software renderer once a frame has begun); else all go through SDL's triangles.
    bool blitsQuads() const { return target_ != nullptr; }
    // Offscreen pictures made so far (each quad of a new look, cut, turned, sized or coloured, makes one).
    size_t getPicturesMade() const { return picturesMade_; }
    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    SDL_Window* getWindow() const { return window_; }

private:
    SdlRenderer() = default;
    void setup(int width, int height, const Size& designSize);
    SDL_Texture* textureFor(Texture2D* texture);
    void applyClip();
    // Fills quads [first, end) of the scratch vertices as SDL's triangles, in the texture's own colour.
    void fillQuads(SDL_Texture* handle, const int* indices, size_t first, size_t end, int mode);
    // SDL's software renderer (offscreen, or in a window without a GPU) fills triangles slowly: there,
    // every small rectangle of a quad list in one colour is drawn straight into the target from a kept
    // picture of it as it shows (cut, turned, sized and coloured), drawing only its pixels that show.
    void blitQuads(SDL_Texture* handle, Texture2D* texture, const int* indices, size_t quads, int mode);
    // Offscreen, untextured rectangles of one colour (a shape node's) are filled straight into the target
    // as SDL fills them, the rest by SDL in their place.
    void fillRects(const int* indices, size_t rects, int mode);
    // Where drawing may land: the clip in the viewport, the viewport, the clip on the target, and both at once.
    struct TargetClip;
    TargetClip targetClip() const;
    // Clears a window drawn by the software renderer; its surface when the renderer draws into it, else null.
    SDL_Surface* clearWindowSurface();
    struct Picture;
    struct PictureKey;
    const Picture* pictureOf(SDL_Texture* handle, Texture2D* texture, const SDL_Vertex* quad, int mode, SDL_Point& at);
    SDL_Surface* drawnBase(SDL_Texture* handle, const SDL_Vertex* quad, const PictureKey& key, int width, int height,
                           const SDL_FPoint corners[4]);
    void dropPictures();
    // Makes room for a picture of the given pixels: those drawn the longest ago go, until half the room is
    // free; all if need be.
    void makeRoomForPicture(size_t pixels);
    // The pixels a kept picture holds.
    static size_t pixelsOf(const Picture& picture);
    SDL_Surface* sheetOf(Texture2D* texture, int mode);
    void dropSheet(Texture2D* texture);
    // The design rectangle in output pixels, y down.
    void toPixels(const Rect& rect, int& x, int& y, int& w, int& h) const;

    SDL_Window* window_ = nullptr;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    int width_ = 0, height_ = 0;
    float scaleX_ = 1, scaleY_ = 1;
    Size designSize_;
    bool vsync_ = false;
    std::vector<SDL_Vertex> scratch_;
    std::vector<Rect> clips_;
    std::unordered_set<Texture2D*> uploaded_;
    bool software_ = false;
    // Where quads are blitted, or null: the offscreen surface, or the window's that the software renderer
    // draws into (set as each frame begins); the viewport's corner in it.
    SDL_Surface* target_ = nullptr;
    int viewportX_ = 0, viewportY_ = 0;
    const SDL_Surface* seenSurface_ = nullptr;
    int seenWidth_ = 0, seenHeight_ = 0;
    uint32_t pictureFormat_ = 0;
    // A kept picture: what is cut from which texture, turned how far and drawn how large (a turn, side
    // lengths in 1/4 pixel and winding; an upright copy has winding 0), in which colour and blend.
    struct PictureKey {
        const Texture2D* texture;
        uint32_t version;
        int32_t tex[8];      // the corners in texels, in the quad's order (upright: x, y, w, h)
        int32_t shape[4];
        uint32_t colour;     // r g b a, white when the colour is applied as it is drawn
        int32_t blend;       // the SDL blend mode; -1 for a quad drawn by SDL as cut, before colour and blend
        bool operator==(const PictureKey& o) const;
    };
    struct PictureKeyHash {
        size_t operator()(const PictureKey& k) const;
    };
    // Offscreen: what shows of a quad (clear rows and columns trimmed off; empty when nothing does) at
    // (x, y) in its box of the given size, kept ready to draw into the target. Quads drawn by SDL as cut
    // (blend -1) are kept beside as pixels, to colour again without drawing them again; a large one is
    // blitted from its texture's pixels.
    struct Picture {
        SDL_Surface* pixels;
        int partX, partY, partWidth, partHeight;  // what of the pixels is drawn
        int x, y;
        int boxWidth, boxHeight;
        uint32_t used;  // the frame it was last drawn or coloured in
        RunPicture shown;
    };
    std::unordered_map<PictureKey, Picture, PictureKeyHash> pictures_;
    // The picture the last look-up found or made, or null (none once pictures go).
    std::pair<const PictureKey, Picture>* lastPicture_ = nullptr;
    // A sweep's look at when each picture was last drawn, and its pixels.
    struct Age {
        uint32_t used;
        size_t pixels;
    };
    std::vector<Age> ages_;
    size_t picturePixels_ = 0;
    uint32_t frame_ = 0;
    size_t picturesMade_ = 0;
    std::vector<uint8_t> colouring_;  // a picture being coloured
    // Offscreen, each texture's pixels as a surface (no copy), to blit large pictures from; and the part
    // of one the quad being drawn shows.
    struct Sheet {
        uint32_t version;
        SDL_Surface* surface;
        bool opaque;
    };
    std::unordered_map<const Texture2D*, Sheet> sheets_;
    Picture wholeCopy_{};
    // Offscreen, quads too large to keep are drawn by it where it can.
    QuadFiller filler_;
};

}  // namespace eng
