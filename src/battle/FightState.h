#pragma once

#include <array>
#include <map>

#include "engine/base/Vec2.h"

namespace skyjoust {

// The fight's shared record: counters, clocks and switches that the frame loop, the collision passes, the
// skills, the pick-ups and the HUD all read and write. The fight owns one; each of its concerns holds a
// reference to it.
struct FightState {
    int stageId = 0;  // 100 is endless mode
    int startedWaveCount = 0;
    int spawnedCount = 0;  // enemies created so far
    int killCount = 0;
    int goldCount = 0;
    int pointCount = 0;  // the fight's score
    float fightTime = 0;  // seconds since the first tick
    float bossTime = 0;   // seconds since the boss warning ended, while bossTimerOn
    bool bossTimerOn = false;
    bool wavesRunning = false;
    bool fightWon = false;       // the win sequence has begun; pick-ups are no longer collected
    bool fightFinished = false;  // a result record was sent; nothing pauses any more
    bool moveEnabled = true;     // the finger moves the craft
    bool entryFinished = false;  // lifting the finger may begin a skill
    bool controlsEnabled = true; // taps on the in-fight buttons are served
    bool sprinting = false;      // the endless sprint
    float spurTimeScale = 0;     // game speed during the sprint
    float goldFactor = 1.0f;     // multiplies the gold an enemy drops
    // Endless start bonuses from the rank item: the sprint's seconds, extra grow points, and damage raises
    // of the dragon's bullets (C) and of the other bullets (D).
    int sprintBonus = 0;
    int pointAddBonus = 0;
    int startBonusC = 0;
    int startBonusD = 0;
    bool autoShield = true;
    bool collisionPhase = false;  // alternates between the two collision passes
    // Read by star conditions 6, 7 and 8; nothing in the fight changes them.
    bool starFlagA = true;
    bool starFlagB = false;
    bool starFlagC = true;
    float bgOffset = 0;
    float goldSoundCooldown = 0;
    float pointSoundCooldown = 0;
    int fingerCount = 0;  // touches that are down

    // The craft's shields and hits.
    int shieldState = 0;           // 0 no shield, 1 raised, 2 just broken (grace period)
    float shieldGraceTime = 0;     // seconds left in state 2
    bool bulletsHitPlayer = true;  // enemy bullets are tested against the craft
    int itemUseCount = 0;          // shields broken plus tricks used
    int endlessDeaths = 0;         // lives lost in endless mode
    int livesLost = 0;             // lives lost in this fight, revivals or not (the result record's "livesLost")
    int offeredDragonId = -1;      // the dragon of the revival offer; -1 none
    int oldDragonLevel = 0;        // the dragon's level when the last life was lost

    // On until tutorial step 1001 is done: a lost endless fight may then offer the dragon guide.
    bool endlessCountOn = true;

    // What the score is made of besides the gold and itemUseCount: kills of monster types below 10, of
    // types 11 to 99 and of every other type; items collected; point icons collected.
    std::array<int, 3> killCounters{};
    int itemCount = 0;
    int pickedPoints = 0;

    // Timed effects of collected items, in seconds left: keys 1 and 8 the attack-up and furious states,
    // 4 the force field, 7 the blessing, 201 the held time warp, 100 to 199 one black hole each.
    std::map<int, float> awardTimers;
    std::map<int, eng::Vec2> blackHolePositions;  // by black-hole key
    bool forceFieldOn = false;
    bool blessingActive = false;
    // The furious gauge's full time and the time left of a running furious state.
    float furiousDuration = 0;
    float furiousTimeLeft = 0;
};

}  // namespace skyjoust
