#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include <rapidjson/document.h>

#include "engine/base/JsonFields.h"

namespace eng::json {

// The JSON kind a cell of a layout must have. The reader is lenient about it (see Layout::read); the data
// validator holds every file to it.
enum class Kind : char { Int = 'i', Number = 'n', Flag = 'b', String = 's', Array = 'a' };

class Shape;

// What a column is, whatever record it fills: its position, kind and name, and for a nested array the
// layout of that array (of each of its elements when `eachItem`).
struct ColumnInfo {
    unsigned index = 0;
    Kind kind = Kind::Int;
    const char* name = "";
    const Shape* items = nullptr;
    bool eachItem = false;
};

// A layout seen without the record it fills: what the validator checks a file against.
class Shape {
public:
    virtual ~Shape() = default;
    virtual size_t columnCount() const = 0;
    virtual const ColumnInfo& column(size_t i) const = 0;
    // Arrays shorter than this are faults; for an all-or-nothing layout the reader reads nothing from them.
    size_t required() const { return required_; }
    bool allOrNothing() const { return allOrNothing_; }
    // The lengths at which the optional parts end (empty: any length from required() on is whole).
    const std::vector<size_t>& partEnds() const { return partEnds_; }
    // One past the last position read.
    size_t width() const {
        size_t w = 0;
        for (size_t i = 0; i < columnCount(); ++i) w = std::max<size_t>(w, column(i).index + 1);
        return w;
    }
    // The position of the column called `name`, or -1.
    int indexOf(std::string_view name) const {
        for (size_t i = 0; i < columnCount(); ++i)
            if (name == column(i).name) return static_cast<int>(column(i).index);
        return -1;
    }

protected:
    size_t required_ = 0;
    bool allOrNothing_ = false;
    std::vector<size_t> partEnds_;
};

// Keeps the record's own value when a cell is missing or of another kind.
inline constexpr double kKeep = NAN;

// One column of a record's layout: the field it fills and the default a missing or wrongly typed cell reads as
// (kKeep: the record's value stays). An integer field takes a real truncated toward zero, a uint8_t field the
// low eight bits of an integer, a flag is on exactly for true. `read` fills a field of another shape (a
// nested array) from the cell.
template <typename Record>
struct Column : ColumnInfo {
    using Field = std::variant<std::monostate, int32_t& (*)(Record&), float& (*)(Record&), uint8_t& (*)(Record&),
                               bool& (*)(Record&), std::string& (*)(Record&), void (*)(Record&, const rapidjson::Value&)>;
    Field field;
    double fallback = kKeep;

    // `cell` is null past the end of the array.
    void read(const rapidjson::Value* cell, Record& r) const {
        const bool keep = std::isnan(fallback);
        std::visit(
            [&](auto f) {
                using F = decltype(f);
                if constexpr (std::is_same_v<F, std::monostate>) {
                } else if constexpr (std::is_same_v<F, void (*)(Record&, const rapidjson::Value&)>) {
                    f(r, cell ? *cell : null());
                } else {
                    auto& out = f(r);
                    using T = std::remove_reference_t<decltype(out)>;
                    if (!keep) {
                        if constexpr (std::is_same_v<T, std::string>) out.clear();
                        else out = static_cast<T>(fallback);
                    }
                    if (!cell) return;
                    if constexpr (std::is_same_v<T, std::string>) readString(*cell, out);
                    else if constexpr (std::is_same_v<T, int32_t>) readInt(*cell, out);
                    else if constexpr (std::is_same_v<T, float>) readNumber(*cell, out);
                    else if constexpr (std::is_same_v<T, uint8_t>) readColor(*cell, out);
                    else readFlag(*cell, out);
                }
            },
            field);
    }
};

// The positions of a JSON array and the fields of Record they fill: defined once, read by the core and
// checked by the data validator.
template <typename Record>
class Layout : public Shape {
public:
    Layout(std::initializer_list<Column<Record>> columns, size_t required, bool allOrNothing = false,
           std::vector<size_t> partEnds = {})
        : columns_(columns) {
        required_ = required;
        allOrNothing_ = allOrNothing;
        partEnds_ = std::move(partEnds);
    }

    size_t columnCount() const override { return columns_.size(); }
    const ColumnInfo& column(size_t i) const override { return columns_[i]; }

    // Fills r from the array: columns past its end read as their defaults. A value that is no array, or
    // an all-or-nothing array shorter than required(), leaves r as it was and gives false.
    bool read(const rapidjson::Value& array, Record& r) const {
        if (!array.IsArray() || (allOrNothing_ && array.Size() < required_)) return false;
        for (const Column<Record>& c : columns_) c.read(c.index < array.Size() ? &array[c.index] : nullptr, r);
        return true;
    }

private:
    std::vector<Column<Record>> columns_;
};

}  // namespace eng::json

// The field `expr` of the record `r` (of type Record), for a Column.
#define JSON_FIELD(Record, expr) (+[](Record & r) -> auto& { return expr; })
