#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include <rapidjson/document.h>

namespace skyjoust {

// Reads a pattern file's arrays by position. An element past the end, or of the wrong JSON type, leaves
// its target as it was (its default); an integer written as a real reads as its truncated value.
class JsonArray {
public:
    // A value that is not an array reads as an empty one.
    explicit JsonArray(const rapidjson::Value& value) : value_(value.IsArray() ? &value : nullptr) {}

    size_t size() const { return value_ ? value_->Size() : 0; }
    const rapidjson::Value* at(size_t index) const;

    void readInt(size_t index, int32_t& out) const;
    void readNumber(size_t index, float& out) const;
    // The low eight bits of an integer.
    void readColor(size_t index, uint8_t& out) const;
    // True exactly for the literal true.
    void readFlag(size_t index, bool& out) const;
    void readString(size_t index, std::string& out) const;

    static bool toInt(const rapidjson::Value& value, int32_t& out);

private:
    const rapidjson::Value* value_;
};

}  // namespace skyjoust
