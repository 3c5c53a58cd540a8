/*
 * Draws a creature seen from above, head towards negative y, from the proportions and part choices
 * in a Look. CreatureArt::draw turns the phase into a wing beat, puts it with the canvas and the
 * Look into a Drawer, and paints tail, wings, then body and head, so that later parts hide the
 * roots of earlier ones. Wings are worked out for the right side and mirrored in x. Nothing is
 * kept between calls, and the caller must have set the canvas view beforehand.
 */
#include "tools/assetgen/CreatureArt.h"

#include <cmath>
#include <vector>

namespace skyjoust {

namespace {

// Points of a quadratic curve from a to b pulled towards `control`, ends excluded.
void curve(std::vector<V2>& out, V2 a, V2 control, V2 b, int steps) {
    // Five steps give t of 0.2, 0.4, 0.6 and 0.8, so four points. Callers add the end points
    // themselves; including them here would double the corners of the outline.
    for (int i = 1; i < steps; ++i) {
        float t = static_cast<float>(i) / steps;
        out.push_back(lerp(lerp(a, control, t), lerp(control, b, t), t));
    }
}

// s is 1 for the right side and -1 for the left. Offsets in y are the same on both sides, which is
// why they can be added after mirroring.
V2 side(V2 p, float s) { return {p.x * s, p.y}; }

std::vector<V2> sided(const std::vector<V2>& pts, float s) {
    std::vector<V2> out;
    for (V2 p : pts) out.push_back(side(p, s));
    return out;
}

RGBA edgeOf(const Palette& p) { return darken(p.dark, 0.55f); }

constexpr float kEdge = 1.5f;

// Short-lived helper for one draw call: it holds references to the canvas and the Look, so it must
// not outlive them. It is filled by position, and phase, beat and sf are all floats, so reordering
// the fields would still compile and give wrong poses.
struct Drawer {
    Canvas& c;
    const Look& k;
    float phase;
    float beat;   // -1..1 wing position in the beat
    float sf;     // apparent span factor of the wings

    // Shared root height of all the wing kinds, ahead of the body's centre: a body length of 19
    // gives -6.65.
    float shoulderY() const { return -k.bodyLength * 0.35f; }

    // Builds one membrane outline for both bat-like kinds; jagged changes the trailing edge and
    // adds zigzag lines. The beat narrows the span through sf and also shifts the wrist by up to 4
    // units along the body and the first tip by half as much, so the wing bends instead of just
    // shrinking.
    void wingsBat(bool jagged) {
        const Palette& p = k.pal;
        float S = k.span * sf, C = k.chord;
        float sy = shoulderY();
        float fwd = beat * 4;
        V2 shoulder{k.bodyWidth * 0.55f, sy};
        V2 wrist{S * 0.45f, sy - C * 0.42f + fwd};
        V2 tip0{S, sy - C * 0.05f + fwd * 0.5f};
        V2 tip1{S * 0.8f, sy + C * 0.55f};
        V2 tip2{S * 0.52f, sy + C * 0.72f};
        V2 root{k.bodyWidth * 0.45f, sy + k.bodyLength * 0.7f};
        std::vector<V2> pts{shoulder, wrist, tip0};
        // Adds the trailing edge from a to b, drawn in towards the wrist, and appends b but not a.
        // The calls must therefore chain, each starting where the last one ended, with tip0
        // already in the list.
        auto edge = [&](V2 a, V2 b) {
            if (jagged) {
                V2 m = lerp(a, b, 0.5f);
                // One sharp notch, 28 percent of the way to the wrist. The curved form aims at 32
                // percent, but a quadratic curve goes halfway to its control point, so its scallop
                // is about 16 percent deep.
                pts.push_back(lerp(m, wrist, 0.28f));
            } else {
                curve(pts, a, lerp(lerp(a, b, 0.5f), wrist, 0.32f), b, 5);
            }
            pts.push_back(b);
        };
        edge(tip0, tip1);
        edge(tip1, tip2);
        edge(tip2, root);
        for (float s : {-1.0f, 1.0f}) {
            Shape membrane = Shape::polygon(sided(pts, s));
            c.fillOutlined(membrane, linear(side(shoulder, s), side(tip1, s), p.main, p.dark), edgeOf(p), kEdge);
            for (V2 t : {tip0, tip1, tip2})
                c.fill(Shape::capsule(side(wrist, s), side(t, s), 1.3f, 0.6f), darken(p.dark, 0.25f));
            // The arm lies over the finger bones, and the accent circle then covers the joint
            // where they all meet.
            c.fill(Shape::capsule(side(shoulder, s), side(wrist, s), 3.0f, 2.0f), linear({0, sy - 6}, {0, sy + 4}, p.light, p.dark));
            c.fill(Shape::circle(side(wrist, s), 2.4f), p.accent);
            if (jagged) {
                for (V2 t : {tip0, tip1}) {
                    // Offsets of 3 units back and 2 forward at 45 and 70 percent of the finger
                    // make the zigzag. Its ends stop short of wrist and tip.
                    std::vector<V2> zig{lerp(side(wrist, s), side(t, s), 0.2f), lerp(side(wrist, s), side(t, s), 0.45f) + V2{0, 3},
                                        lerp(side(wrist, s), side(t, s), 0.7f) - V2{0, 2}, lerp(side(wrist, s), side(t, s), 0.9f)};
                    c.glow(Shape::polyline(zig, 0.8f), p.accent, 2.5f, 0.5f);
                    c.fill(Shape::polyline(zig, 0.9f), lighten(p.accent, 0.5f));
                }
            }
        }
    }

    // Lays nine feathers along a two-part arm, then paints the arm over their roots.
    void wingsFeather() {
        const Palette& p = k.pal;
        // The feathers reach beyond the arm, so the arm itself is shorter than the span.
        float S = k.span * sf * 0.68f, C = k.chord;
        float sy = shoulderY();
        float fwd = beat * 4;
        V2 shoulder{k.bodyWidth * 0.5f, sy};
        V2 wrist{S * 0.5f, sy - C * 0.3f + fwd};
        V2 tip{S, sy - C * 0.05f + fwd * 0.5f};
        for (float s : {-1.0f, 1.0f}) {
            // Feathers from the body outwards; the outer ones (primaries) are the longest.
            const int n = 9;
            // Runs from the tip inwards so that each inner feather overlaps its outer neighbour.
            for (int i = n - 1; i >= 0; --i) {
                float t = static_cast<float>(i) / (n - 1);
                // The first half of t walks from shoulder to wrist and the second from wrist to
                // tip; the middle feather, i of 4, sits exactly on the wrist.
                V2 base = t < 0.5f ? lerp(shoulder, wrist, t * 2) : lerp(wrist, tip, (t - 0.5f) * 2);
                // With a chord of 32 the length grows from 20.8 at the body to 36.8 at the tip.
                float len = C * (0.65f + 0.5f * t);
                float ang = 95 - 70 * t;  // pointing back near the body, out at the tip
                V2 dir = polar(ang, 1);
                V2 end = base + dir * len;
                RGBA col = mix(p.light, p.main, t);
                // Darkening the odd feathers keeps neighbours apart where they overlap.
                if (i % 2) col = mix(col, p.dark, 0.25f);
                Shape f = Shape::capsule(side(base, s), side(end, s), 3.6f + 1.2f * t, 1.6f);
                c.fillOutlined(f, linear(side(base, s), side(end, s), col, mix(col, p.accent, 0.5f)), edgeOf(p), 1.1f);
                c.fill(Shape::capsule(side(base, s), side(lerp(base, end, 0.85f), s), 0.5f), withAlpha(p.dark, 0.6f));
            }
            c.fillOutlined(Shape::capsule(side(shoulder, s), side(wrist, s), 4.0f, 3.0f) |
                               Shape::capsule(side(wrist, s), side(tip, s), 3.0f, 1.8f),
                           linear({0, sy - 8}, {0, sy + 4}, p.light, p.main), edgeOf(p), 1.2f);
        }
    }

    // Outlines the fin with two curves, a leading edge from root to tip and a trailing edge from
    // tip to back. The beat moves the tip by up to 3 units along the body, besides changing the
    // span.
    void wingsFin() {
        const Palette& p = k.pal;
        float S = k.span * sf, C = k.chord;
        float sy = shoulderY();
        V2 root{k.bodyWidth * 0.5f, sy - 2};
        V2 tip{S, sy + C * 0.15f + beat * 3};
        V2 back{k.bodyWidth * 0.45f, sy + C * 0.7f};
        std::vector<V2> pts{root};
        curve(pts, root, {S * 0.55f, sy - C * 0.55f}, tip, 8);
        pts.push_back(tip);
        curve(pts, tip, {S * 0.55f, sy + C * 0.65f}, back, 8);
        pts.push_back(back);
        for (float s : {-1.0f, 1.0f}) {
            Shape fin = Shape::polygon(sided(pts, s));
            c.fillOutlined(fin, linear(side(root, s), side(tip, s), p.light, p.main), edgeOf(p), kEdge);
            for (int i = 1; i <= 4; ++i) {
                // The outline has 17 points with the tip at index 8, so the rays aim at indices 3,
                // 6, 9 and 12: two on the leading edge and two on the trailing one. The 0.9 below
                // stops them short of the rim.
                V2 e = pts[static_cast<size_t>(i * (pts.size() - 1) / 5)];
                c.fill(Shape::capsule(side(lerp(root, back, 0.5f), s), side(lerp(lerp(root, back, 0.5f), e, 0.9f), s), 0.9f, 0.5f),
                       withAlpha(p.dark, 0.7f));
            }
        }
    }

    void wingsInsect() {
        const Palette& p = k.pal;
        float sy = shoulderY();
        for (float s : {-1.0f, 1.0f}) {
            for (int pair = 0; pair < 2; ++pair) {
                float len = k.span * sf * (pair == 0 ? 0.46f : 0.38f);
                // The front pair points forward and the hind pair back, and the beat swings both
                // by up to 10 degrees.
                float ang = (pair == 0 ? -18.0f : 22.0f) + beat * 10;
                V2 base{k.bodyWidth * 0.4f, sy + pair * 5.0f};
                V2 centre = base + polar(ang, len);
                // The centre lies one half-length from the base, so the ellipse's inner end
                // touches the body and its outer end is 2 * len away. Mirroring in x turns an
                // angle into 180 minus it: -18 becomes 198.
                Shape w = Shape::ellipse(side(centre, s), len, k.chord * 0.22f, s > 0 ? ang : 180 - ang);
                c.fill(w, withAlpha(lighten(p.light, 0.4f), 0.55f));
                c.fill(w.outline(1.0f), withAlpha(p.dark, 0.8f));
                V2 tipv = base + polar(ang, len * 1.8f);
                // Cutting the vein to the wing keeps its rounded ends from sticking out.
                c.fill(Shape::capsule(side(base, s), side(tipv, s), 0.6f) & w, withAlpha(p.dark, 0.5f));
            }
        }
    }

    void wingsLeaf() {
        const Palette& p = k.pal;
        float sy = shoulderY();
        for (float s : {-1.0f, 1.0f}) {
            // The rear leaf is drawn first and the front one last, on top. Before the beat is
            // added the angles are 45, 10 and -25 degrees; at full spread with a span of 50 the
            // half-lengths are 15, 18 and 21.
            for (int i = 2; i >= 0; --i) {
                float ang = -25.0f + i * 35.0f + beat * 8;
                float len = k.span * sf * (0.42f - 0.06f * i);
                V2 base{k.bodyWidth * 0.45f, sy + i * 3.0f};
                V2 centre = base + polar(ang, len);
                Shape leaf = Shape::ellipse(side(centre, s), len, k.chord * 0.2f, s > 0 ? ang : 180 - ang);
                c.fillOutlined(leaf, linear(side(base, s), side(base + polar(ang, len * 2), s), p.light, p.main), edgeOf(p), 1.2f);
                c.fill(Shape::capsule(side(base, s), side(base + polar(ang, len * 1.8f), s), 0.7f, 0.3f), p.dark);
            }
        }
    }

    // Seven points from inside the body backwards. The sway grows with t up to 4 units, so the
    // root stays still under the body, and the 0.6 offset makes the tip run ahead of the root by
    // 0.6 of a beat, which bends the tail into a wave.
    std::vector<V2> tailPoints() const {
        std::vector<V2> pts;
        float y0 = k.bodyLength * 0.8f;
        for (int i = 0; i <= 6; ++i) {
            float t = i / 6.0f;
            float sway = std::sin((phase + t * 0.6f) * 2 * kPi) * 4.0f * t;
            pts.push_back({sway, y0 + t * k.tailLength});
        }
        return pts;
    }

    // Joins tapering capsules into one shape, so that a single outline runs round the tail. The
    // radius falls to a fifth of w0: a body width of 12 gives 6.6 at the root and 1.32 at the tip.
    void tail() {
        if (k.tail == Tail::None) return;
        const Palette& p = k.pal;
        std::vector<V2> pts = tailPoints();
        float w0 = k.bodyWidth * 0.55f;
        Shape body = Shape::capsule(pts[0], pts[1], w0, w0 * 0.85f);
        for (size_t i = 2; i < pts.size(); ++i) {
            float t0 = (i - 1) / 6.0f, t1 = i / 6.0f;
            body = body | Shape::capsule(pts[i - 1], pts[i], w0 * (1 - 0.8f * t0), w0 * (1 - 0.8f * t1));
        }
        V2 end = pts.back();
        V2 dir = pts.back() - pts[pts.size() - 2];
        // Unit direction of the last segment, which turns the tail's end piece with the sway. The
        // lower bound avoids a division by zero when the last two points coincide.
        dir = dir * (1.0f / std::max(length(dir), 1e-3f));
        V2 nrm{-dir.y, dir.x};
        float w = k.bodyWidth * 0.6f;
        // Spade, fin and sting are merged into the tail before it is painted and share its
        // outline. Fan, flame and whip have colours of their own and are painted separately.
        switch (k.tail) {
            case Tail::Spade:
                body = body | Shape::polygon({end - dir * 2, end + nrm * w - dir * 1, end + dir * w * 1.3f, end - nrm * w - dir * 1});
                break;
            case Tail::Fin:
                body = body | Shape::polygon({end - dir * 6, end + nrm * w * 1.2f + dir * w, end + dir * w * 0.6f,
                                              end - nrm * w * 1.2f + dir * w});
                break;
            case Tail::Sting:
                body = body | Shape::polygon({end - nrm * 2, end + dir * w * 1.4f, end + nrm * 2});
                break;
            default:
                break;
        }
        // Fan and flame come before the tail itself, which then covers their roots. The fan's five
        // feathers spread from -36 to 36 degrees around the tail's direction.
        if (k.tail == Tail::Fan) {
            for (int i = -2; i <= 2; ++i) {
                V2 d = rotate(dir, i * 18.0f);
                Shape f = Shape::capsule(end - dir * 3, end + d * (k.tailLength * 0.45f), 2.6f, 3.2f);
                c.fillOutlined(f, linear(end, end + d * 14, p.light, mix(p.main, p.accent, 0.5f)), edgeOf(p), 1.1f);
            }
        }
        if (k.tail == Tail::Flame) {
            for (int i = -1; i <= 1; ++i) {
                // The three tongues stand 20 degrees apart and swing together by up to 6 degrees
                // over the beat.
                V2 d = rotate(dir, i * 20.0f + std::sin(phase * 2 * kPi) * 6);
                Shape f = Shape::capsule(end - dir * 4, end + d * (k.tailLength * 0.6f), 5.0f, 1.0f);
                c.glow(f, p.accent, 6, 0.4f);
                c.fill(f, linear(end, end + d * (k.tailLength * 0.6f), lighten(p.accent, 0.7f), withAlpha(p.main, 0.5f)));
            }
        }
        c.fillOutlined(body, linear({-w0, 0}, {w0, 0}, p.dark, p.main), edgeOf(p), kEdge);
        // The shrunken shape keeps the light stripe off the dark rim.
        c.fill(Shape::polyline(pts, 1.2f) & body.grown(-1), withAlpha(p.light, 0.35f));
        if (k.tail == Tail::Whip) c.fill(Shape::capsule(end, end + dir * 10, 1.0f, 0.3f), p.dark);
    }

    void bodyAndHead() {
        const Palette& p = k.pal;
        V2 bc{0, 0};
        Shape body = Shape::ellipse(bc, k.bodyWidth, k.bodyLength);
        float headY = -k.bodyLength - k.neck;
        // Extra heads reach out to the sides on their own necks.
        std::vector<V2> headPos{{0, headY}};
        // Three heads are the most that are drawn: a higher count adds no more, and a count of 2
        // still gives one.
        if (k.heads >= 3) {
            headPos.push_back({-k.bodyWidth * 1.2f, headY + k.neck * 0.55f});
            headPos.push_back({k.bodyWidth * 1.2f, headY + k.neck * 0.55f});
        }
        // Counts down so that the middle neck, first in the list, is painted last and lies over
        // the side necks. The necks start inside the body, which is painted after them.
        for (size_t i = headPos.size(); i-- > 0;) {
            V2 h = headPos[i];
            if (k.neck > 0) {
                Shape neck = Shape::capsule({h.x * 0.4f, -k.bodyLength * 0.6f}, h, k.bodyWidth * 0.5f, k.headSize * 0.55f);
                c.fillOutlined(neck, linear({-8, 0}, {8, 0}, p.dark, p.main), edgeOf(p), kEdge);
            }
        }
        c.fillOutlined(body, radial({0, -k.bodyLength * 0.3f}, k.bodyLength * 1.2f, p.light, p.main), edgeOf(p), kEdge);
        // Belly plates seen through from above as a lighter band along the spine.
        c.fill(Shape::ellipse({0, 0}, k.bodyWidth * 0.35f, k.bodyLength * 0.8f), withAlpha(p.light, 0.35f));
        if (k.stripes) {
            for (int i = -1; i <= 2; ++i)
                c.fill(Shape::ellipse({0, i * k.bodyLength * 0.38f}, k.bodyWidth * 1.1f, 1.8f) & body.grown(-0.5f),
                       darken(p.dark, 0.4f));
        }
        if (k.spines) {
            for (int i = 0; i < 5; ++i) {
                float y = -k.bodyLength * 0.7f + i * k.bodyLength * 0.38f;
                // Leaves out spines that would stand under the saddle. They sit at -0.7, -0.32,
                // 0.06, 0.44 and 0.82 of the body length and the saddle at -0.1, so the second and
                // third fall within 0.35 and are skipped, leaving three.
                if (k.saddle && std::fabs(y - CreatureArt::saddlePoint(k).y) < k.bodyLength * 0.35f) continue;
                c.fillOutlined(Shape::polygon({{-2.2f, y + 2.5f}, {0, y - 3}, {2.2f, y + 2.5f}}), solid(p.accent), edgeOf(p), 0.8f);
            }
        }
        if (k.saddle) {
            V2 s = CreatureArt::saddlePoint(k);
            Shape seat = Shape::roundRect(s, {k.bodyWidth * 0.55f, k.bodyLength * 0.22f}, 3);
            c.fillOutlined(seat, linear(s - V2{0, 6}, s + V2{0, 6}, rgb(150, 95, 55), rgb(95, 55, 30)), rgb(50, 28, 15), 1.2f);
            // The strap is as wide as the body's widest part, so it is cut to the body's outline.
            c.fill(Shape::capsule(s + V2{-k.bodyWidth, 0}, s + V2{k.bodyWidth, 0}, 0.9f) & body, rgb(70, 40, 20));
        }
        for (V2 h : headPos) drawHead(h);
    }

    // Sizes are fractions of the head size, so a head scales as a whole. The horn count picks a
    // style rather than a number of horns, and what it means depends on the head kind.
    void drawHead(V2 h) {
        const Palette& p = k.pal;
        float r = k.headSize;
        RGBA edge = edgeOf(p);
        switch (k.head) {
            case Head::None:
                return;
            case Head::Dragon:
            case Head::Serpent: {
                float snout = k.head == Head::Serpent ? 1.25f : 1.0f;
                // One or two selects the shape of a mirrored pair, painted before the skull so
                // that it hides their roots. Three instead gives a row of five spikes, painted
                // over the skull further down.
                if (k.horns == 1 || k.horns == 2) {
                    for (float s : {-1.0f, 1.0f}) {
                        std::vector<V2> horn = k.horns == 1
                            ? std::vector<V2>{{r * 0.35f, -r * 0.1f}, {r * 1.05f, r * 1.3f}, {r * 0.75f, -r * 0.25f}}
                            : std::vector<V2>{{r * 0.3f, -r * 0.2f}, {r * 1.2f, r * 0.2f}, {r * 1.0f, r * 1.0f}, {r * 0.6f, r * 0.1f}};
                        std::vector<V2> pts;
                        for (V2 q : horn) pts.push_back(h + side(q, s));
                        c.fillOutlined(Shape::polygon(pts), solid(lighten(p.accent, 0.2f)), edge, 1.0f);
                    }
                }
                Shape skull = Shape::ellipse(h, r * 0.75f, r * 0.8f) |
                              Shape::capsule(h, h + V2{0, -r * 1.05f * snout}, r * 0.55f, r * 0.38f);
                c.fillOutlined(skull, linear(h + V2{0, -r}, h + V2{0, r}, p.light, p.main), edge, kEdge);
                if (k.horns == 3)
                    for (int i = -2; i <= 2; ++i)
                        c.fillOutlined(Shape::polygon({h + V2{i * r * 0.28f - 1.2f, r * 0.3f}, h + V2{i * r * 0.4f, r * 1.1f},
                                                       h + V2{i * r * 0.28f + 1.2f, r * 0.3f}}),
                                       solid(p.accent), edge, 0.8f);
                for (float s : {-1.0f, 1.0f}) {
                    V2 e = h + V2{s * r * 0.42f, -r * 0.15f};
                    c.glow(Shape::circle(e, r * 0.14f), p.eye, r * 0.3f, 0.6f);
                    c.fill(Shape::ellipse(e, r * 0.2f, r * 0.13f, s * 25), lighten(p.eye, 0.5f));
                    // The nostrils move with the snout factor, so they stay near the end of the
                    // longer serpent snout.
                    c.fill(Shape::circle(h + V2{s * r * 0.18f, -r * 1.0f * snout}, r * 0.07f), edge);
                }
                break;
            }
            case Head::Beak: {
                Shape beak = Shape::polygon({h + V2{-r * 0.38f, -r * 0.45f}, h + V2{0, -r * 1.5f}, h + V2{r * 0.38f, -r * 0.45f}});
                // The beak goes first and the round head covers its base. Horns are ignored for
                // this kind.
                c.fillOutlined(beak, linear(h, h + V2{0, -r * 1.5f}, p.accent, darken(p.accent, 0.3f)), edge, 1.0f);
                c.fillOutlined(Shape::circle(h, r * 0.72f), radial(h + V2{0, -r * 0.3f}, r, p.light, p.main), edge, kEdge);
                for (float s : {-1.0f, 1.0f}) {
                    V2 e = h + V2{s * r * 0.38f, -r * 0.25f};
                    c.fill(Shape::circle(e, r * 0.17f), rgb(20, 15, 20));
                    // The offset is not mirrored, so both eyes catch the light on the same side.
                    c.fill(Shape::circle(e + V2{-0.3f, -0.4f}, r * 0.07f), p.eye);
                }
                break;
            }
            case Head::Round: {
                // Here a count above 0 gives the same single pair.
                if (k.horns > 0)
                    for (float s : {-1.0f, 1.0f})
                        c.fillOutlined(Shape::polygon({h + V2{s * r * 0.3f, -r * 0.5f}, h + V2{s * r * 0.9f, -r * 1.3f},
                                                       h + V2{s * r * 0.75f, -r * 0.2f}}),
                                       solid(p.accent), edge, 1.0f);
                c.fillOutlined(Shape::circle(h, r * 0.8f), radial(h + V2{0, -r * 0.3f}, r, p.light, p.main), edge, kEdge);
                for (float s : {-1.0f, 1.0f}) {
                    V2 e = h + V2{s * r * 0.35f, -r * 0.3f};
                    c.glow(Shape::circle(e, r * 0.15f), p.eye, r * 0.3f, 0.6f);
                    c.fill(Shape::circle(e, r * 0.17f), lighten(p.eye, 0.4f));
                }
                break;
            }
        }
    }
};

}  // namespace

// Used for the seat, for the gap in the spines and by CraftArt to place the rider, so all three
// move together. The result is in the creature's local units, before any view is applied.
V2 CreatureArt::saddlePoint(const Look& look) { return {0, -look.bodyLength * 0.1f}; }

// A phase from 0 to 1 is one full beat and enters through sine and cosine alone, so the motion
// loops. Phase 0 gives beat 1 and full span, 0.25 gives 0 and 0.82 of it, 0.5 gives -1 and 0.64.
void CreatureArt::draw(Canvas& c, const Look& look, float phase) {
    float beat = std::cos(phase * 2 * kPi);
    Drawer d{c, look, phase, beat, 0.82f + 0.18f * beat};
    d.tail();
    switch (look.wings) {
        case Wings::Bat: d.wingsBat(false); break;
        case Wings::Jagged: d.wingsBat(true); break;
        case Wings::Feather: d.wingsFeather(); break;
        case Wings::Fin: d.wingsFin(); break;
        case Wings::Insect: d.wingsInsect(); break;
        case Wings::Leaf: d.wingsLeaf(); break;
        case Wings::None: break;
    }
    d.bodyAndHead();
}

}  // namespace skyjoust
