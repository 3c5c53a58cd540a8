/*
 * Plays a single bullet pattern on its own, in a window or headless, for a set number of frames.
 * runPatternCommand checks the file, seeds the random numbers, sets up a view and a scene, and
 * adds a player that loads the barrage and starts it. Before each barrage update the player puts
 * the emitters back at the shooter's place. After each frame the command can append a JSON trace
 * line and save a screenshot.
 */
#include "src/barrage/PatternPlayer.h"

#include <memory>

#include <SDL.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "engine/base/Random.h"
#include "engine/platform/HeadlessRunner.h"
#include "engine/platform/HeadlessView.h"
#include "engine/platform/InputPump.h"
#include "engine/platform/Window.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/resources/SpriteFrameCache.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "src/barrage/BarrageSystem.h"
#include "src/barrage/BarrageTypes.h"
#include "src/barrage/BulletShowInfoLib.h"
#include "src/barrage/BulletTextureCache.h"
#include "src/barrage/Emitter.h"

namespace skyjoust {

// The returned player is autoreleased, so the caller has to give it an owner soon;
// runPatternCommand adds it to the scene at once.
PatternPlayer* PatternPlayer::create(const PatternOptions& options) {
    auto* player = new PatternPlayer();
    if (!player->init(options)) {
        player->release();
        return nullptr;
    }
    player->autorelease();
    return player;
}

bool PatternPlayer::init(const PatternOptions& options) {
    mOptions = options;
    // Every side other than "player" plays as the enemy.
    const bool player = options.side == "player";
    const std::string sheet = player ? "res/bullets/self_plane_bullets" : "res/bullets/bullets";
    mShooter = player ? kPlayerShooter : kEnemyShooter;

    eng::FileUtils& files = eng::FileUtils::getInstance();
    eng::SpriteFrameCache::getInstance().addSpriteFramesWithFile(sheet + ".plist");
    mCache = BulletTextureCache::create(sheet + (player ? ".jpg" : ".png"));
    addChild(mCache);
    auto* library = BulletShowInfoLib::creat(files.getStringFromFile(sheet + ".json"));
    addChild(library);

    mSystem = BarrageSystem::create(mCache, library, player ? OWNER_DRAGON : OWNER_ENEMY);
    mSystem->deserializeFromeFile(options.name);
    // Only an enemy barrage gets this delegate, so only there does options.target supply the
    // plane's position.
    if (!player) mSystem->setSystemDelegate(this);
    addChild(mSystem);
    // Before the system's own update, as the unit carrying a barrage places its emitters first.
    scheduleUpdateWithPriority(-1);
    // Places the emitters once by hand, so that they already stand at the shooter when the system
    // starts, before the first update().
    placeEmitters();
    mSystem->startSystem();
    return true;
}

void PatternPlayer::placeEmitters() {
    for (Emitter* emitter : mSystem->getEmitterArray()) {
        // An emitter bound to something else is not placed here; its position is left alone.
        if (emitter->getBindingDataModel().getBindingOthers()) continue;
        emitter->setPosition(mShooter + eng::Vec2{emitter->getCoordinateXOffset(), emitter->getCoordinateYOffset()});
    }
}

void PatternPlayer::update(float /*dt*/) { placeEmitters(); }

// Without a target, found is set to false and a default Vec2 comes back; found itself may be null.
eng::Vec2 PatternPlayer::targetPlanePosition(bool* found) {
    if (found) *found = mOptions.target.has_value();
    return mOptions.target.value_or(eng::Vec2{});
}

// One JSON object without line breaks, so the trace file holds one frame per line; the bullets
// come in the cache's own order.
std::string PatternPlayer::traceLine(uint64_t frame) const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> w(buffer);
    w.StartObject();
    w.Key("frame");
    w.Uint64(frame);
    w.Key("bullets");
    w.StartArray();
    for (Bullet* b : mCache->getAllBullets()) {
        w.StartObject();
        w.Key("id");
        w.Uint(b->getSerial());
        w.Key("x");
        w.Double(b->getPositionX());
        w.Key("y");
        w.Double(b->getPositionY());
        w.Key("speed");
        w.Double(b->getBulletSpeed());
        w.Key("direction");
        w.Double(b->getBulletSpeedDirection());
        w.Key("kind");
        w.Int(b->getBulletTypeId());
        w.Key("age");
        w.Double(b->getAge());
        w.EndObject();
    }
    w.EndArray();
    w.EndObject();
    return std::string(buffer.GetString(), buffer.GetSize());
}

namespace {
// unique_ptr calls its deleter only for a non-null pointer, so a run without a trace never reaches
// fclose.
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
    // Seeded before the player exists, so that numbers drawn while the pattern loads follow from
    // the seed as well.
    eng::seedRandom(options.seed);
    eng::Director& director = eng::Director::getInstance();
    const eng::Size frame = director.getFrameSize();
    // Declared out here because the headless view gets only a raw pointer to it: it has to last
    // until the director is destroyed below.
    std::unique_ptr<eng::SdlRenderer> offscreen;
    eng::Window* window = options.window ? eng::Window::create("skyjoust pattern " + options.name, frame) : nullptr;
    // A null window, whether not asked for or not created, leads to the headless view. That view
    // gets a renderer only when a screenshot is wanted.
    if (window) {
        director.setView(window);
    } else {
        if (!options.screenshot.empty())
            offscreen = eng::SdlRenderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height),
                                                          director.getVisibleSize());
        director.setView(eng::HeadlessView::create(frame, offscreen.get()));
    }
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    director.mainLoop(0);  // the scene starts running at the end of a frame
    PatternPlayer* player = PatternPlayer::create(options);
    scene->addChild(player);

    int status = 0;
    // Without a frame of its own the screenshot falls on the last one: with frames 600 and
    // screenshotAt 0 it is taken after frame 600.
    const uint64_t shotAt = options.screenshotAt ? options.screenshotAt : options.frames;
    auto afterFrame = [&](uint64_t n) {
        if (trace) {
            const std::string line = player->traceLine(n);
            std::fprintf(trace.get(), "%s\n", line.c_str());
        }
        // The order of the tests matters: saveScreenshot runs only on the chosen frame. A failure
        // sets the exit status but lets the run and its trace go on.
        if (!options.screenshot.empty() && n == shotAt && !director.saveScreenshot(options.screenshot)) {
            std::fprintf(stderr, "skyjoust pattern: could not write the screenshot %s\n", options.screenshot.c_str());
            status = 1;
        }
    };
    if (window) {
        bool quit = false;
        eng::InputPump pump(director.getEventDispatcher(), window->getFrameSize(), director.getVisibleSize());
        pump.onQuit = [&] { quit = true; };
        // With a window, 0 frames means until quit. A quit seen by pump() still lets the current
        // frame run and be traced before the loop ends.
        for (uint64_t n = 1; !quit && (options.frames == 0 || n <= options.frames); ++n) {
            pump.pump();
            director.mainLoop(director.getAnimationInterval());
            afterFrame(n);
            // The delay is cut to whole milliseconds, so an interval of 1/60 s waits 16 ms, on top
            // of the time the frame itself took.
            SDL_Delay(static_cast<uint32_t>(director.getAnimationInterval() * 1000));
        }
    } else {
        for (uint64_t n = 1; n <= options.frames; ++n) {
            // Steps one frame per call so that afterFrame sees each of them.
            eng::HeadlessRunner::run(1);
            afterFrame(n);
        }
    }
    // The trace closes before the director goes; player must not be used past the next line.
    trace.reset();
    eng::Director::destroyInstance();
    return status;
}

}  // namespace skyjoust
