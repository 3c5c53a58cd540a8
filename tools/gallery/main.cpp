// skyjoust-gallery: draws each effect animation and particle effect of the content pack over the fight's sky,
// offscreen, and writes one small PNG per effect for the README's gallery.
// Usage: skyjoust-gallery ASSET_DIR OUT_DIR [--sheet FILE]   (--sheet: all of them on one picture, for review)
//        skyjoust-gallery --half IN.png OUT.png              (a fight screenshot at half size, for the README)
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/armature/Armature.h"
#include "engine/armature/ArmatureAnimation.h"
#include "engine/armature/ArmatureDataManager.h"
#include "engine/base/Random.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/platform/HeadlessRunner.h"
#include "engine/platform/HeadlessView.h"
#include "engine/render/SdlRenderer.h"
#include "engine/resources/FileUtils.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace skyjoust {

namespace {

// An effect to show: an armature (file and name) or particle files, the frame to take, and the square of
// design points around the centre of the screen that the picture keeps.
struct Shot {
    std::string out;
    std::string armatureFile, armature;
    // May hold several files, which take() plays together at the same spot.
    std::vector<std::string> particles;
    int frame;
    // A side above kThumb shrinks the effect and one below enlarges it: 480 maps 3 points to one
    // thumbnail pixel, 120 spreads 3 points over 4.
    int side;
    std::string picture = {};  // a picture under the effect (the rage circles stand on one)
};

const int kThumb = 160;  // pixels a side
// Filled by crop() in the order of the shots; main() lays them out after the last one.
std::vector<std::vector<unsigned char>> thumbnails;  // kept for the review sheet

// Box-filters a square of the screenshot down to the thumbnail.
bool crop(const std::string& shot, int side, const std::string& out) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(shot.c_str(), &w, &h, &n, 3);
    if (!pixels) return false;
    std::vector<unsigned char> thumb(static_cast<size_t>(kThumb) * kThumb * 3);
    // The square is centred on the screenshot, so it shows the effect take() puts in the middle of
    // the screen. It may reach past the picture's edge when side is larger than the width or
    // height.
    const int x0 = w / 2 - side / 2, y0 = h / 2 - side / 2;
    for (int ty = 0; ty < kThumb; ++ty)
        for (int tx = 0; tx < kThumb; ++tx) {
            // Integer bounds that neighbouring boxes share, so no pixel is counted twice or left
            // out when shrinking. With side 240, tx 0 covers column 0 and tx 1 covers columns 1
            // and 2.
            int sx0 = x0 + tx * side / kThumb, sx1 = x0 + (tx + 1) * side / kThumb;
            int sy0 = y0 + ty * side / kThumb, sy1 = y0 + (ty + 1) * side / kThumb;
            unsigned sum[3] = {0, 0, 0}, count = 0;
            // With side 120 a box can come out empty, as tx 0 does with bounds 0 and 0; the max
            // then takes one pixel, which enlarges by repeating.
            for (int y = sy0; y < std::max(sy1, sy0 + 1); ++y)
                for (int x = sx0; x < std::max(sx1, sx0 + 1); ++x) {
                    // Pixels outside the screenshot are not counted, so a box across the edge
                    // averages what it has, and a box wholly outside turns black through the count
                    // test below.
                    if (x < 0 || y < 0 || x >= w || y >= h) continue;
                    for (int c = 0; c < 3; ++c) sum[c] += pixels[(static_cast<size_t>(y) * w + x) * 3 + c];
                    ++count;
                }
            for (int c = 0; c < 3; ++c)
                thumb[(static_cast<size_t>(ty) * kThumb + tx) * 3 + c] = static_cast<unsigned char>(count ? sum[c] / count : 0);
        }
    stbi_image_free(pixels);
    thumbnails.push_back(thumb);
    return stbi_write_png(out.c_str(), kThumb, kThumb, 3, thumb.data(), kThumb * 3) != 0;
}

// Draws one shot in a fresh scene with an offscreen renderer of its own, lets it run, then saves a
// full screenshot and crops it. Returns false when there is no renderer, nothing to show, or a
// picture cannot be written.
bool take(const Shot& shot, const std::string& outDir) {
    eng::Director& director = eng::Director::getInstance();
    const eng::Size frame = director.getVisibleSize();
    auto offscreen = eng::SdlRenderer::createOffscreen(static_cast<int>(frame.width), static_cast<int>(frame.height), frame);
    if (!offscreen) return false;
    director.setView(eng::HeadlessView::create(frame, offscreen.get()));
    eng::Scene* scene = eng::Scene::create();
    director.runWithScene(scene);
    director.mainLoop(0);
    const eng::Vec2 centre(frame.width / 2, frame.height / 2);
    // Sky at -10, ground picture at -1 and effects at the default order keep the effect in front.
    // A sky that cannot be created does not fail the shot.
    if (eng::Sprite* sky = eng::Sprite::create("res/bg.jpg")) {
        sky->setPosition(centre);
        scene->addChild(sky, -10);
    }
    if (!shot.picture.empty())
        if (eng::Sprite* under = eng::Sprite::create(shot.picture)) {
            under->setPosition(centre);
            scene->addChild(under, -1);
        }
    // One effect that loads is enough: with three particle files of which one fails, the shot is
    // still taken.
    bool shown = false;
    if (!shot.armature.empty()) {
        eng::ArmatureDataManager::getInstance().addArmatureFileInfo(shot.armatureFile);
        if (eng::Armature* a = eng::Armature::create(shot.armature)) {
            a->setPosition(centre);
            scene->addChild(a);
            a->getAnimation()->playWithIndex(0);
            shown = true;
        }
    }
    for (const std::string& file : shot.particles)
        if (eng::ParticleSystem* p = eng::ParticleSystem::create(file)) {
            p->setPosition(centre);
            scene->addChild(p);
            shown = true;
        }
    if (!shown) {
        std::fprintf(stderr, "skyjoust-gallery: nothing to show for %s\n", shot.out.c_str());
        return false;
    }
    eng::HeadlessRunner::run(static_cast<uint64_t>(shot.frame));
    const std::string full = outDir + "/.shot.png";
    bool ok = director.saveScreenshot(full) && crop(full, shot.side, outDir + "/" + shot.out + ".png");
    // The full screenshot is only a step on the way to the thumbnail, so it goes even when the
    // crop failed; the next shot reuses the name.
    std::filesystem::remove(full);
    scene->removeAllChildren();
    return ok;
}

// Halves a picture by averaging each 2 x 2 block.
bool half(const char* in, const char* out) {
    int w = 0, h = 0, n = 0;
    unsigned char* pixels = stbi_load(in, &w, &h, &n, 3);
    if (!pixels) return false;
    // Rounds down, so an odd last row or column is dropped: 481 x 801 gives 240 x 400.
    const int hw = w / 2, hh = h / 2;
    std::vector<unsigned char> small(static_cast<size_t>(hw) * hh * 3);
    for (int y = 0; y < hh; ++y)
        for (int x = 0; x < hw; ++x)
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int dx, int dy) { return pixels[((static_cast<size_t>(2 * y + dy)) * w + 2 * x + dx) * 3 + c]; };
                // The + 2 rounds to nearest: a sum of 6 gives 2, where plain division by 4 would
                // give 1.
                small[(static_cast<size_t>(y) * hw + x) * 3 + c] =
                    static_cast<unsigned char>((at(0, 0) + at(1, 0) + at(0, 1) + at(1, 1) + 2) / 4);
            }
    stbi_image_free(pixels);
    return stbi_write_png(out, hw, hh, 3, small.data(), hw * 3) != 0;
}

std::string particle(const char* name) { return std::string("res/particle/") + name + ".plist"; }

}  // namespace

}  // namespace skyjoust

int main(int argc, char** argv) {
    using namespace skyjoust;
    // Tested before the normal form, because with three arguments "--half" would otherwise pass as
    // the asset folder. This mode needs no engine or assets.
    if (argc == 4 && std::string(argv[1]) == "--half") return half(argv[2], argv[3]) ? 0 : 1;
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s ASSET_DIR OUT_DIR\n", argv[0]);
        return 2;
    }
    eng::FileUtils::getInstance().setAssetRoot(argv[1]);
    std::filesystem::create_directories(argv[2]);
    // Seeded once for the whole run and not per shot, so random numbers drawn through the engine
    // follow one fixed sequence across the shots.
    eng::seedRandom(1);
    const std::string bomb = "res/animation/effect/bomb/", fx = "res/particle/", ui = "res/animation/effect/ui_main/";
    // Fields in order: output name, armature file, armature name, particle files, frame, side and,
    // for two of them, the picture underneath. Armature shots leave the particle list empty and
    // particle shots leave the armature strings empty.
    const std::vector<Shot> shots = {
        {"fx_baozha", bomb + "baozha.ExportJson", "baozha", {}, 10, 160},
        {"fx_baozha2", bomb + "baozha2.ExportJson", "baozha2", {}, 14, 240},
        {"fx_boss_come", fx + "boss_come/boss_come.ExportJson", "boss_come", {}, 40, 480},
        {"fx_hudunbaozha", fx + "hudunbaozha.ExportJson", "hudunbaozha", {}, 10, 200},
        {"fx_baozoutexiao", fx + "baozou/baozoutexiao.ExportJson", "baozoutexiao", {}, 18, 240},
        {"fx_chongcipart", fx + "chongcipart.ExportJson", "chongcipart", {}, 12, 320},
        {"fx_zhongjibisha", fx + "zhongjibisha.ExportJson", "zhongjibisha", {}, 14, 480},
        {"fx_zuoqi_01", fx + "zhufu/zuoqi_01.ExportJson", "zuoqi_01", {}, 20, 200},
        {"fx_gongjijiaqiang", fx + "gongjijiaqiang.ExportJson", "gongjijiaqiang", {}, 24, 200},
        {"fx_baozoubianshen", fx + "baozou/baozoubianshen.ExportJson", "baozoubianshen", {}, 40, 320,
         "res/particle/baozou/baozoubianshenfazhen0.png"},
        {"fx_baozoubianshenblue", fx + "baozou/baozoubianshenblue.ExportJson", "baozoubianshenblue", {}, 40, 320,
         "res/particle/baozou/baozoubianshenfazhenblue0.png"},
        {"fx_xiaomonvtexiao", fx + "xiaomonvtexiao.ExportJson", "xiaomonvtexiao", {}, 20, 200},
        {"fx_thunder_warning", fx + "thunder_warning.ExportJson", "thunder_warning", {}, 64, 320},
        {"fx_shop", ui + "shop.ExportJson", "shop", {}, 40, 160},
        {"fx_tuhaodalibaoshouye", ui + "tuhaodalibaoshouye.ExportJson", "tuhaodalibaoshouye", {}, 44, 160},
        {"px_craft_hit", "", "", {particle("A0007_0101"), particle("A0007_0102"), particle("A0007_0103")}, 12, 200},
        {"px_dragon_hit", "", "", {particle("dragon_101_hit_1"), particle("dragon_101_hit_2"), particle("dragon_101_hit_3")}, 8, 120},
        {"px_black_hole", "", "", {particle("A0005_0601"), particle("A0005_0602"), particle("A0005_0603"), particle("A0005_0604"), particle("A0005_0605")}, 60, 240},
        {"px_force_field", "", "", {particle("lichang1_1"), particle("lichang1_2")}, 60, 240},
        {"px_pickup_force_field", "", "", {particle("A0005_0501")}, 60, 200},
        {"px_ultrasound", "", "", {particle("A0005_0701")}, 20, 320},
        {"px_poison", "", "", {particle("duqou1_1"), particle("zhognduchixu1_1"), particle("zhognduchixu1_2")}, 60, 120},
        {"px_thunder", "", "", {particle("leiqou1_1"), particle("leiqou1_2"), particle("mabichixu1_1")}, 30, 120},
        {"px_ice_hit", "", "", {particle("bingbao1_1"), particle("bingbao1_2"), particle("bingbao1_3"), particle("bingbao1_4")}, 10, 160},
        {"px_frozen", "", "", {particle("bingdongchixu1_01"), particle("bingdongchixu1_2")}, 60, 120},
        {"px_thunder_hit", "", "", {particle("shandianjizhong"), particle("shandianjizhong1_1"), particle("shandianjizhong1_2")}, 8, 160},
        {"px_pickup", "", "", {particle("A000201"), particle("A000202")}, 10, 160},
        {"px_mp_full", "", "", {particle("A0010_1")}, 14, 160},
        {"px_skill_102", "", "", {particle("zongse1_1"), particle("zongse1_2"), particle("zongse1_4")}, 30, 200},
        {"px_dash", "", "", {particle("jijia1_1"), particle("jijia1_2"), particle("jijia1_3")}, 10, 240},
    };
    int failures = 0;
    // A failed shot is counted and the rest still run; the count decides the exit code.
    for (const Shot& shot : shots)
        if (!take(shot, argv[2])) {
            std::fprintf(stderr, "skyjoust-gallery: could not draw %s\n", shot.out.c_str());
            ++failures;
        }
    eng::Director::destroyInstance();
    // The sheet comes from the thumbnails in memory, so it can be built after the engine is gone.
    // A shot that failed before its crop leaves no gap: later ones move up.
    if (argc >= 5 && std::string(argv[3]) == "--sheet" && !thumbnails.empty()) {
        // Rounds the rows up: 30 pictures make 5 rows of 6, and 31 would make 6.
        const int columns = 6, rows = static_cast<int>((thumbnails.size() + columns - 1) / columns);
        const int w = columns * kThumb;
        std::vector<unsigned char> sheet(static_cast<size_t>(w) * rows * kThumb * 3);
        // Copies row by row to column i % 6 and row i / 6 of the grid: picture 8 goes to column 2,
        // row 1, so its top left pixel is at x 320, y 160.
        for (size_t i = 0; i < thumbnails.size(); ++i)
            for (int y = 0; y < kThumb; ++y)
                std::copy_n(thumbnails[i].begin() + static_cast<long>(y) * kThumb * 3, kThumb * 3,
                            sheet.begin() + ((static_cast<long>(i / columns) * kThumb + y) * w + static_cast<long>(i % columns) * kThumb) * 3);
        stbi_write_png(argv[4], w, rows * kThumb, 3, sheet.data(), w * 3);
    }
    std::printf("skyjoust-gallery: %zu pictures in %s\n", shots.size() - failures, argv[2]);
    return failures ? 1 : 0;
}
