/*
 * Formats lines and hands them to the installed sink, or to standard error without one. One lock
 * covers the sink, the set of seen lines and the output, while formatting is done before taking
 * it.
 */
#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <unordered_set>

namespace eng {

namespace {
LogSink sink;
std::unordered_set<std::string> seen;
// Lines come from the background writer's thread too (a save that failed).
std::recursive_mutex lineLock;

void emit(const std::string& line) {
    std::lock_guard<std::recursive_mutex> lock(lineLock);
    if (sink) sink(line);
    else std::fprintf(stderr, "%s\n", line.c_str());
}
}  // namespace

void log(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n < 0) return;
    // The count excludes the terminator: 1023 characters fit the buffer, 1024 need the second
    // pass.
    if (static_cast<size_t>(n) < sizeof buffer) {
        emit(std::string(buffer, static_cast<size_t>(n)));
        return;
    }
    std::string line(static_cast<size_t>(n) + 1, '\0');
    // The first pass used up the argument list, so it is started again.
    va_start(args, format);
    std::vsnprintf(line.data(), line.size(), format, args);
    va_end(args);
    line.resize(static_cast<size_t>(n));
    emit(line);
}

void logOnce(const std::string& line) {
    // emit locks again on this thread, hence the recursive mutex.
    std::lock_guard<std::recursive_mutex> lock(lineLock);
    if (seen.insert(line).second) emit(line);
}

void setLogSink(LogSink s) {
    std::lock_guard<std::recursive_mutex> lock(lineLock);
    sink = std::move(s);
}

}  // namespace eng
