/*
 * Collects the frames, bones and movements of an armature in memory and writes them as hand-built
 * JSON next to a sprite sheet. Names returned by frame() are what bone() lists as displays;
 * movement() opens a movement and track() adds keys to the latest one, so movement() must come
 * first. Nothing reaches the disk before write(). Names are put into the JSON unescaped, so they
 * must not contain quotes or backslashes.
 */
#include "tools/assetgen/ArmatureJson.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "tools/assetgen/ImageFile.h"

namespace skyjoust {

namespace {

// Rounds to three decimals, and %g then drops trailing zeros: 12.34567 becomes 12.346 and 1 stays
// 1.
std::string number(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", std::round(v * 1000) / 1000);
    return buf;
}

// Fields that would change nothing are left out: a display of -1 and a tween that is not held.
// Opacity is clamped to 0..255 before rounding, so a track may overshoot.
std::string keyText(int frame, const ArmatureJson::Pose& p) {
    std::string s = "{\"frame\": " + std::to_string(frame);
    if (p.display >= 0) s += ", \"display\": " + std::to_string(p.display);
    s += ", \"x\": " + number(p.x) + ", \"y\": " + number(p.y) + ", \"rotation\": " + number(p.rotation) +
         ", \"scaleX\": " + number(p.scale) + ", \"scaleY\": " + number(p.scale) +
         ", \"opacity\": " + std::to_string(static_cast<int>(std::lround(std::clamp(p.opacity, 0.0f, 255.0f))));
    if (p.hold) s += ", \"tween\": false";
    return s + "}";
}

}  // namespace

ArmatureJson::ArmatureJson(std::string name, int width, int height)
    : name_(std::move(name)), width_(width), height_(height) {}

std::string ArmatureJson::frame(const std::string& frame, Canvas picture) {
    std::string full = name_ + "_" + frame + ".png";
    sheet_.add(full, std::move(picture));
    return full;
}

void ArmatureJson::bone(const std::string& name, const std::vector<std::string>& frames, float x, float y, int z,
                        int display, float scale) {
    // The values follow the field order of Bone, where scale comes before z and display, not the
    // parameter order.
    bones_.push_back({name, frames, x, y, scale, z, display});
}

void ArmatureJson::movement(const std::string& name, int length, bool loop) {
    movements_.push_back({name, length, loop, {}});
}

// With from 0, to 10 and step 4 the keys fall on 0, 4, 8 and 10; the loop stops short of `to`, so
// the last key is never doubled. A step of zero or less would not advance the loop and is ignored,
// as is a call before any movement.
void ArmatureJson::track(const std::string& bone, int from, int to, int step, const Track& track) {
    if (movements_.empty() || step <= 0) return;
    BoneKeys keys{bone, {}};
    for (int f = from; f < to; f += step) keys.keys.emplace_back(f, track(f));
    keys.keys.emplace_back(to, track(to));
    // Each call appends its own entry, and write() uses the bone name as an object key, so give a
    // bone one track per movement.
    movements_.back().bones.push_back(std::move(keys));
}

bool ArmatureJson::write(const std::string& folder) {
    std::string s = "{\n  \"frameRate\": 60,\n  \"sheets\": [\"" + name_ + ".plist\"],\n  \"armatures\": [{\n";
    s += "    \"name\": \"" + name_ + "\", \"size\": [" + std::to_string(width_) + ", " + std::to_string(height_) +
         "], \"anchor\": [0.5, 0.5],\n    \"bones\": [\n";
    for (size_t i = 0; i < bones_.size(); ++i) {
        const Bone& b = bones_[i];
        s += "      {\"name\": \"" + b.name + "\", \"x\": " + number(b.x) + ", \"y\": " + number(b.y) +
             ", \"scaleX\": " + number(b.scale) + ", \"scaleY\": " + number(b.scale) + ", \"z\": " +
             std::to_string(b.z) + ", \"display\": " + std::to_string(b.display) + ", \"displays\": [";
        for (size_t f = 0; f < b.frames.size(); ++f) s += (f ? ", " : "") + std::string("{\"name\": \"") + b.frames[f] + "\"}";
        // JSON allows no comma after the last element, hence the separate ending.
        s += i + 1 < bones_.size() ? "]},\n" : "]}\n";
    }
    s += "    ],\n    \"movements\": [\n";
    for (size_t m = 0; m < movements_.size(); ++m) {
        const Movement& mv = movements_[m];
        s += "      {\"name\": \"" + mv.name + "\", \"length\": " + std::to_string(mv.length) +
             ", \"loop\": " + (mv.loop ? "true" : "false") + ", \"bones\": {\n";
        for (size_t b = 0; b < mv.bones.size(); ++b) {
            s += "        \"" + mv.bones[b].bone + "\": [";
            for (size_t k = 0; k < mv.bones[b].keys.size(); ++k) s += (k ? ", " : "") + keyText(mv.bones[b].keys[k].first, mv.bones[b].keys[k].second);
            s += b + 1 < mv.bones.size() ? "],\n" : "]\n";
        }
        s += m + 1 < movements_.size() ? "      }},\n" : "      }}\n";
    }
    s += "    ]\n  }]\n}\n";
    bool ok = sheet_.write(folder, name_);
    // The text is written first and `ok` tested after it, so a failed sheet does not keep the JSON
    // from being written, yet the result is true only if both succeed.
    return ImageFile::writeText(folder + "/" + name_ + ".ExportJson", s) && ok;
}

}  // namespace skyjoust
