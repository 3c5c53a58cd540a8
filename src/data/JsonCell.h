#pragma once

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <string>

#include <rapidjson/document.h>

// Reading cells of data files without ever trusting their shape: what is missing or of another type reads
// as null, zero or an empty string.
namespace jsoncell {

inline const rapidjson::Value& null() {
    static const rapidjson::Value value;
    return value;
}

inline const rapidjson::Value& member(const rapidjson::Value& object, const std::string& name) {
    if (!object.IsObject()) return null();
    auto it = object.FindMember(name);
    return it == object.MemberEnd() ? null() : it->value;
}

inline const rapidjson::Value& at(const rapidjson::Value& array, unsigned index) {
    return array.IsArray() && index < array.Size() ? array[index] : null();
}

// Integers as they are; other numbers truncated toward zero and held within 32 bits.
inline int toInt(const rapidjson::Value& v) {
    if (v.IsInt()) return v.GetInt();
    if (!v.IsNumber()) return 0;
    double d = std::trunc(v.GetDouble());
    return static_cast<int>(std::clamp(d, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

inline float toFloat(const rapidjson::Value& v) {
    if (!v.IsNumber()) return 0;
    double limit = FLT_MAX;
    return static_cast<float>(std::clamp(v.GetDouble(), -limit, limit));
}

inline std::string toString(const rapidjson::Value& v) {
    return v.IsString() ? std::string(v.GetString(), v.GetStringLength()) : std::string();
}

}  // namespace jsoncell
