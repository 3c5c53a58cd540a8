#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/base/JsonDocument.h"
#include "engine/base/JsonLayout.h"

namespace {

using eng::json::Kind;
using eng::json::Layout;

struct Point {
    float x = 0, y = 0;
};

struct Row {
    int32_t id = 0;
    float speed = 7;  // kept when its cell is missing or wrong
    uint8_t alpha = 0;
    bool on = false;
    std::string name = "none";
    std::vector<Point> points;
};

const Layout<Point>& pointLayout() {
    static const Layout<Point> layout({{{0, Kind::Number, "x"}, JSON_FIELD(Point, r.x), 0},
                                       {{1, Kind::Number, "y"}, JSON_FIELD(Point, r.y), 0}},
                                      2);
    return layout;
}

const Layout<Row>& rowLayout(bool allOrNothing) {
    static const auto columns = {
        eng::json::Column<Row>{{0, Kind::Int, "id"}, JSON_FIELD(Row, r.id), 0},
        eng::json::Column<Row>{{1, Kind::Number, "speed"}, JSON_FIELD(Row, r.speed)},
        eng::json::Column<Row>{{2, Kind::Int, "alpha"}, JSON_FIELD(Row, r.alpha), 255},
        eng::json::Column<Row>{{3, Kind::Flag, "on"}, JSON_FIELD(Row, r.on)},
        eng::json::Column<Row>{{4, Kind::String, "name"}, JSON_FIELD(Row, r.name), 0},
        eng::json::Column<Row>{{6, Kind::Array, "points", &pointLayout(), true}, +[](Row& r, const rapidjson::Value& v) {
                                   if (v.IsArray())
                                       for (const auto& p : v.GetArray()) pointLayout().read(p, r.points.emplace_back());
                               }}};
    static const Layout<Row> lenient(columns, 3), strict(columns, 3, true);
    return allOrNothing ? strict : lenient;
}

Row read(const char* text, bool allOrNothing = false) {
    rapidjson::Document doc;
    eng::json::parse(doc, text);
    Row r;
    rowLayout(allOrNothing).read(doc, r);
    return r;
}

TEST(JsonLayout, CellsReadAsTheirFieldsOrDefaults) {
    const Row full = read(R"([12.9, 2.5, 300, true, "a", "skipped", [[1, 2], [3], "x"]])");
    EXPECT_EQ(full.id, 12);      // an integer written as a real is truncated
    EXPECT_EQ(full.alpha, 44);   // the low eight bits
    EXPECT_FLOAT_EQ(full.speed, 2.5f);
    EXPECT_TRUE(full.on);
    EXPECT_EQ(full.name, "a");
    ASSERT_EQ(full.points.size(), 3u);
    EXPECT_FLOAT_EQ(full.points[0].y, 2);
    EXPECT_FLOAT_EQ(full.points[1].y, 0);  // a short item reads its defaults
    EXPECT_FLOAT_EQ(full.points[2].x, 0);

    // Missing or wrongly typed cells: the defaults where the layout gives one, the record's own value elsewhere.
    const Row wrong = read(R"(["1", "fast", "opaque", 1, 5])");
    EXPECT_EQ(wrong.id, 0);
    EXPECT_FLOAT_EQ(wrong.speed, 7);
    EXPECT_EQ(wrong.alpha, 255);
    EXPECT_FALSE(wrong.on);  // a flag is on only for true
    EXPECT_EQ(wrong.name, "");
    const Row empty = read("[]");
    EXPECT_EQ(empty.alpha, 255);
    EXPECT_EQ(empty.name, "");

    // An all-or-nothing layout reads nothing from an array shorter than its fixed part.
    const Row shortRow = read("[4, 5]", true);
    EXPECT_EQ(shortRow.id, 0);
    EXPECT_EQ(shortRow.alpha, 0);
    EXPECT_EQ(shortRow.name, "none");
    EXPECT_EQ(read("[4, 5, 6]", true).id, 4);
}

TEST(JsonLayout, ShapeDescribesTheLayoutForTheValidator) {
    const eng::json::Shape& shape = rowLayout(false);
    EXPECT_EQ(shape.required(), 3u);
    EXPECT_EQ(shape.width(), 7u);  // position 5 is not read, 6 is
    EXPECT_EQ(shape.indexOf("points"), 6);
    EXPECT_EQ(shape.indexOf("nothing"), -1);
    EXPECT_EQ(static_cast<char>(shape.column(3).kind), 'b');
    EXPECT_EQ(shape.column(5).items, &pointLayout());
}

}  // namespace
