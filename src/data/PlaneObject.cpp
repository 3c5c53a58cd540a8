/*
 * Registers a character's armature file, builds the skeleton from it and plays its first movement.
 */
#include "src/data/PlaneObject.h"

#include "engine/armature/ArmatureDataManager.h"

namespace skyjoust {

void PlaneObject::wait(bool) { playFirstMovement(false); }

bool PlaneObject::initArmature() {
    eng::ArmatureDataManager::getInstance().addArmatureFileInfo(armatureFilePath_ + armatureFile_ + ".ExportJson");
    return Armature::init(armatureFile_);
}

void PlaneObject::playFirstMovement(bool restart) {
    const eng::ArmatureData* data = getArmatureData();
    if (!data || data->movements.empty()) return;
    eng::ArmatureAnimation* animation = getAnimation();
    // A repeated wait() leaves the running movement where it is instead of jumping back to its
    // start.
    if (!restart && animation->getCurrentMovementID() == data->movements.front().name) return;
    animation->playWithIndex(0, 1);
}

}  // namespace skyjoust
