#pragma once

#include <array>
#include <map>
#include <string>

#include "engine/base/Create.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Size.h"
#include "engine/base/Vec2.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Node.h"

namespace skyjoust {

// The small strip of character icons on a tab button of the pre-fight scene: up to four icons, each
// clipped to its slot. The slots depend on how many icons are shown (one fills the strip, two stack, three
// put two small ones over a wide one, four make a grid).
class IconNode : public eng::Node {
public:
    enum ICON_TYPE { DRAGON = 0, LEFT_PARTNER = 1, RIGHT_PARTNER = 2 };
    static constexpr int kMaxIcons = 4;
    static constexpr const char* kIconFolder = "res/images/icon/";

    // One slot of a layout: the clip's size and position in the strip, and the icon's scale inside it.
    struct Slot {
        eng::Size size;
        eng::Vec2 position;
        eng::Vec2 scale;
    };

    static IconNode* create(ICON_TYPE type, const eng::Size& size);
    bool init(ICON_TYPE type, const eng::Size& size);
    using eng::Node::init;

    // False when four icons are shown or id is already shown.
    bool addIcon(int id);
    // False when id is not shown.
    bool removeIcon(int id);
    // The strip shows id alone: adds to an empty strip, swaps a single icon; refuses with more than one.
    bool replaceIcon(int id);
    bool findIcon(int id) const;
    int getIconCount() const { return count_; }
    // The ids shown, ascending.
    const std::map<int, eng::RefPtr<eng::ClippingNode>>& getIcons() const { return icons_; }
    // Slot d of the layout for n icons (1 to 4).
    const Slot& getSlot(int n, int d) const { return layouts_[n - 1][d]; }
    // The icon picture of a character: the icon folder, the type's folder and the table's icon file.
    std::string iconPath(int id) const;

protected:
    IconNode() = default;
    friend struct eng::Factory;

private:
    enum class Pending { ADD, REMOVE };
    // Lays the strip out again for the shown ids plus (or minus) id.
    void createWithIcon(int id);

    ICON_TYPE type_ = DRAGON;
    std::map<int, eng::RefPtr<eng::ClippingNode>> icons_;
    int count_ = 0;
    Pending pending_ = Pending::ADD;
    std::array<std::array<Slot, kMaxIcons>, kMaxIcons> layouts_{};
};

}  // namespace skyjoust
