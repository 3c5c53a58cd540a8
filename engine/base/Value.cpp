/*
 * Reads a Value as the type the caller asks for, by switching on the type it holds and converting
 * from that. The two container getters convert nothing: they return a reference into the value
 * itself or to a shared empty container.
 */
#include "engine/base/Value.h"

#include <cstdlib>

namespace eng {

namespace {
// Returned by reference on a type mismatch, so they must outlive the call and cannot be locals.
const ValueVector kEmptyVector;
const ValueMap kEmptyMap;
}  // namespace

bool Value::asBool() const {
    switch (getType()) {
        case Type::BOOLEAN: return std::get<bool>(data_);
        case Type::INTEGER: return std::get<long long>(data_) != 0;
        case Type::DOUBLE: return std::get<double>(data_) != 0;
        case Type::STRING: {
            const auto& s = std::get<std::string>(data_);
            // The match is exact: "0.0" and "False" read as true.
            return !s.empty() && s != "0" && s != "false";
        }
        default: return false;
    }
}

long long Value::asInt64() const {
    switch (getType()) {
        case Type::BOOLEAN: return std::get<bool>(data_) ? 1 : 0;
        case Type::INTEGER: return std::get<long long>(data_);
        // Truncates toward zero: 2.9 gives 2 and -2.9 gives -2.
        case Type::DOUBLE: return static_cast<long long>(std::get<double>(data_));
        // Reads the leading number and ignores the rest: "12px" gives 12, "abc" gives 0.
        case Type::STRING: return std::strtoll(std::get<std::string>(data_).c_str(), nullptr, 10);
        default: return 0;
    }
}

int Value::asInt() const { return static_cast<int>(asInt64()); }

double Value::asDouble() const {
    switch (getType()) {
        case Type::BOOLEAN: return std::get<bool>(data_) ? 1 : 0;
        case Type::INTEGER: return static_cast<double>(std::get<long long>(data_));
        case Type::DOUBLE: return std::get<double>(data_);
        case Type::STRING: return std::strtod(std::get<std::string>(data_).c_str(), nullptr);
        default: return 0;
    }
}

std::string Value::asString() const {
    switch (getType()) {
        case Type::BOOLEAN: return std::get<bool>(data_) ? "true" : "false";
        case Type::INTEGER: return std::to_string(std::get<long long>(data_));
        case Type::DOUBLE: {
            // to_string writes six decimals, so 2.5 arrives as 2.500000 and leaves as 2.5. For 100
            // the dot stops the loop before the zeros of the whole part.
            std::string s = std::to_string(std::get<double>(data_));
            while (!s.empty() && s.back() == '0') s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
            return s;
        }
        case Type::STRING: return std::get<std::string>(data_);
        default: return {};
    }
}

const ValueVector& Value::asValueVector() const {
    return getType() == Type::VECTOR ? std::get<ValueVector>(data_) : kEmptyVector;
}

const ValueMap& Value::asValueMap() const {
    return getType() == Type::MAP ? std::get<ValueMap>(data_) : kEmptyMap;
}

// The held types must match too: integer 1 and double 1.0 are not equal.
bool Value::operator==(const Value& o) const { return data_ == o.data_; }

}  // namespace eng
