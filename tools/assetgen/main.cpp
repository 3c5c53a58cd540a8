// skyjoust-assetgen: draws the game's pictures and writes the sprite sheets, effect animations and particle
// files; with --sounds it synthesises the sounds instead (a separate build step, so that changing the art
// does not wait for the music, and the other way round).
// Usage: skyjoust-assetgen ASSET_DIR [--contact FILE] | skyjoust-assetgen ASSET_DIR --sounds
// The output is the same, byte for byte, on every run.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/assetgen/BulletArt.h"
#include "tools/assetgen/CollisionArt.h"
#include "tools/assetgen/CraftArt.h"
#include "tools/assetgen/EffectArmatures.h"
#include "tools/assetgen/EffectArt.h"
#include "tools/assetgen/EnemyArt.h"
#include "tools/assetgen/HudArt.h"
#include "tools/assetgen/ImageFile.h"
#include "tools/assetgen/ParticleArt.h"
#include "tools/assetgen/Sheet.h"
#include "tools/assetgen/SkyArt.h"
#include "tools/assetgen/SoundArt.h"

using namespace skyjoust;

namespace skyjoust { bool writePrefightArt(); }

namespace {

// The contact sheet: a sample of everything over the fight background, for the README and for reviewing art.
Canvas contactSheet(const Sheet& enemyBullets, const Sheet& playerBullets, const Sheet& hud) {
    const int W = 1440, H = 2000;
    Canvas out(W, H);
    Canvas sky = SkyArt::sky();
    for (int x = 0; x < W; x += sky.width())
        for (int y = 0; y < H; y += sky.height()) out.draw(sky, x, y);
    int y = 10;
    // The bullet sheets enlarged to the full width.
    for (const Canvas* s : {&enemyBullets.picture(), &playerBullets.picture()}) {
        int h = s->height() * W / s->width();
        out.draw(s->scaled(W, h), 0, y);
        y += h + 10;
    }
    for (int i = 0; i < 5; ++i) out.draw(CraftArt::dragon(101 + i, 280, 0.1f, true), i * 288, y);
    y += 280;
    for (int i = 0; i < 5; ++i) {
        out.draw(CraftArt::wingman(301 + i, 160, 0.1f), i * 288 + 10, y);
        out.draw(CraftArt::rider(201 + i, 96), i * 288 + 180, y + 30);
    }
    y += 170;
    int x = 0;
    for (const auto& k : EnemyArt::kinds()) {
        if (k.boss) continue;
        int size = k.size * 3 / 2;
        if (x + size > W) {
            x = 0;
            y += 170;
        }
        out.draw(EnemyArt::render({k.name, size, false}, 0.1f, false), x, y);
        x += size + 4;
    }
    y += 175;
    x = 0;
    // The bosses at 240 px, five and an enraged one to a row.
    for (const auto& k : EnemyArt::kinds())
        if (k.boss) {
            out.draw(EnemyArt::render({k.name, 240, true}, 0.1f, false), x, y);
            x += 240;
        }
    out.draw(EnemyArt::render({"boss_hydra", 240, true}, 0.3f, true), x, y);
    y += 295;
    for (int f = 0; f < 8; ++f) out.draw(EffectArt::explosion(f / 7.0f, 120, 7u), f * 124, y);
    for (int f = 0; f < 8; ++f) out.draw(EffectArt::coin(f * 2, 16, 40), 1000 + f * 44, y);
    for (int f = 0; f < 8; ++f) out.draw(EffectArt::pointGem(f, 8, 40), 1000 + f * 44, y + 48);
    y += 125;
    out.draw(hud.picture(), 0, y);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s ASSET_DIR [--contact FILE | --sounds]\n", argv[0]);
        return 2;
    }
    ImageFile::setRoot(argv[1]);
    const char* contact = nullptr;
    bool sounds = false;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--contact") == 0 && i + 1 < argc) contact = argv[i + 1];
        if (std::strcmp(argv[i], "--sounds") == 0) sounds = true;
    }
    auto start = std::chrono::steady_clock::now();
    bool ok = true;
    if (sounds) {
        ok = SoundArt::writeAll();
        double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("assetgen: %zu sound files in %.2f s\n", ImageFile::written().size(), secs);
        return ok ? 0 : 1;
    }

    Sheet enemy(1024);
    BulletArt::addEnemyBullets(enemy);
    CollisionArt::addMarkers(enemy);
    ok &= enemy.write("res/bullets", "bullets");

    Sheet player(1024);
    BulletArt::addPlayerBullets(player);
    ok &= player.write("res/bullets", "self_plane_bullets", true);

    ok &= CollisionArt::writeImages();
    ok &= CraftArt::writeAll();

    ok &= EnemyArt::writeAll();

    ok &= EffectArt::writeAll();
    ok &= EffectArmatures::writeAll();
    ok &= ParticleArt::writeAll();
    ok &= SkyArt::writeAll();
    Sheet hud(1024);
    ok &= HudArt::writeAll(hud);
    ok &= writePrefightArt();  // tools/assetgen/PrefightArt.cpp: the hangar screen's pieces
    if (contact) ok &= ImageFile::writePictureTo(contact, contactSheet(enemy, player, hud));

    // The pictures are built, not committed: the generator keeps the asset folder's ignore list in step with
    // what it writes (the list itself is committed, so a change in it shows up in review).
    std::vector<std::string> files = ImageFile::written();
    std::sort(files.begin(), files.end());
    std::string ignore = "# Written by skyjoust-assetgen (tools/assetgen): the generated art, rebuilt by every build.\n";
    for (const std::string& f : files) ignore += "/" + f + "\n";
    ok &= ImageFile::writeText(".gitignore", ignore);

    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %zu files in %.2f s\n", ImageFile::written().size(), secs);
    return ok ? 0 : 1;
}
