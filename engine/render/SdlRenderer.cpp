#include "engine/render/SdlRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/resources/Image.h"
#include "engine/resources/Texture2D.h"

namespace eng {

namespace {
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
    r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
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
    r->setup(width, height, designSize);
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
    r->setup(width, height, designSize);
    return r;
}

void SdlRenderer::setup(int width, int height, const Size& designSize) {
    width_ = width;
    height_ = height;
    scaleX_ = designSize.width > 0 ? static_cast<float>(width) / designSize.width : 1;
    scaleY_ = designSize.height > 0 ? static_cast<float>(height) / designSize.height : 1;
}

SdlRenderer::~SdlRenderer() {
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
    clips_.clear();
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, c.r, c.g, c.b, c.a);
    SDL_RenderClear(renderer_);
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
    if (handle) SDL_SetTextureBlendMode(handle, mode);
    else SDL_SetRenderDrawBlendMode(renderer_, mode);
    SDL_RenderGeometry(renderer_, handle, scratch_.data(), static_cast<int>(vertexCount), indices,
                       static_cast<int>(indexCount));
    ++drawCalls_;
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
