#pragma once

namespace skyjoust {

// Damage kinds of a bullet; values other than these pass unchanged to hit handling.
enum tBulletType {
    BULLET_TYPE_NORMAL = 0,
    BULLET_TYPE_FOLLOW = 1,  // carried along with the unit that fired it
    BULLET_TYPE_TRACE = 2,   // homes on an enemy
    BULLET_TYPE_THUNDER = 4,
    BULLET_TYPE_POISON = 5,
};

// How a binding finds the emitter it copies; every other value finds nothing.
enum tBindingType {
    BINDING_TYPE_EMITTER_INDEX = 1,
};

// The side a barrage system and its bullets belong to.
enum BarrageOwerType {
    OWNER_DRAGON = 1,
    OWNER_ENEMY = 2,
    OWNER_PARTNER_1 = 3,
    OWNER_PARTNER_2 = 4,
};

// Comparison of an event condition; any other value is never true.
enum tConditionType {
    CONDITION_GREATER = 0,
    CONDITION_EQUAL = 1,
    CONDITION_LESS = 2,
};

// How an event's two conditions combine; any other value is never true.
enum tConditionsType {
    CONDITIONS_A = 0,
    CONDITIONS_A_AND_B = 1,
    CONDITIONS_A_OR_B = 2,
};

// Condition properties of an emitter event.
enum tEmitterEventType {
    EMITTER_EVENT_FRAME = 1,
    EMITTER_EVENT_X = 2,
    EMITTER_EVENT_Y = 3,
    EMITTER_EVENT_RADIUS = 4,
    EMITTER_EVENT_ANGLE_OFFSET = 5,
    EMITTER_EVENT_POINT_COUNT = 6,
    EMITTER_EVENT_PERIOD = 7,
    EMITTER_EVENT_ROTATION = 8,
    EMITTER_EVENT_ANGLE_RANGE = 9,
};

// Condition properties of a bullet event.
enum tBulletEventType {
    BULLET_EVENT_AGE = 1,
    BULLET_EVENT_X = 2,
    BULLET_EVENT_Y = 3,
};

}  // namespace skyjoust
