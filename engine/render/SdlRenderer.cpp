#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/base/Log.h"
#include "engine/render/Letterbox.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"

namespace eng {

namespace {
constexpr float kTurnSteps = 512;
// Offscreen pictures kept at most, and their pixels (16 MB); past either, those not drawn in the frame go.
// Quads with a side longer than kMaxPictureSide (backgrounds, large planes) are few and not kept: copied
// from their texture when upright at their own size, else left to SDL's filler.
constexpr size_t kMaxPictures = 4096;
constexpr size_t kMaxPicturePixels = size_t{4} << 20;
constexpr float kMaxPictureSide = 256;
constexpr uint32_t kWhite = 0xffffffffu;
constexpr int32_t kAsCut = -1;
// The last of a key's shape numbers for an upright quad stretched from texels (a turned one's winding is 1 or -1).
constexpr int32_t kStretchedUpright = 2;

uint32_t packColour(const SDL_Color& c) {
    return static_cast<uint32_t>(c.r) << 24 | static_cast<uint32_t>(c.g) << 16 | static_cast<uint32_t>(c.b) << 8 | c.a;
}

// The turn (1/512 of a circle), the side lengths (1/4 pixel) and the winding of a turned rectangle with
// corners in makeQuad's order; false when the quad is no rectangle or too small or large to keep.
bool turnedShape(const SDL_Vertex* quad, float maxSide, int32_t shape[4]) {
    const float ex = quad[1].position.x - quad[0].position.x, ey = quad[1].position.y - quad[0].position.y;
    const float fx = quad[2].position.x - quad[0].position.x, fy = quad[2].position.y - quad[0].position.y;
    const float e = std::hypot(ex, ey), f = std::hypot(fx, fy);
    if (!(e > 0.5f && f > 0.5f && e < maxSide && f < maxSide)) return false;
    if (std::fabs(ex * fx + ey * fy) > 1e-3f * e * f) return false;  // skewed: no turned rectangle
    const auto turn = static_cast<int32_t>(std::lround(std::atan2(ey, ex) / (2 * M_PI) * kTurnSteps));
    shape[0] = ((turn % 512) + 512) % 512;
    shape[1] = static_cast<int32_t>(std::lround(e * 4));
    shape[2] = static_cast<int32_t>(std::lround(f * 4));
    shape[3] = ex * fy - ey * fx > 0 ? 1 : -1;
    return true;
}

// The box a turned rectangle of that shape fills, two pixels to spare, and its corners in it.
void turnedBox(const int32_t shape[4], int& width, int& height, SDL_FPoint corners[4]) {
    const double angle = shape[0] * 2 * M_PI / kTurnSteps;
    const float ux = static_cast<float>(std::cos(angle)), uy = static_cast<float>(std::sin(angle));
    const float le = static_cast<float>(shape[1]) / 4, lf = static_cast<float>(shape[2]) / 4;
    const float sx = le * ux, sy = le * uy;
    const float tx = -uy * lf * static_cast<float>(shape[3]), ty = ux * lf * static_cast<float>(shape[3]);
    width = static_cast<int>(std::ceil(std::fabs(sx) + std::fabs(tx))) + 2;
    height = static_cast<int>(std::ceil(std::fabs(sy) + std::fabs(ty))) + 2;
    const float ox = static_cast<float>(width) / 2 - (sx + tx) / 2, oy = static_cast<float>(height) / 2 - (sy + ty) / 2;
    corners[0] = {ox, oy};
    corners[1] = {ox + sx, oy + sy};
    corners[2] = {ox + tx, oy + ty};
    corners[3] = {ox + sx + tx, oy + sy + ty};
}

bool isQuadList(const int* indices, size_t vertexCount, size_t indexCount) {
    if (vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6) return false;
    for (size_t q = 0; q < vertexCount / 4; ++q)
        for (size_t k = 0; k < 6; ++k)
            if (indices[q * 6 + k] != static_cast<int>(q * 4) + Renderer::kQuadIndices[k]) return false;
    return true;
}

// Rectangles as a shape node gives them: corners a b c d around each, as triangles a b c and a c d.
bool isRectList(const int* indices, size_t vertexCount, size_t indexCount) {
    constexpr int kRectIndices[6] = {0, 1, 2, 0, 2, 3};
    if (vertexCount % 4 != 0 || indexCount != vertexCount / 4 * 6) return false;
    for (size_t q = 0; q < vertexCount / 4; ++q)
        for (size_t k = 0; k < 6; ++k)
            if (indices[q * 6 + k] != static_cast<int>(q * 4) + kRectIndices[k]) return false;
    return true;
}

bool sameColour(const SDL_Color& a, const SDL_Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// Asks for the target's rows a small quad will cover (its box, within the clip on the target) from
// memory, so that they come while the quads before it are drawn: with bullets all over the frame, a
// quad's rows are seldom in the cache, and waiting for them was most of what drawing it cost.
void prefetchQuad(const SDL_Surface* target, const SDL_Vertex* v, const SDL_Rect& clip, int offsetX, int offsetY) {
#if defined(__SSE2__)
    constexpr float kMaxSide = 64;
    const float minX = std::min(std::min(v[0].position.x, v[1].position.x), std::min(v[2].position.x, v[3].position.x));
    const float maxX = std::max(std::max(v[0].position.x, v[1].position.x), std::max(v[2].position.x, v[3].position.x));
    const float minY = std::min(std::min(v[0].position.y, v[1].position.y), std::min(v[2].position.y, v[3].position.y));
    const float maxY = std::max(std::max(v[0].position.y, v[1].position.y), std::max(v[2].position.y, v[3].position.y));
    if (!(maxX - minX <= kMaxSide && maxY - minY <= kMaxSide)) return;  // NaN too
    const int left = std::max({static_cast<int>(minX) + offsetX, clip.x, 0});
    const int right = std::min({static_cast<int>(maxX) + 1 + offsetX, clip.x + clip.w, target->w});
    const int top = std::max({static_cast<int>(minY) + offsetY, clip.y, 0});
    const int bottom = std::min({static_cast<int>(maxY) + 1 + offsetY, clip.y + clip.h, target->h});
    if (left >= right || top >= bottom) return;
    const auto* rows = static_cast<const uint8_t*>(target->pixels);
    for (int row = top; row < bottom; ++row) {
        const uint8_t* line = rows + static_cast<size_t>(row) * static_cast<size_t>(target->pitch);
        for (int x = left; x < right; x += 16) _mm_prefetch(reinterpret_cast<const char*>(line + static_cast<size_t>(x) * 4), _MM_HINT_T0);
        _mm_prefetch(reinterpret_cast<const char*>(line + static_cast<size_t>(right) * 4 - 1), _MM_HINT_T0);
    }
#else
    (void)target, (void)v, (void)clip, (void)offsetX, (void)offsetY;
#endif
}

SDL_BlendMode blendModeOf(const BlendFunc& blend) {
    if (blend.isAdditive()) return SDL_BLENDMODE_ADD;
    if (blend == BlendFunc::DISABLE) return SDL_BLENDMODE_NONE;
    return SDL_BLENDMODE_BLEND;
}
}  // namespace

std::unique_ptr<SdlRenderer> SdlRenderer::createWindow(const std::string& title, int width, int height,
                                                       const Size& designSize) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log("SdlRenderer: no display: %s", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                  SDL_WINDOW_RESIZABLE);
    if (!r->window_) {
        log("SdlRenderer: cannot open a window: %s", SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r->renderer_) r->renderer_ = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
    if (!r->renderer_) {
        log("SdlRenderer: cannot draw into the window: %s", SDL_GetError());
        return nullptr;
    }
    SDL_RendererInfo info;
    const bool described = SDL_GetRendererInfo(r->renderer_, &info) == 0;
    r->software_ = described && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    r->vsync_ = described && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    r->designSize_ = designSize;
    r->fitWindow(width, height);
    return r;
}

std::unique_ptr<SdlRenderer> SdlRenderer::createOffscreen(int width, int height, const Size& designSize) {
    if (width <= 0 || height <= 0) return nullptr;
    std::unique_ptr<SdlRenderer> r(new SdlRenderer());
    r->surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!r->surface_) {
        log("SdlRenderer: cannot make a %dx%d surface: %s", width, height, SDL_GetError());
        return nullptr;
    }
    r->renderer_ = SDL_CreateSoftwareRenderer(r->surface_);
    if (!r->renderer_) {
        log("SdlRenderer: cannot draw offscreen: %s", SDL_GetError());
        return nullptr;
    }
    r->target_ = r->surface_;
    r->pictureFormat_ = r->surface_->format->format;
    r->setup(width, height, designSize);
    return r;
}

void SdlRenderer::fitWindow(int width, int height) {
    // The scene keeps its aspect ratio: it draws into the letterbox, the bars stay black.
    Rect box = letterbox(Size(static_cast<float>(width), static_cast<float>(height)), designSize_);
    SDL_Rect viewport{static_cast<int>(std::lround(box.origin.x)), static_cast<int>(std::lround(box.origin.y)),
                      std::max(1, static_cast<int>(std::lround(box.size.width))),
                      std::max(1, static_cast<int>(std::lround(box.size.height)))};
    SDL_RenderSetViewport(renderer_, &viewport);
    viewportX_ = viewport.x;
    viewportY_ = viewport.y;
    target_ = nullptr;  // the window's surface is made again at its new size
    setup(viewport.w, viewport.h, designSize_);
}

void SdlRenderer::setup(int width, int height, const Size& designSize) {
    width_ = width;
    height_ = height;
    scaleX_ = designSize.width > 0 ? static_cast<float>(width) / designSize.width : 1;
    scaleY_ = designSize.height > 0 ? static_cast<float>(height) / designSize.height : 1;
}

SdlRenderer::~SdlRenderer() {
    dropPictures();
    for (auto& [texture, sheet] : sheets_) SDL_FreeSurface(sheet.surface);
    // Textures outliving us must not hand their handles back to a dead renderer.
    for (Texture2D* texture : uploaded_) {
        if (auto* handle = static_cast<SDL_Texture*>(texture->getBackendHandle(this))) SDL_DestroyTexture(handle);
        texture->setBackendHandle(this, nullptr, 0);
    }
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (surface_) SDL_FreeSurface(surface_);
    if (window_) SDL_DestroyWindow(window_);
}

void SdlRenderer::beginFrame(const Color4B& c) {
    drawCalls_ = 0;
    ++frame_;
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    if (!window_) {
        SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
        SDL_RenderClear(renderer_);
        return;
    }
    // Clearing takes the whole window, bars included; the scene's colour fills only the letterbox.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    if (software_) target_ = clearWindowSurface();
    else SDL_RenderClear(renderer_);
    if (target_ && target_->format->format != pictureFormat_) {
        dropPictures();  // kept in the layout of another target
        pictureFormat_ = target_->format->format;
    }
    SDL_Rect all{0, 0, width_, height_};
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &all);
}

SDL_Surface* SdlRenderer::clearWindowSurface() {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    const bool usable = surface && !SDL_MUSTLOCK(surface) && surface->format->BytesPerPixel == 4 && surface->w > 0 &&
                        surface->h > 0;
    // SDL's software renderer draws a window into the window's surface. That it does is seen once for each
    // surface (a new one comes with every new size): a pixel the renderer's clear must change.
    const bool seen = usable && surface == seenSurface_ && surface->w == seenWidth_ && surface->h == seenHeight_;
    auto* first = usable ? static_cast<uint32_t*>(surface->pixels) : nullptr;
    if (usable && !seen) *first = SDL_MapRGB(surface->format, 1, 2, 3);
    SDL_RenderClear(renderer_);
    if (!usable || seen) return seen ? surface : nullptr;
    SDL_RenderFlush(renderer_);
    if (*first != SDL_MapRGBA(surface->format, 0, 0, 0, 255)) {
        logOnce("SdlRenderer: the software renderer does not draw into the window's surface; quads go through its "
                "triangles");
        return nullptr;
    }
    seenSurface_ = surface;
    seenWidth_ = surface->w;
    seenHeight_ = surface->h;
    return surface;
}

void SdlRenderer::endFrame() {
    if (window_) SDL_RenderPresent(renderer_);
}

void SdlRenderer::toPixels(const Rect& r, int& x, int& y, int& w, int& h) const {
    float x0 = std::floor(r.getMinX() * scaleX_ + 0.5f), x1 = std::floor(r.getMaxX() * scaleX_ + 0.5f);
    float y0 = std::floor((static_cast<float>(height_) - r.getMaxY() * scaleY_) + 0.5f);
    float y1 = std::floor((static_cast<float>(height_) - r.getMinY() * scaleY_) + 0.5f);
    x0 = std::clamp(x0, -1.0f, static_cast<float>(width_) + 1);
    x1 = std::clamp(x1, -1.0f, static_cast<float>(width_) + 1);
    y0 = std::clamp(y0, -1.0f, static_cast<float>(height_) + 1);
    y1 = std::clamp(y1, -1.0f, static_cast<float>(height_) + 1);
    x = static_cast<int>(x0);
    y = static_cast<int>(y0);
    w = std::max(0, static_cast<int>(x1 - x0));
    h = std::max(0, static_cast<int>(y1 - y0));
}

void SdlRenderer::fillRect(const Rect& rect, const Color4B& c) {
    SDL_Rect r;
    toPixels(rect, r.x, r.y, r.w, r.h);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRect(renderer_, &r);
    ++drawCalls_;
}

SDL_Texture* SdlRenderer::textureFor(Texture2D* texture) {
    if (!texture || texture->getPixelsWide() <= 0) return nullptr;
    auto* handle = static_cast<SDL_Texture*>(texture->getBackendHandle(this));
    if (handle && texture->getBackendVersion() == texture->getVersion()) return handle;
    int w = texture->getPixelsWide(), h = texture->getPixelsHigh();
    if (handle) {
        int tw = 0, th = 0;
        SDL_QueryTexture(handle, nullptr, nullptr, &tw, &th);
        if (tw != w || th != h) {
            SDL_DestroyTexture(handle);
            handle = nullptr;
        }
    }
    if (!handle) handle = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, w, h);
    if (!handle) {
        logOnce(std::string("SdlRenderer: cannot make a texture: ") + SDL_GetError());
        return nullptr;
    }
    SDL_UpdateTexture(handle, nullptr, texture->getImage().getData(), w * 4);
    SDL_SetTextureScaleMode(handle, texture->getFilter() == Texture2D::Filter::LINEAR ? SDL_ScaleModeLinear
                                                                                      : SDL_ScaleModeNearest);
    texture->setBackendHandle(this, handle, texture->getVersion());
    uploaded_.insert(texture);
    return handle;
}

void SdlRenderer::textureDestroyed(Texture2D* texture) {
    dropPictures();
    filler_.forgetTexels();
    dropSheet(texture);  // a new texture may come at the same address
    if (auto* handle = static_cast<SDL_Texture*>(texture->getBackendHandle(this))) SDL_DestroyTexture(handle);
    uploaded_.erase(texture);
}

void SdlRenderer::drawTriangles(const Vertex* vertices, size_t vertexCount, const int* indices, size_t indexCount,
                                Texture2D* texture, const BlendFunc& blend) {
    if (!vertices || vertexCount == 0 || indexCount == 0) return;
    SDL_Texture* handle = textureFor(texture);
    if (texture && !handle) return;
    scratch_.resize(vertexCount);
    float height = static_cast<float>(height_);
    for (size_t i = 0; i < vertexCount; ++i) {
        const Vertex& v = vertices[i];
        SDL_Vertex& s = scratch_[i];
        // Far off the target nothing shows; bounded (NaN included), no coordinate overflows SDL's rasteriser.
        s.position = {std::fmin(std::fmax(v.position.x * scaleX_, -kMaxCoordinate), kMaxCoordinate),
                      std::fmin(std::fmax(height - v.position.y * scaleY_, -kMaxCoordinate), kMaxCoordinate)};
        s.color = {v.color.r, v.color.g, v.color.b, v.color.a};
        // SDL refuses a whole call when one coordinate leaves [0, 1] (a sheet frame reaching past its
        // picture, or a repeating texture): clamped, the rest of the batch still draws.
        s.tex_coord = {std::clamp(v.texCoord.x, 0.0f, 1.0f), std::clamp(v.texCoord.y, 0.0f, 1.0f)};
    }
    SDL_BlendMode mode = blendModeOf(blend);
    if (target_ && handle && isQuadList(indices, vertexCount, indexCount)) {
        blitQuads(handle, texture, indices, vertexCount / 4, mode);
        ++drawCalls_;
        return;
    }
    if (target_ && !texture && target_->format->format == SDL_PIXELFORMAT_RGBA32 &&
        isRectList(indices, vertexCount, indexCount)) {
        fillRects(indices, vertexCount / 4, mode);
        ++drawCalls_;
        return;
    }
    if (handle) SDL_SetTextureBlendMode(handle, mode);
    else SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, handle, scratch_.data(), static_cast<int>(vertexCount), indices,
                       static_cast<int>(indexCount));
    ++drawCalls_;
}

bool SdlRenderer::PictureKey::operator==(const PictureKey& o) const {
    return texture == o.texture && version == o.version && std::equal(tex, tex + 8, o.tex) &&
           std::equal(shape, shape + 4, o.shape) && colour == o.colour && blend == o.blend;
}

size_t SdlRenderer::PictureKeyHash::operator()(const PictureKey& k) const {
    size_t h = std::hash<const void*>()(k.texture) ^ (static_cast<size_t>(k.version) << 1);
    for (int32_t v : k.tex) h = h * 1000003u ^ static_cast<size_t>(static_cast<uint32_t>(v));
    for (int32_t v : k.shape) h = h * 1000003u ^ static_cast<size_t>(static_cast<uint32_t>(v));
    h = h * 1000003u ^ k.colour;
    return h * 1000003u ^ static_cast<size_t>(static_cast<uint32_t>(k.blend));
}

void SdlRenderer::fillQuads(SDL_Texture* handle, const int* indices, size_t first, size_t end, int mode) {
    if (end <= first) return;
    SDL_SetTextureColorMod(handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(handle, 255);
    SDL_SetTextureBlendMode(handle, static_cast<SDL_BlendMode>(mode));
    SDL_RenderGeometry(renderer_, handle, &scratch_[first * 4], static_cast<int>((end - first) * 4), indices,
                       static_cast<int>((end - first) * 6));
}

namespace {
void texelCorners(const SDL_Vertex* quad, const Texture2D* texture, int32_t tex[8]) {
    const float texW = static_cast<float>(texture->getPixelsWide()), texH = static_cast<float>(texture->getPixelsHigh());
    for (int i = 0; i < 4; ++i) {
        tex[2 * i] = static_cast<int32_t>(std::lround(quad[i].tex_coord.x * texW));
        tex[2 * i + 1] = static_cast<int32_t>(std::lround(quad[i].tex_coord.y * texH));
    }
}

// Draws the source quad (its texture coordinates) over the corners into a new target texture of the box,
// with SDL's own filler: what it would draw in the target, but for the position in whole pixels.
SDL_Texture* drawInto(SDL_Renderer* renderer, SDL_Texture* handle, const SDL_Vertex* quad, int width, int height,
                        const SDL_FPoint corners[4]) {
    SDL_Texture* picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!picture) return nullptr;
    SDL_Vertex at[4];
    for (int i = 0; i < 4; ++i) at[i] = {corners[i], {255, 255, 255, 255}, quad[i].tex_coord};
    SDL_SetRenderTarget(renderer, picture);
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);
    SDL_RenderClear(renderer);
    SDL_SetTextureColorMod(handle, 255, 255, 255);
    SDL_SetTextureAlphaMod(handle, 255);
    SDL_SetTextureBlendMode(handle, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer, handle, at, 4, Renderer::kQuadIndices, 6);
    return picture;
}
}  // namespace

SDL_Surface* SdlRenderer::sheetOf(Texture2D* texture, int mode) {
    auto it = sheets_.find(texture);
    if (it == sheets_.end() || it->second.version != texture->getVersion()) {
        if (it != sheets_.end()) SDL_FreeSurface(it->second.surface);
        Image& image = const_cast<Image&>(texture->getImage());
        Sheet sheet{texture->getVersion(),
                    SDL_CreateRGBSurfaceWithFormatFrom(image.getData(), image.getWidth(), image.getHeight(), 32,
                                                       image.getWidth() * 4, SDL_PIXELFORMAT_RGBA32),
                    true};
        const uint8_t* data = image.getData();
        for (size_t i = 3; i < image.getDataLen() && sheet.opaque; i += 4) sheet.opaque = data[i] == 255;
        it = sheets_.insert_or_assign(texture, sheet).first;
    }
    SDL_Surface* surface = it->second.surface;
    if (!surface) return nullptr;
    // Solid all over, the blend is a copy.
    const auto blend = mode == SDL_BLENDMODE_BLEND && it->second.opaque ? SDL_BLENDMODE_NONE : static_cast<SDL_BlendMode>(mode);
    SDL_BlendMode now;
    if (SDL_GetSurfaceBlendMode(surface, &now) == 0 && now != blend) SDL_SetSurfaceBlendMode(surface, blend);
    return surface;
}

void SdlRenderer::dropSheet(Texture2D* texture) {
    if (auto it = sheets_.find(texture); it != sheets_.end()) {
        SDL_FreeSurface(it->second.surface);
        sheets_.erase(it);
    }
}

void SdlRenderer::makeRoomForPicture(size_t pixels) {
    auto full = [&] { return pictures_.size() + 2 > kMaxPictures || picturePixels_ + pixels > kMaxPicturePixels; };
    if (!full()) return;
    // The pictures left undrawn the longest go first, until half the room is free: those of a growing or
    // fading sprite, drawn once each, go, and those drawn in the last frames stay, the rest of this
    // frame's included, so none is made again at once and the next sweep is far off.
    ages_.clear();
    for (const auto& [key, picture] : pictures_)
        if (picture.used != frame_) ages_.push_back({picture.used, pixelsOf(picture)});
    std::sort(ages_.begin(), ages_.end(), [](const Age& a, const Age& b) { return a.used < b.used; });
    size_t count = pictures_.size(), kept = picturePixels_ + pixels;
    uint32_t before = 0;  // those last drawn before this frame go
    for (const Age& age : ages_) {
        if (count <= kMaxPictures / 2 && kept <= kMaxPicturePixels / 2 && age.used != before - 1) break;
        --count;
        kept -= age.pixels;
        before = age.used + 1;
    }
    for (auto it = pictures_.begin(); it != pictures_.end();) {
        if (it->second.used >= before || it->second.used == frame_) {
            ++it;
            continue;
        }
        picturePixels_ -= pixelsOf(it->second);
        SDL_FreeSurface(it->second.pixels);
        if (&*it == lastPicture_) lastPicture_ = nullptr;
        it = pictures_.erase(it);
    }
    if (full()) dropPictures();
}

size_t SdlRenderer::pixelsOf(const Picture& picture) {
    const size_t own = picture.pixels ? static_cast<size_t>(picture.pixels->w) * static_cast<size_t>(picture.pixels->h) : 0;
    return own + picture.shown.size();
}

void SdlRenderer::dropPictures() {
    for (auto& [key, picture] : pictures_) SDL_FreeSurface(picture.pixels);
    pictures_.clear();
    lastPicture_ = nullptr;
    picturePixels_ = 0;
}

struct SdlRenderer::TargetClip {
    SDL_Rect clip;      // in the viewport
    SDL_Rect viewport;  // on the target
    SDL_Rect onTarget;  // the clip on the target
    SDL_Rect both;      // the clip on the target within the viewport
};

SdlRenderer::TargetClip SdlRenderer::targetClip() const {
    SDL_Rect clip{0, 0, width_, height_};
    if (!clips_.empty()) toPixels(clips_.back(), clip.x, clip.y, clip.w, clip.h);
    // Positions are in the viewport; the target is the whole window.
    TargetClip t{clip, {viewportX_, viewportY_, width_, height_}, {clip.x + viewportX_, clip.y + viewportY_, clip.w, clip.h}, {}};
    // SDL's renderer clips to the viewport too.
    SDL_IntersectRect(&t.viewport, &t.onTarget, &t.both);
    return t;
}

void SdlRenderer::fillRects(const int* indices, size_t rects, int mode) {
    const TargetClip t = targetClip();
    const SDL_Rect& viewport = t.viewport;
    const SDL_Rect& sdlClip = t.both;
    // What SDL has queued lands first; a rectangle the filler does not take is SDL's, in its place.
    SDL_RenderFlush(renderer_);
    SDL_SetRenderDrawBlendMode(renderer_, static_cast<SDL_BlendMode>(mode));
    for (size_t r = 0; r < rects; ++r) {
        const SDL_Vertex* corners = &scratch_[r * 4];
        if (QuadFiller::fillRect(target_, viewport, sdlClip, corners, mode)) continue;
        SDL_RenderGeometry(renderer_, nullptr, corners, 4, indices, 6);
        SDL_RenderFlush(renderer_);
    }
}

void SdlRenderer::blitQuads(SDL_Texture* handle, Texture2D* texture, const int* indices, size_t quads, int mode) {
    const TargetClip t = targetClip();
    const SDL_Rect& viewport = t.viewport;
    const SDL_Rect& clip = t.clip;
    const SDL_Rect& clipInTarget = t.onTarget;
    const SDL_Rect& sdlClip = t.both;
    // Quads the blitter cannot take are gathered and filled as triangles, in their place in the order.
    size_t pending = 0;
    size_t made = picturesMade_;
    const Picture nothing{};
    bool targetReady = false;
    for (size_t q = 0; q < quads; ++q) {
        SDL_Point at;
        const SDL_Vertex* v = &scratch_[q * 4];
        if (q + 1 < quads) prefetchQuad(target_, v + 4, clipInTarget, viewportX_, viewportY_);
        // A quad wholly outside the clip shows nothing: it needs no picture.
        const float minX = std::min(std::min(v[0].position.x, v[1].position.x), std::min(v[2].position.x, v[3].position.x));
        const float maxX = std::max(std::max(v[0].position.x, v[1].position.x), std::max(v[2].position.x, v[3].position.x));
        const float minY = std::min(std::min(v[0].position.y, v[1].position.y), std::min(v[2].position.y, v[3].position.y));
        const float maxY = std::max(std::max(v[0].position.y, v[1].position.y), std::max(v[2].position.y, v[3].position.y));
        const bool outside = maxX < static_cast<float>(clip.x) - 1 || minX > static_cast<float>(clip.x + clip.w) + 1 ||
                             maxY < static_cast<float>(clip.y) - 1 || minY > static_cast<float>(clip.y + clip.h) + 1;
        // Nor does one blended or added at no opacity (a picture faded out, left on the screen): it leaves
        // every pixel as it is, however large.
        const bool clear = (mode == SDL_BLENDMODE_BLEND || mode == SDL_BLENDMODE_ADD) && v[0].color.a == 0 &&
                           v[1].color.a == 0 && v[2].color.a == 0 && v[3].color.a == 0;
        const Picture* picture = outside || clear ? &nothing : pictureOf(handle, texture, v, mode, at);
        if (!picture) {
            // Too large to keep (a picture filling the screen): drawn straight into the target with the
            // pixels SDL would give it, unless SDL would draw it some way the filler does not know.
            if (maxX - minX <= kMaxPictureSide && maxY - minY <= kMaxPictureSide) continue;
            if (q > pending) fillQuads(handle, indices, pending, q, mode);
            pending = q;
            SDL_RenderFlush(renderer_);
            targetReady = false;
            const Image& image = texture->getImage();
            if (image.getWidth() != texture->getPixelsWide() || image.getHeight() != texture->getPixelsHigh()) continue;
            const QuadFiller::Texels texels{image.getData(), image.getWidth(), image.getHeight(), texture->getVersion()};
            if (filler_.fill(target_, viewport, sdlClip, texels, v, mode, texture->getFilter() == Texture2D::Filter::LINEAR))
                pending = q + 1;
            continue;
        }
        if (q > pending) {
            fillQuads(handle, indices, pending, q, mode);
            targetReady = false;
        }
        pending = q + 1;
        if (!picture->pixels && picture->shown.empty()) continue;
        // What SDL has queued goes into the target first; its drawing (a new picture's too) leaves the
        // target's clip as it likes.
        if (!targetReady || picturesMade_ != made) {
            SDL_RenderFlush(renderer_);
            SDL_SetClipRect(target_, &clipInTarget);
            targetReady = true;
            made = picturesMade_;
        }
        if (!picture->shown.empty()) {
            picture->shown.drawInto(target_, viewportX_ + at.x + picture->x, viewportY_ + at.y + picture->y);
            continue;
        }
        SDL_Rect part{picture->partX, picture->partY, picture->partWidth, picture->partHeight};
        SDL_Rect dst{viewportX_ + at.x + picture->x, viewportY_ + at.y + picture->y, part.w, part.h};
        SDL_BlitSurface(picture->pixels, &part, target_, &dst);
    }
    fillQuads(handle, indices, pending, quads, mode);
}

const SdlRenderer::Picture* SdlRenderer::pictureOf(SDL_Texture* handle, Texture2D* texture, const SDL_Vertex* v,
                                                   int mode, SDL_Point& at) {
    if (mode != SDL_BLENDMODE_BLEND && mode != SDL_BLENDMODE_ADD) return nullptr;
    const SDL_Color c = v[0].color;
    if (!sameColour(c, v[1].color) || !sameColour(c, v[2].color) || !sameColour(c, v[3].color)) return nullptr;
    PictureKey key{texture, texture->getVersion(), {}, {}, packColour(c), mode};
    const SDL_FPoint* p[4] = {&v[0].position, &v[1].position, &v[2].position, &v[3].position};
    // Corners 0 1 2 3: bottom-left, bottom-right, top-left, top-right (y down on the output).
    // Upright: its sides level and its top-left corner where it belongs (a half turn or a mirror image is
    // drawn as a turned quad).
    const bool upright = p[0]->y == p[1]->y && p[2]->y == p[3]->y && p[0]->x == p[2]->x && p[1]->x == p[3]->x &&
                         p[2]->x < p[1]->x && p[2]->y < p[1]->y;
    int boxWidth = 0, boxHeight = 0;
    // An upright quad in the texture's own orientation at its own size is a straight copy of texels; any
    // other upright one (stretched, mirrored) is drawn once by SDL into its box, as SDL would draw it here.
    bool copy = false;
    if (upright) {
        const float texW = static_cast<float>(texture->getPixelsWide()), texH = static_cast<float>(texture->getPixelsHigh());
        const float x0 = p[2]->x, y0 = p[2]->y, x1 = p[1]->x, y1 = p[1]->y;
        const int u0 = static_cast<int>(std::lround(v[2].tex_coord.x * texW)), t0 = static_cast<int>(std::lround(v[2].tex_coord.y * texH));
        const int u1 = static_cast<int>(std::lround(v[1].tex_coord.x * texW)), t1 = static_cast<int>(std::lround(v[1].tex_coord.y * texH));
        if (!(x1 - x0 <= kMaxCoordinate && y1 - y0 <= kMaxCoordinate)) return nullptr;
        // Whole pixels, as SDL's own blit places it.
        at = {static_cast<int>(x0), static_cast<int>(y0)};
        boxWidth = static_cast<int>(x1 - x0);
        boxHeight = static_cast<int>(y1 - y0);
        if (boxWidth < 1 || boxHeight < 1) return nullptr;
        copy = u1 - u0 == boxWidth && t1 - t0 == boxHeight;
        const bool large = boxWidth > kMaxPictureSide || boxHeight > kMaxPictureSide;
        if (copy && large) {
            // A large picture (a background) is copied from the texture itself, uncoloured only.
            if (packColour(c) != kWhite) return nullptr;
            SDL_Surface* sheet = sheetOf(texture, mode);
            if (!sheet) return nullptr;
            wholeCopy_ = {sheet, u0, t0, boxWidth, boxHeight, 0, 0, boxWidth, boxHeight, frame_, {}};
            return &wholeCopy_;
        }
        if (large) return nullptr;
        key.shape[1] = boxWidth * 4;
        key.shape[2] = boxHeight * 4;
        if (copy) {
            key.tex[0] = u0;
            key.tex[1] = t0;
            key.tex[2] = boxWidth;
            key.tex[3] = boxHeight;
        } else {
            texelCorners(v, texture, key.tex);
            key.shape[3] = kStretchedUpright;
        }
    } else {
        if (!turnedShape(v, kMaxPictureSide, key.shape)) return nullptr;
        texelCorners(v, texture, key.tex);
    }
    // A turned box is placed in whole pixels, as the blitter places them: the nearest to the quad's centre.
    auto placeTurned = [&](int width, int height) {
        at = {static_cast<int>(std::round((p[0]->x + p[3]->x - static_cast<float>(width)) / 2)),
              static_cast<int>(std::round((p[0]->y + p[3]->y - static_cast<float>(height)) / 2))};
    };
    // Quads of one batch often show the same picture one after another (a ring of bullets, a burst of
    // points): the look-up is then skipped.
    if (!lastPicture_ || !(lastPicture_->first == key)) {
        const auto it = pictures_.find(key);
        lastPicture_ = it != pictures_.end() ? &*it : nullptr;
    }
    if (lastPicture_) {
        Picture& kept = lastPicture_->second;
        if (!upright) placeTurned(kept.boxWidth, kept.boxHeight);
        kept.used = frame_;
        return &kept;
    }
    SDL_FPoint corners[4];
    if (!upright) {
        turnedBox(key.shape, boxWidth, boxHeight, corners);
        placeTurned(boxWidth, boxHeight);
    } else {
        const auto w = static_cast<float>(boxWidth), h = static_cast<float>(boxHeight);
        corners[0] = {0, h};
        corners[1] = {w, h};
        corners[2] = {0, 0};
        corners[3] = {w, 0};
    }

    makeRoomForPicture(2 * static_cast<size_t>(boxWidth) * static_cast<size_t>(boxHeight));
    ++picturesMade_;
    // The quad as cut, before colour: texels of the texture, or drawn once by SDL.
    const uint8_t* cut = nullptr;
    int pitch = 0;
    if (copy) {
        const Image& image = texture->getImage();
        pitch = image.getWidth() * 4;
        cut = image.getData() + static_cast<size_t>(key.tex[1]) * static_cast<size_t>(pitch) + static_cast<size_t>(key.tex[0]) * 4;
    } else {
        SDL_Surface* base = drawnBase(handle, v, key, boxWidth, boxHeight, corners);
        if (!base) return nullptr;
        cut = static_cast<const uint8_t*>(base->pixels);
        pitch = base->pitch;
    }
    // Coloured as SDL's blitter colours, with the clear border trimmed off.
    std::vector<uint8_t>& coloured = colouring_;
    coloured.resize(static_cast<size_t>(boxWidth) * static_cast<size_t>(boxHeight) * 4);
    int minX = boxWidth, minY = boxHeight, maxX = -1, maxY = -1;
    const bool additive = mode == SDL_BLENDMODE_ADD;
    for (int y = 0; y < boxHeight; ++y) {
        const uint8_t* from = cut + static_cast<size_t>(y) * static_cast<size_t>(pitch);
        uint8_t* to = &coloured[static_cast<size_t>(y) * static_cast<size_t>(boxWidth) * 4];
        for (int x = 0; x < boxWidth; ++x, from += 4, to += 4) {
            to[0] = static_cast<uint8_t>(from[0] * c.r / 255);
            to[1] = static_cast<uint8_t>(from[1] * c.g / 255);
            to[2] = static_cast<uint8_t>(from[2] * c.b / 255);
            to[3] = static_cast<uint8_t>(from[3] * c.a / 255);
            if (to[3] == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    Picture picture{nullptr, 0, 0, 0, 0, 0, 0, boxWidth, boxHeight, frame_, {}};
    if (maxX >= 0) {
        // Kept ready to draw into the target (in its layout, by the runs of each row that show), blended
        // or added as SDL's blitter would, a few pixels at a time.
        const int w = maxX - minX + 1, h = maxY - minY + 1;
        picture.x = minX;
        picture.y = minY;
        picture.partWidth = w;
        picture.partHeight = h;
        const size_t first = (static_cast<size_t>(minY) * static_cast<size_t>(boxWidth) + static_cast<size_t>(minX)) * 4;
        if (!picture.shown.init(&coloured[first], w, h, boxWidth * 4, target_->format->format,
                                additive ? RunPicture::Mode::Add : RunPicture::Mode::Blend))
            return nullptr;
        picturePixels_ += picture.shown.size();
    }
    lastPicture_ = &*pictures_.emplace(key, std::move(picture)).first;
    return &lastPicture_->second;
}

SDL_Surface* SdlRenderer::drawnBase(SDL_Texture* handle, const SDL_Vertex* quad, const PictureKey& shown, int w, int h,
                                    const SDL_FPoint corners[4]) {
    PictureKey key = shown;
    key.colour = kWhite;
    key.blend = kAsCut;
    if (auto it = pictures_.find(key); it != pictures_.end()) {
        it->second.used = frame_;
        return it->second.pixels;
    }
    SDL_Surface* base = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!base) return nullptr;
    // An upright stretched picture is SDL's smooth stretch of its texels, which the filler works out as SDL
    // does, with no texture of SDL's own to draw it into and read back (a growing explosion makes one a
    // frame); anything else SDL draws.
    const Texture2D* texture = shown.texture;
    const Image& image = texture->getImage();
    bool filled = false;
    if (shown.shape[3] == kStretchedUpright && texture->getFilter() == Texture2D::Filter::LINEAR &&
        image.getWidth() == texture->getPixelsWide() && image.getHeight() == texture->getPixelsHigh()) {
        SDL_Vertex at[4];
        for (int i = 0; i < 4; ++i) at[i] = {corners[i], {255, 255, 255, 255}, quad[i].tex_coord};
        const SDL_Rect all{0, 0, w, h};
        const QuadFiller::Texels texels{image.getData(), image.getWidth(), image.getHeight(), texture->getVersion()};
        filled = filler_.fill(base, all, all, texels, at, SDL_BLENDMODE_NONE, true);
    }
    if (!filled) {
        SDL_Texture* drawn = drawInto(renderer_, handle, quad, w, h, corners);
        if (drawn) SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, base->pixels, base->pitch);
        SDL_SetRenderTarget(renderer_, nullptr);
        applyClip();
        if (drawn) SDL_DestroyTexture(drawn);
        if (!drawn) {
            SDL_FreeSurface(base);
            return nullptr;
        }
    }
    picturePixels_ += static_cast<size_t>(w) * static_cast<size_t>(h);
    pictures_.emplace(key, Picture{base, 0, 0, w, h, 0, 0, w, h, frame_, {}});
    return base;
}

void SdlRenderer::applyClip() {
    if (clips_.empty()) {
        SDL_RenderSetClipRect(renderer_, nullptr);
        return;
    }
    SDL_Rect r;
    toPixels(clips_.back(), r.x, r.y, r.w, r.h);
    SDL_RenderSetClipRect(renderer_, &r);
}

void SdlRenderer::pushClip(const Rect& rect) {
    Rect clip = rect;
    if (!clips_.empty()) {
        clip = clips_.back().intersection(rect);
    }
    clips_.push_back(clip);
    applyClip();
}

void SdlRenderer::popClip() {
    if (!clips_.empty()) clips_.pop_back();
    applyClip();
}

bool SdlRenderer::readPixels(Image& out) {
    std::vector<uint8_t> pixels(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
    if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, pixels.data(), width_ * 4) != 0) {
        log("SdlRenderer: cannot read the frame: %s", SDL_GetError());
        return false;
    }
    return out.initWithRawData(pixels.data(), width_, height_);
}

}  // namespace eng
