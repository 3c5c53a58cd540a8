#pragma once

#include <string>

#include "engine/base/Create.h"
#include "engine/scene/Node.h"

namespace eng {
class DrawNode;
class Label;
}  // namespace eng

namespace skyjoust {

// A strip of text over the top of the scene: the lint lines of the files that do not read (on red), shown
// until they read again, and the state of the frame clock when it is held or not at its normal speed.
// Hidden while there is nothing to say. It stays over whatever scene runs.
class ReloadBanner : public eng::Node {
public:
    static constexpr int kZOrder = 1 << 20;

    static ReloadBanner* create();
    bool init() override;

    // The lint lines; empty: none.
    void setMessage(const std::string& text);
    const std::string& getMessage() const { return message_; }
    // One line about the clock ("paused at frame 812"); empty: none.
    void setStatus(const std::string& text);
    const std::string& getStatus() const { return status_; }
    // Moves the banner onto the running scene when that changed.
    void followRunningScene();

private:
    friend struct eng::Factory;
    ReloadBanner() = default;

    void layOut();

    std::string message_;
    std::string status_;
    eng::DrawNode* back_ = nullptr;  // a child
    eng::Label* text_ = nullptr;     // a child
};

}  // namespace skyjoust
