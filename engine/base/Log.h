#pragma once

#include <functional>
#include <string>

namespace eng {

// printf-style line to the log (standard error by default). A trailing newline is added.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Logs the line only the first time this exact text is seen.
void logOnce(const std::string& line);

// Tests capture log lines with a sink; an empty sink restores standard error.
using LogSink = std::function<void(const std::string& line)>;
void setLogSink(LogSink sink);

}  // namespace eng
