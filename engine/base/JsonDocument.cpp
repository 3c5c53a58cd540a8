/*
 * Parses JSON text into a rapidjson document under a nesting limit. parse gives Populate a
 * generator that runs an iterative reader; the reader's events pass through DepthBound, which
 * counts open levels and forwards them to the document. A handler returning false stops the
 * reader, and parse then reports from the result and depth flag the generator left behind.
 */
#include "engine/base/JsonDocument.h"

#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/encodedstream.h>
#include <rapidjson/reader.h>

namespace eng::json {

namespace {

// Hands every event on to the document, refusing to open a level past kMaxDepth.
struct DepthBound {
    rapidjson::Document& doc;
    unsigned depth = 0;
    bool tooDeep = false;

    bool open() {
        // The assignment yields true, so this returns false: level 128 opens, level 129 is refused
        // before the document hears of it.
        if (depth == kMaxDepth) return !(tooDeep = true);
        ++depth;
        return true;
    }
    bool Null() { return doc.Null(); }
    bool Bool(bool b) { return doc.Bool(b); }
    bool Int(int i) { return doc.Int(i); }
    bool Uint(unsigned u) { return doc.Uint(u); }
    bool Int64(int64_t i) { return doc.Int64(i); }
    bool Uint64(uint64_t u) { return doc.Uint64(u); }
    bool Double(double d) { return doc.Double(d); }
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return doc.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return doc.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return doc.Key(s, n, copy); }
    bool StartObject() { return open() && doc.StartObject(); }
    bool EndObject(rapidjson::SizeType members) { return --depth, doc.EndObject(members); }
    bool StartArray() { return open() && doc.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return --depth, doc.EndArray(elements); }
};

}  // namespace

bool parse(rapidjson::Document& doc, std::string_view text, ParseError* error) {
    rapidjson::MemoryStream bytes(text.data(), text.size());
    // Skips a UTF-8 byte order mark; the memory stream is bounded by size, so the text needs no
    // terminating zero.
    rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in(bytes);
    rapidjson::ParseResult result;
    bool tooDeep = false;
    auto generate = [&](rapidjson::Document& target) {
        DepthBound bound{target};
        rapidjson::Reader reader;
        result = reader.Parse<rapidjson::kParseIterativeFlag>(in, bound);
        tooDeep = bound.tooDeep;
        // Populate takes over the built value only when this is true.
        return !result.IsError();
    };
    doc.SetNull();
    doc.Populate(generate);
    if (!result.IsError()) return true;
    doc.SetNull();
    if (error) {
        error->offset = result.Offset();
        // For a refused level the reader's own code says merely that parsing was terminated, so
        // the flag picks the message.
        error->what = tooDeep ? "nested more than " + std::to_string(kMaxDepth) + " levels deep"
                              : rapidjson::GetParseError_En(result.Code());
    }
    return false;
}

}  // namespace eng::json
