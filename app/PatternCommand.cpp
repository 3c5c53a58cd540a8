#include "app/PatternCommand.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "app/DesignerSession.h"
#include "engine/base/Random.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/HostLoop.h"
#include "engine/platform/Window.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace skyjoust {

namespace {
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
}  // namespace

int runPatternCommand(const PatternOptions& options) {
    const std::string path = "res/table/bullets/" + options.name + ".json";
    if (!eng::FileUtils::getInstance().isFileExist(path)) {
        std::fprintf(stderr, "skyjoust pattern: no pattern %s\n", path.c_str());
        return 1;
    }
    std::unique_ptr<std::FILE, FileCloser> trace;
    if (!options.trace.empty()) {
        trace.reset(std::fopen(options.trace.c_str(), "w"));
        if (!trace) {
            std::fprintf(stderr, "skyjoust pattern: cannot write %s\n", options.trace.c_str());
            return 1;
        }
    }
    eng::Director& director = eng::Director::getInstance();
    const eng::Size frame = director.getFrameSize();
    eng::Window* window = options.window ? eng::Window::create("skyjoust pattern " + options.name, frame) : nullptr;
    if (window)
        director.setView(window);
    else if (!options.screenshot.empty())
        director.setView(eng::HeadlessView::createOffscreen(frame, director.getVisibleSize()));
    else
        director.setView(eng::HeadlessView::create(frame));
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    director.mainLoop(0);  // the scene starts running at the end of a frame

    // Each play starts the pattern from its first frame with the same random draws.
    PatternPlayer* player = nullptr;
    auto play = [&] {
        if (player) player->removeFromParent();
        eng::seedRandom(options.seed);
        player = PatternPlayer::create(options);
        scene->addChild(player);
    };
    // In a window the files are watched from their first read.
    std::unique_ptr<DesignerSession> designer;
    if (window) designer = std::make_unique<DesignerSession>(play);
    play();

    eng::HostLoop loop;
    if (designer) designer->attach(loop);
    if (trace)
        loop.afterFrame = [&](uint64_t n) {
            const std::string line = player->traceLine(n);
            std::fprintf(trace.get(), "%s\n", line.c_str());
        };
    if (!options.screenshot.empty())
        loop.setScreenshot(options.screenshot, options.screenshotAt ? options.screenshotAt : eng::HostLoop::kLastFrame);
    int status = 0;
    // A pattern never ends by itself: headless, no frame count is no frames.
    if (window || options.frames > 0) {
        loop.run(options.frames);
        if (!loop.screenshotWritten()) {
            std::fprintf(stderr, "skyjoust pattern: could not write the screenshot %s\n", options.screenshot.c_str());
            status = 1;
        }
    }
    // A trace that did not reach its file whole (a full disk or device) fails the command.
    if (trace && (std::fflush(trace.get()) != 0 || std::ferror(trace.get()) || std::fclose(trace.release()) != 0)) {
        std::fprintf(stderr, "skyjoust pattern: cannot write %s: %s\n", options.trace.c_str(), std::strerror(errno));
        status = 1;
    }
    trace.reset();
    designer.reset();
    eng::Director::destroyInstance();
    return status;
}

}  // namespace skyjoust
