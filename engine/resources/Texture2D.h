#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Ref.h"
#include "engine/base/Size.h"
#include "engine/resources/Image.h"

namespace eng {

class Renderer;

// A picture ready to draw. Its pixels stay in memory (pixel tests read them headless); the renderer
// makes its own GPU-side copy the first time the texture is drawn, and again after the pixels change.
class Texture2D : public Ref {
public:
    enum class Filter : uint8_t { LINEAR, NEAREST };
    enum class Wrap : uint8_t { CLAMP, REPEAT };

    Texture2D() = default;
    static Texture2D* create(Image* image);

    bool init(const Image* image);
    bool initWithData(const uint8_t* rgba, int width, int height);
    // Replaces the pixels (a label's text changed); the renderer uploads them again.
    bool updateWithData(const uint8_t* rgba, int width, int height) { return initWithData(rgba, width, height); }

    int getPixelsWide() const { return image_.getWidth(); }
    int getPixelsHigh() const { return image_.getHeight(); }
    // The size in pixels, which is also its size in design points.
    Size getContentSize() const { return {static_cast<float>(getPixelsWide()), static_cast<float>(getPixelsHigh())}; }
    const Image& getImage() const { return image_; }
    bool hasPremultipliedAlpha() const { return false; }
    const std::string& getPath() const { return path_; }
    void setPath(const std::string& path) { path_ = path; }

    void setTexParameters(Filter filter, Wrap wrapS, Wrap wrapT);
    void setAntiAliasTexParameters() { setTexParameters(Filter::LINEAR, wrapS_, wrapT_); }
    void setAliasTexParameters() { setTexParameters(Filter::NEAREST, wrapS_, wrapT_); }
    Filter getFilter() const { return filter_; }
    Wrap getWrapS() const { return wrapS_; }
    Wrap getWrapT() const { return wrapT_; }

    // Bumped whenever the pixels or parameters change, so the renderer knows its copy is stale.
    uint32_t getVersion() const { return version_; }
    // The renderer's copy: only the renderer that made it reads or sets it.
    void* getBackendHandle(const Renderer* renderer) const { return renderer == backendOwner_ ? backendHandle_ : nullptr; }
    uint32_t getBackendVersion() const { return backendVersion_; }
    void setBackendHandle(Renderer* renderer, void* handle, uint32_t version);

protected:
    ~Texture2D() override;

private:
    Image image_;
    std::string path_;
    Filter filter_ = Filter::LINEAR;
    Wrap wrapS_ = Wrap::CLAMP, wrapT_ = Wrap::CLAMP;
    uint32_t version_ = 1;
    Renderer* backendOwner_ = nullptr;
    void* backendHandle_ = nullptr;
    uint32_t backendVersion_ = 0;
};

}  // namespace eng
