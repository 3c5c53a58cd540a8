/*
 * Reads one bullet kind from its four JSON cells and turns its frame name format into sprite
 * frames. fileLayout maps the cells to members, frameName expands the format without trusting it
 * as a printf string, and getFirstFrame keeps the frame found for number 1. That kept frame is
 * keyed by both the format and the frame cache's change count, so either one changing leads to a
 * new lookup.
 */
#include "src/barrage/BulletShowInfo.h"

#include <cctype>
#include <cstdio>

#include "engine/base/Create.h"
#include "engine/resources/SpriteFrameCache.h"

namespace skyjoust {

BulletShowInfo* BulletShowInfo::create() { return eng::Factory::create<BulletShowInfo>(); }

const eng::json::Layout<BulletShowInfo>& BulletShowInfo::fileLayout() {
    using eng::json::Kind;
#define CELL(i, kind, field, member) {{i, Kind::kind, #field}, JSON_FIELD(BulletShowInfo, r.member)}
    static const eng::json::Layout<BulletShowInfo> layout(
        {CELL(0, String, BulletName, bulletName_), CELL(1, Int, BulletFrameCount, bulletFrameCount_),
         CELL(2, String, BulletFrameName, bulletFrameName_), CELL(3, Number, BulletFramesInterval, bulletFramesInterval_)},
        4);
#undef CELL
    return layout;
}

std::string BulletShowInfo::frameName(int32_t n) const {
    const std::string& f = bulletFrameName_;
    std::string out;
    out.reserve(f.size() + 8);
    bool used = false;
    for (size_t i = 0; i < f.size(); ++i) {
        if (f[i] != '%') {
            out += f[i];
            continue;
        }
        if (i + 1 < f.size() && f[i + 1] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // %[flags][width]conversion
        size_t j = i + 1;
        while (j < f.size() && (f[j] == '-' || f[j] == '0' || f[j] == '+' || f[j] == ' ')) ++j;
        // For "b_%02d.png" and n = 1, the flag scan passes "0", the width scan passes "2", the
        // rebuilt conversion is "%02d" and the result is "b_01.png".
        size_t widthStart = j;
        while (j < f.size() && std::isdigit(static_cast<unsigned char>(f[j])) && j - widthStart < 3) ++j;
        if (!used && j < f.size() && (f[j] == 'd' || f[j] == 'i' || f[j] == 'u')) {
            // The conversion is rebuilt from checked parts, so snprintf sees nothing but an int conversion.
            std::string conversion(1, '%');
            conversion.append(f, i + 1, j - i - 1);
            conversion += 'd';
            char buffer[64];
            // A width of up to three digits can exceed the buffer; snprintf then cuts the number
            // to 63 characters.
            std::snprintf(buffer, sizeof buffer, conversion.c_str(), n);
            out += buffer;
            used = true;
            i = j;
            continue;
        }
        // Only the percent sign is written here; the loop goes on with the character after it, so
        // "%s" or a second "%d" comes out unchanged.
        out += '%';
    }
    return out;
}

eng::SpriteFrame* BulletShowInfo::getFirstFrame() const {
    const uint64_t changes = eng::SpriteFrameCache::getChangeCount();
    if (first_.changes != changes || first_.format != bulletFrameName_) {
        // A null result is kept too, so a missing frame is not searched for again until the count
        // or the format changes.
        first_.frame = eng::SpriteFrameCache::getInstance().getSpriteFrameByName(frameName(1));
        first_.changes = changes;
        first_.format = bulletFrameName_;
    }
    return first_.frame;
}

}  // namespace skyjoust
