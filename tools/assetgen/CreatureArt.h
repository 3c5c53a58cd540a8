// The winged creatures seen from above (dragons, wing-men, most monsters): wings, body, neck, head and tail
// built from a handful of parameters, drawn in local units about ±50 across, head towards negative y.
#pragma once

#include "tools/assetgen/Canvas.h"

namespace skyjoust {

struct Palette {
    RGBA main, dark, light, accent, eye;
};

enum class Wings { None, Bat, Feather, Fin, Jagged, Insect, Leaf };
enum class Head { None, Dragon, Beak, Round, Serpent };
enum class Tail { None, Spade, Fan, Fin, Sting, Flame, Whip };

struct Look {
    Palette pal;
    Wings wings = Wings::Bat;
    float span = 46;        // half the wingspan
    float chord = 30;       // depth of the wing from front to back
    float bodyWidth = 16;   // half width of the body
    float bodyLength = 22;  // half length of the body
    Head head = Head::Dragon;
    float headSize = 9;
    float neck = 10;        // length of the neck between body and head
    int horns = 1;          // 0 none, 1 swept back, 2 curled, 3 crown of spikes
    Tail tail = Tail::Spade;
    float tailLength = 34;
    bool spines = true;     // a row of spikes along the back
    bool saddle = false;    // a seat for the rider in the middle of the back
    bool stripes = false;   // dark bands across the body
    int heads = 1;          // more than one: extra heads on necks to the sides
};

class CreatureArt {
public:
    // phase 0..1 runs once through a wing beat.
    static void draw(Canvas& c, const Look& look, float phase);
    // Where the rider sits (the saddle), in local units.
    static V2 saddlePoint(const Look& look);
};

}  // namespace skyjoust
