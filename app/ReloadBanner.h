#pragma once

#include <string>

#include "engine/base/Create.h"
#include "engine/scene/Node.h"

namespace eng {
class DrawNode;
class Label;
}  // namespace eng

namespace skyjoust {

// A strip of text over the top of the scene: the lint lines of the files that do not read, shown until
// they read again. Hidden while there is nothing to say. It stays over whatever scene runs.
class ReloadBanner : public eng::Node {
public:
    static constexpr int kZOrder = 1 << 20;

    static ReloadBanner* create();
    bool init() override;

    // Empty hides the banner.
    void setMessage(const std::string& text);
    const std::string& getMessage() const { return message_; }
    // Moves the banner onto the running scene when that changed.
    void followRunningScene();

private:
    friend struct eng::Factory;
    ReloadBanner() = default;

    std::string message_;
    eng::DrawNode* back_ = nullptr;  // a child
    eng::Label* text_ = nullptr;     // a child
};

}  // namespace skyjoust
