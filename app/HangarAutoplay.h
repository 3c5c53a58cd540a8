#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace skyjoust {

class PreFightScene;

// Walks the pre-fight scene through a fixed script with real taps on its widgets: turn each carousel, try
// a locked dragon, load the best characters owned, upgrade the dragon when the gold allows, fight. After
// each step it prints one JSON line on standard output: the step, the page shown, the craft loaded, the
// gold and the whole bag. The dialogs its taps open (an unlock's purchase) are answered by the pilot's
// dialog policy (AutoplayDriver), so a run repeats exactly.
class HangarAutoplay {
public:
    // Called before every frame; true while the hangar is the running scene.
    bool beforeFrame();

    // Frames between one tap and the next: a page turn, or a rollback of two pages, comes to rest.
    static constexpr int kStepFrames = 75;

private:
    struct Step {
        std::string name;
        // Taps what the step needs; returns false to be called again after the next pause (a roll at a time).
        std::function<bool(PreFightScene&)> run;
        bool reportAtOnce = false;
    };
    static std::vector<Step> script();
    void report(PreFightScene& scene, const std::string& step) const;

    std::vector<Step> steps_ = script();
    size_t next_ = 0;
    int wait_ = kStepFrames;
    int tries_ = 0;
    std::string pending_;  // the step whose line is printed once it has come to rest
};

}  // namespace skyjoust
