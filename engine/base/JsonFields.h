#pragma once

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include <rapidjson/document.h>

namespace eng::json {

// Lenient readers for the cells and fields of our data files: nothing trusts the shape of a file. What is
// missing, or of another JSON type, reads as null, zero, an empty string or the caller's fallback, and
// numbers are bounded so that nothing computed from them overflows.

inline const rapidjson::Value& null() {
    static const rapidjson::Value value;
    return value;
}

// The member named `name`, or null when `object` is no object or has no such member.
inline const rapidjson::Value* find(const rapidjson::Value& object, const char* name) {
    if (!object.IsObject()) return nullptr;
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? nullptr : &it->value;
}

// The same as a reference: a missing member reads as a null value.
inline const rapidjson::Value& member(const rapidjson::Value& object, const char* name) {
    const rapidjson::Value* v = find(object, name);
    return v ? *v : null();
}
inline const rapidjson::Value& member(const rapidjson::Value& object, const std::string& name) {
    return member(object, name.c_str());
}

// Element `index` of an array, or a null value past its end or when `array` is no array.
inline const rapidjson::Value& at(const rapidjson::Value& array, size_t index) {
    return array.IsArray() && index < array.Size() ? array[static_cast<rapidjson::SizeType>(index)] : null();
}

// ---- cells: a value converted, or zero / empty when it is of another type ----

// Integers as they are; other numbers truncated toward zero and held within 32 bits.
inline int toInt(const rapidjson::Value& v) {
    if (v.IsInt()) return v.GetInt();
    if (!v.IsNumber()) return 0;
    double d = std::trunc(v.GetDouble());
    if (std::isnan(d)) return 0;
    return static_cast<int>(std::clamp(d, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Any number as a float, held within the float range.
inline float toFloat(const rapidjson::Value& v) {
    if (!v.IsNumber()) return 0;
    const double limit = FLT_MAX;
    return static_cast<float>(std::clamp(v.GetDouble(), -limit, limit));
}

inline std::string toString(const rapidjson::Value& v) {
    return v.IsString() ? std::string(v.GetString(), v.GetStringLength()) : std::string();
}

// Only a JSON integer counts: a real or any other value reads as the fallback.
inline int exactInt(const rapidjson::Value& v, int fallback) { return v.IsInt() ? v.GetInt() : fallback; }

// ---- cells into a target: a value of another type leaves the target as it was ----

inline void readInt(const rapidjson::Value& v, int32_t& out) {
    if (v.IsNumber()) out = toInt(v);
}
inline void readNumber(const rapidjson::Value& v, float& out) {
    if (v.IsNumber()) out = toFloat(v);
}
// The low eight bits of an integer.
inline void readColor(const rapidjson::Value& v, uint8_t& out) {
    if (v.IsNumber()) out = static_cast<uint8_t>(static_cast<uint32_t>(toInt(v)) & 0xFF);
}
// A flag is on exactly for the literal true; any other value turns it off.
inline void readFlag(const rapidjson::Value& v, bool& out) { out = v.IsTrue(); }
inline void readString(const rapidjson::Value& v, std::string& out) {
    if (v.IsString()) out.assign(v.GetString(), v.GetStringLength());
}

// ---- named fields of an object, with the caller's fallback ----

inline float number(const rapidjson::Value& obj, const char* key, float fallback) {
    const rapidjson::Value* v = find(obj, key);
    if (!v || !v->IsNumber()) return fallback;
    double d = v->GetDouble();
    return std::isfinite(d) ? static_cast<float>(std::clamp(d, -1e30, 1e30)) : fallback;
}

inline int integer(const rapidjson::Value& obj, const char* key, int fallback, double lo = -1e7, double hi = 1e7) {
    const rapidjson::Value* v = find(obj, key);
    if (!v || !v->IsNumber()) return fallback;
    double d = v->GetDouble();
    return std::isfinite(d) ? static_cast<int>(std::clamp(d, lo, hi)) : fallback;
}

inline bool boolean(const rapidjson::Value& obj, const char* key, bool fallback) {
    const rapidjson::Value* v = find(obj, key);
    return v && v->IsBool() ? v->GetBool() : fallback;
}

inline std::string string(const rapidjson::Value& obj, const char* key) { return toString(member(obj, key)); }

inline const rapidjson::Value* array(const rapidjson::Value& obj, const char* key) {
    const rapidjson::Value* v = find(obj, key);
    return v && v->IsArray() ? v : nullptr;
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
