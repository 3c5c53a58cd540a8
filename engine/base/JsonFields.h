#pragma once

#include <algorithm>
#include <cmath>
#include <string>

#include <rapidjson/document.h>

namespace eng::json {

// Lenient field readers for our own JSON file formats: a missing field, or one of the wrong type,
// reads as the fallback. Numbers are bounded, so nothing computed from them overflows.

inline float number(const rapidjson::Value& obj, const char* key, float fallback) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsNumber()) return fallback;
    double v = it->value.GetDouble();
    return std::isfinite(v) ? static_cast<float>(std::clamp(v, -1e30, 1e30)) : fallback;
}

inline int integer(const rapidjson::Value& obj, const char* key, int fallback, double lo = -1e7, double hi = 1e7) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsNumber()) return fallback;
    double v = it->value.GetDouble();
    return std::isfinite(v) ? static_cast<int>(std::clamp(v, lo, hi)) : fallback;
}

inline bool boolean(const rapidjson::Value& obj, const char* key, bool fallback) {
    auto it = obj.FindMember(key);
    return (it != obj.MemberEnd() && it->value.IsBool()) ? it->value.GetBool() : fallback;
}

inline std::string string(const rapidjson::Value& obj, const char* key) {
    auto it = obj.FindMember(key);
    if (it == obj.MemberEnd() || !it->value.IsString()) return {};
    return {it->value.GetString(), it->value.GetStringLength()};
}

inline const rapidjson::Value* array(const rapidjson::Value& obj, const char* key) {
    auto it = obj.FindMember(key);
    return (it != obj.MemberEnd() && it->value.IsArray()) ? &it->value : nullptr;
}

// A fixed-length array of numbers such as [x, y] or [r, g, b]; false (out untouched) otherwise.
inline bool numbers(const rapidjson::Value& obj, const char* key, float* out, unsigned count) {
    const rapidjson::Value* v = array(obj, key);
    if (!v || v->Size() != count) return false;
    float tmp[4];
    for (unsigned i = 0; i < count && i < 4; ++i) {
        if (!(*v)[i].IsNumber()) return false;
        double d = (*v)[i].GetDouble();
        if (!std::isfinite(d)) return false;
        tmp[i] = static_cast<float>(std::clamp(d, -1e30, 1e30));
    }
    std::copy(tmp, tmp + std::min(count, 4u), out);
    return true;
}

}  // namespace eng::json
