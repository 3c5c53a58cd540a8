#pragma once

#include <string>
#include <vector>

namespace skyjoust {

class EnemyPlane;

// What a plane asks of the wave runner that spawned it (FightWaveNode).
class EnemyPlaneDelegate {
public:
    virtual ~EnemyPlaneDelegate() = default;
    // The plane flew its whole path: remove it with its surviving units, no deaths, no drops.
    virtual void removePlane(EnemyPlane* plane) = 0;
    // Runs one wave command of a scripted event step; an unknown name does nothing.
    virtual void runWaveCommand(const std::string& name, std::vector<int> intArgs, std::vector<std::string> strArgs,
                                EnemyPlane* plane) = 0;
};

}  // namespace skyjoust
