#pragma once

#include <functional>

namespace eng { class Node; }

namespace skyjoust {

// What the bag asks of the script layer: achievement statistics and banners, finished achievements, and the
// script shop. The script bridge implements it.
class BagInfoLogicDelegate {
public:
    virtual ~BagInfoLogicDelegate() = default;
    virtual void statisticsAchieve(int kind, int value, int count) = 0;
    virtual void createAchieveShowLayer() = 0;
    virtual bool getAchieveFinish(int achievementId) = 0;
    // The script answers later through callback (true: bought).
    virtual void buyShopItem(eng::Node* scene, int itemId, std::function<void(bool)> callback) = 0;
};

}  // namespace skyjoust
