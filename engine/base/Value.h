#pragma once

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace eng {

class Value;
using ValueVector = std::vector<Value>;
using ValueMap = std::map<std::string, Value>;

// A loosely typed value: what script dictionaries and data files carry across the engine.
class Value {
public:
    enum class Type { NONE, BOOLEAN, INTEGER, DOUBLE, STRING, VECTOR, MAP };

    Value() = default;
    Value(bool v) : data_(v) {}                       // NOLINT: implicit by design
    Value(int v) : data_(static_cast<long long>(v)) {}  // NOLINT
    Value(long long v) : data_(v) {}                  // NOLINT
    Value(double v) : data_(v) {}                     // NOLINT
    Value(float v) : data_(static_cast<double>(v)) {}  // NOLINT
    Value(const char* v) : data_(std::string(v)) {}   // NOLINT
    Value(std::string v) : data_(std::move(v)) {}     // NOLINT
    Value(ValueVector v) : data_(std::move(v)) {}     // NOLINT
    Value(ValueMap v) : data_(std::move(v)) {}        // NOLINT

    Type getType() const { return static_cast<Type>(data_.index()); }
    bool isNull() const { return getType() == Type::NONE; }

    // Conversions never fail: a value of another type reads as false, zero or empty.
    bool asBool() const;
    int asInt() const;
    long long asInt64() const;
    double asDouble() const;
    float asFloat() const { return static_cast<float>(asDouble()); }
    std::string asString() const;
    const ValueVector& asValueVector() const;
    const ValueMap& asValueMap() const;

    bool operator==(const Value&) const;

private:
    std::variant<std::monostate, bool, long long, double, std::string, ValueVector, ValueMap> data_;
};

}  // namespace eng
