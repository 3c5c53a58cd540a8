/*
 * Each reader fetches its element through at(), whose null covers both an index past the end and a
 * value that was no array, so callers set their defaults first and read over them.
 */
#include "src/barrage/JsonArray.h"

#include "src/barrage/BarrageMath.h"

namespace skyjoust {

const rapidjson::Value* JsonArray::at(size_t index) const {
    if (!value_ || index >= value_->Size()) return nullptr;
    return &(*value_)[static_cast<rapidjson::SizeType>(index)];
}

bool JsonArray::toInt(const rapidjson::Value& value, int32_t& out) {
    if (value.IsInt()) {
        out = value.GetInt();
        return true;
    }
    if (value.IsNumber()) {
        // Whole numbers outside int32_t, such as 3000000000, come this way too, since IsInt() is
        // false for them.
        out = truncToInt(value.GetDouble());
        return true;
    }
    return false;
}

void JsonArray::readInt(size_t index, int32_t& out) const {
    if (const rapidjson::Value* v = at(index)) toInt(*v, out);
}

void JsonArray::readNumber(size_t index, float& out) const {
    const rapidjson::Value* v = at(index);
    if (v && v->IsNumber()) out = toFloat(v->GetDouble());
}

void JsonArray::readColor(size_t index, uint8_t& out) const {
    int32_t value = 0;
    const rapidjson::Value* v = at(index);
    // Keeps the low byte: 300 gives 44 and -1 gives 255.
    if (v && toInt(*v, value)) out = static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFF);
}

void JsonArray::readFlag(size_t index, bool& out) const {
    // A present element of another type, such as 1, sets false; only a missing one keeps the
    // default.
    if (const rapidjson::Value* v = at(index)) out = v->IsTrue();
}

void JsonArray::readString(size_t index, std::string& out) const {
    const rapidjson::Value* v = at(index);
    if (v && v->IsString()) out.assign(v->GetString(), v->GetStringLength());
}

}  // namespace skyjoust
