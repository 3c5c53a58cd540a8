/*
 * Shows up to four character icons in one strip and rebuilds the whole strip whenever the set
 * changes. init computes the slot tables for one to four icons. addIcon and removeIcon check the
 * id, adjust count_, set pending_ and call createWithIcon, which reads pending_ to decide whether
 * the id joins or leaves. init must therefore run before any icon is added.
 */
#include "src/prefight/IconNode.h"

#include <algorithm>
#include <vector>

#include "engine/scene/DrawNode.h"
#include "engine/scene/Sprite.h"
#include "src/data/TableManager.h"

namespace skyjoust {

IconNode* IconNode::create(ICON_TYPE type, const eng::Size& size) { return eng::Factory::create<IconNode>(type, size); }

bool IconNode::init(ICON_TYPE type, const eng::Size& size) {
    type_ = type;
    setContentSize(size);
    const float w = size.width, h = size.height;
    layouts_[0] = {{{{w, h}, {0, 0}, {1, 1}}}};
    // Slots are listed from the top down, so the lowest id gets the upper slot. For a strip 80
    // high both are about 37.2 high, at y 40 and y 0, which leaves a gap of about 2.8.
    layouts_[1] = {{{{w, h / 2.15f}, {0, 0.5f * h}, {1, 0.9f}}, {{w, h / 2.15f}, {0, 0}, {1, 0.9f}}}};
    layouts_[2] = {{{{w / 2, h / 2}, {0, h / 2.15f}, {0.5f, 0.6f}},
                    {{w / 2, h / 2}, {w / 2, h / 2.15f}, {0.5f, 0.6f}},
                    {{w, h / 2.3f}, {0, 0}, {1, 1}}}};
    layouts_[3] = {{{{w / 2, h / 2}, {0, h / 2.15f}, {0.5f, 0.5f}},
                    {{w / 2, h / 2}, {w / 2, h / 2.15f}, {0.5f, 0.5f}},
                    {{w / 2, h / 2}, {0, 0}, {0.5f, 0.5f}},
                    {{w / 2, h / 2}, {w / 2, 0}, {0.5f, 0.5f}}}};
    return true;
}

bool IconNode::addIcon(int id) {
    if (count_ >= kMaxIcons || findIcon(id)) return false;
    count_ += 1;
    pending_ = Pending::ADD;
    createWithIcon(id);
    return true;
}

bool IconNode::removeIcon(int id) {
    if (count_ == 0 || !findIcon(id)) return false;
    count_ -= 1;
    pending_ = Pending::REMOVE;
    createWithIcon(id);
    return true;
}

bool IconNode::replaceIcon(int id) {
    if (count_ == 0) return addIcon(id);
    if (count_ > 1) return false;
    // Swapping is a removal and an addition, so the strip is laid out twice and is empty in
    // between.
    removeIcon(icons_.begin()->first);
    return addIcon(id);
}

bool IconNode::findIcon(int id) const { return count_ > 0 && icons_.count(id) > 0; }

std::string IconNode::iconPath(int id) const {
    TableManager& tables = TableManager::getInstance();
    if (type_ == DRAGON) return std::string(kIconFolder) + "fly_dragon/" + tables.dragonInfos[id].iconFile;
    return std::string(kIconFolder) + "partner_plane/" + tables.partnerInfos[id].iconFile;
}

void IconNode::createWithIcon(int id) {
    // Collects the ids before the clips are dropped, because icons_ is their only record. Removing
    // the last one leaves n at 0, so no slot is looked up.
    std::vector<int> ids;
    for (const auto& [shown, clip] : icons_)
        if (pending_ == Pending::ADD || shown != id) ids.push_back(shown);
    if (pending_ == Pending::ADD) {
        ids.push_back(id);
        std::sort(ids.begin(), ids.end());
    }
    for (auto& [shown, clip] : icons_) clip->removeFromParent();
    icons_.clear();
    int n = static_cast<int>(ids.size());
    for (int d = 0; d < n; ++d) {
        const Slot& slot = getSlot(n, d);
        auto* stencil = eng::DrawNode::create();
        stencil->drawSolidRect({0, 0}, {slot.size.width, slot.size.height}, eng::Color4F{1, 1, 1, 1});
        auto* clip = eng::ClippingNode::create(stencil);
        clip->setContentSize(slot.size);
        clip->setPosition(slot.position);
        // Without a picture the empty clip still takes its slot, and the id still counts as shown.
        if (auto* icon = eng::Sprite::create(iconPath(ids[d]))) {
            icon->setPosition(slot.size.width / 2, slot.size.height / 2);
            icon->setScale(slot.scale.x, slot.scale.y);
            clip->addChild(icon);
        }
        addChild(clip);
        icons_.emplace(ids[d], clip);
    }
}

}  // namespace skyjoust
