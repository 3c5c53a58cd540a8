#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/scene/Node.h"

namespace skyjoust {

class BarrageSystem;
class BulletShowInfoLib;
class BulletTextureCache;

// The small barrage a dragon or a wing-man shoots in the pre-fight scene: a container node holding the
// player bullet sheet (additive), the player bullet library and one barrage system of the player's side.
// Its owner places the container in the scene.
class PreviewBarrage {
public:
    PreviewBarrage();
    PreviewBarrage(const PreviewBarrage&) = delete;
    PreviewBarrage& operator=(const PreviewBarrage&) = delete;

    eng::Node* getContainer() const { return container_.get(); }
    skyjoust::BulletTextureCache* getCache() const { return cache_; }
    skyjoust::BulletShowInfoLib* getLibrary() const { return library_; }
    skyjoust::BarrageSystem* getSystem() const { return system_; }

    // Loads the pattern "res/table/bullets/<name>.json" and starts it.
    void play(const std::string& pattern);
    // Removes the emitters; bullets in flight fly on.
    void stop();
    // Destroys every bullet of the sheet at once.
    void clearBullets();

    // The player bullet kinds' text, read once and kept: every dragon and wing-man builds a preview, a
    // dragon a revival offers in a fight too, and none of them reads the file again.
    static const std::string& playerBulletKinds();
    static bool isPlayerBulletKindsKept();
    // A file the designer took up anew: the kept kinds are read again when it is theirs.
    static void forgetFile(const std::string& name);

private:
    eng::RefPtr<eng::Node> container_;
    skyjoust::BulletTextureCache* cache_ = nullptr;  // children of the container
    skyjoust::BulletShowInfoLib* library_ = nullptr;
    skyjoust::BarrageSystem* system_ = nullptr;
};

}  // namespace skyjoust
