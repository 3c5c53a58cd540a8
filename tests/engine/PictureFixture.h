/*
 * Support for picture tests: a fixture that starts each test with empty caches, the picture
 * fixtures as asset root and the log collected in a vector, and a renderer that stores its
 * triangle draws instead of showing them.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/Renderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/resources/TextureCache.h"
#include "tests/HeadlessFixture.h"

// A headless engine whose assets are the picture fixtures, with the log captured and fresh caches.
class PictureTest : public HeadlessTest {
protected:
    void SetUp() override {
        HeadlessTest::SetUp();
        eng::TextureCache::destroyInstance();
        eng::SpriteFrameCache::destroyInstance();
        eng::FileUtils::getInstance().setAssetRoot(SKYJOUST_FIXTURES "/pictures");
        eng::setLogSink([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override {
        // The sink captures this fixture, so it has to go before the fixture does; a later log
        // line would otherwise write to a dead vector.
        eng::setLogSink({});
        eng::SpriteFrameCache::destroyInstance();
        eng::TextureCache::destroyInstance();
        eng::FileUtils::destroyInstance();
        HeadlessTest::TearDown();
    }

    std::vector<std::string> logLines;
};

// Remembers every draw call, so tests can look at what reached the renderer.
class RecordingRenderer : public eng::NullRenderer {
public:
    // Vertices and indices are copied because the caller's arrays need not outlive the draw call.
    // The texture is a plain pointer and is not kept alive.
    struct Call {
        std::vector<eng::Vertex> vertices;
        std::vector<int> indices;
        eng::Texture2D* texture;
        eng::BlendFunc blend;
    };
    void drawTriangles(const eng::Vertex* v, size_t nv, const int* idx, size_t ni, eng::Texture2D* texture,
                       const eng::BlendFunc& blend) override {
        calls.push_back({std::vector<eng::Vertex>(v, v + nv), std::vector<int>(idx, idx + ni), texture, blend});
    }
    std::vector<Call> calls;
};
