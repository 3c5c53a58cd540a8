/*
 * Checks that JSON text either parses into a document or is refused with an error, and that cells
 * of a parsed array convert to plain values. The parse tests reuse one document, so a refused text
 * has to leave it null whatever it held before.
 */
#include <string>

#include <gtest/gtest.h>

#include "engine/base/JsonDocument.h"
#include "engine/base/JsonFields.h"

namespace {

std::string nested(unsigned depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonDocument, DeepNestingIsRefusedWithoutRecursing) {
    rapidjson::Document doc;
    eng::json::ParseError error;
    // Both an unclosed run of brackets and a well-formed document far too deep for any of our files.
    for (const std::string& text : {std::string(200000, '['), nested(200000)}) {
        // Gives the document a non-null value, so the null check below proves that the failed
        // parse cleared it.
        doc.SetObject();
        EXPECT_FALSE(eng::json::parse(doc, text, &error));
        EXPECT_TRUE(doc.IsNull());
        EXPECT_EQ(error.what, "nested more than 128 levels deep");
        // With a limit of n, the brackets at offsets 0 to n - 1 are accepted, so the refusal
        // points at offset n.
        EXPECT_EQ(error.offset, eng::json::kMaxDepth);
    }
    EXPECT_TRUE(eng::json::parse(doc, nested(eng::json::kMaxDepth)));
    EXPECT_FALSE(eng::json::parse(doc, nested(eng::json::kMaxDepth + 1)));
}

TEST(JsonDocument, ReadsDocumentsAndReportsBrokenText) {
    rapidjson::Document doc;
    ASSERT_TRUE(eng::json::parse(doc, R"({"a": [1, 2.5, "x"], "b": {"c": true}})"));
    EXPECT_EQ(eng::json::toInt(eng::json::at(eng::json::member(doc, "a"), 0)), 1);
    EXPECT_TRUE(eng::json::member(eng::json::member(doc, "b"), "c").IsTrue());

    eng::json::ParseError error;
    for (const char* text : {"", "{\"a\": }", "[1] 2", "{\"a\": [1, 2}"}) {
        EXPECT_FALSE(eng::json::parse(doc, text, &error)) << text;
        EXPECT_TRUE(doc.IsNull()) << text;  // nothing of an earlier document is left
        EXPECT_FALSE(error.what.empty()) << text;
    }
}

TEST(JsonFields, CellsOfAnotherTypeReadAsZeroOrLeaveTheTarget) {
    rapidjson::Document doc;
    ASSERT_TRUE(eng::json::parse(doc, R"([7, -12.9, "s", true, 3e10, 300])"));
    using namespace eng::json;
    EXPECT_EQ(toInt(at(doc, 0)), 7);
    EXPECT_EQ(toInt(at(doc, 1)), -12);  // truncated toward zero
    EXPECT_EQ(toInt(at(doc, 2)), 0);
    // 3e10 does not fit in 32 bits and stops at the largest signed value instead of wrapping.
    EXPECT_EQ(toInt(at(doc, 4)), 2147483647);
    EXPECT_EQ(toInt(at(doc, 99)), 0);  // past the end
    EXPECT_EQ(toString(at(doc, 2)), "s");
    // -12.9 has a fraction, so the fallback comes back.
    EXPECT_EQ(exactInt(at(doc, 1), -1), -1);

    int32_t i = 5;
    readInt(at(doc, 2), i);
    EXPECT_EQ(i, 5);
    uint8_t c = 0;
    readColor(at(doc, 5), c);
    EXPECT_EQ(c, 300 & 0xFF);
    // Starts as true to show that a number clears the flag instead of leaving it.
    bool flag = true;
    readFlag(at(doc, 0), flag);  // only the literal true sets a flag
    EXPECT_FALSE(flag);
    readFlag(at(doc, 3), flag);
    EXPECT_TRUE(flag);
}

}  // namespace
