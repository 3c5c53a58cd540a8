#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <rapidjson/document.h>

namespace eng::json {

// Arrays and objects nested deeper than this make a document unreadable. Our files nest a handful of
// levels; the bound keeps every reader that walks a document, and the document itself, far from the stack's end.
inline constexpr unsigned kMaxDepth = 128;

struct ParseError {
    size_t offset = 0;  // byte of the text where reading stopped
    std::string what;
};

// The one way the project reads JSON text: without recursion (a file of a million '[' cannot exhaust the
// stack) and at most kMaxDepth levels deep. On failure `doc` is null and `error`, when given, says why.
bool parse(rapidjson::Document& doc, std::string_view text, ParseError* error = nullptr);

}  // namespace eng::json
