/*
 * Filters messages by a process-wide minimum level and passes the rest to one replaceable sink.
 * Swapping and calling the sink share a lock, so each message goes wholly to the old sink or the
 * new one. LogCapture builds on this by swapping in a sink that stores entries, then putting back
 * the former sink and level.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <mutex>

namespace Engine {
namespace {

LogLevel g_minimum = LogLevel::Info;
// Pictures decoded on a worker thread may log too: one line at a time, and never while the sink
// is being swapped.
std::recursive_mutex g_lock;

void stderrSink(LogLevel level, std::string_view message) {
    // The length is passed explicitly because a string_view need not end in a null.
    std::fprintf(stderr, "[%s] %.*s\n", Log::LevelName(level), static_cast<int>(message.size()),
                 message.data());
}

Log::Sink& sink() {
    static Log::Sink s = stderrSink;
    return s;
}

}  // namespace

void Log::SetMinimumLevel(LogLevel level) {
    g_minimum = level;
}
LogLevel Log::MinimumLevel() {
    return g_minimum;
}

Log::Sink Log::SetSink(Sink newSink) {
    std::lock_guard guard(g_lock);
    Sink old = sink();
    sink() = newSink ? std::move(newSink) : Sink(stderrSink);
    return old;
}

const char* Log::LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Off:
            return "off";
    }
    return "?";
}

bool Log::ParseLevel(std::string_view text, LogLevel& level) {
    for (LogLevel candidate : {LogLevel::Info, LogLevel::Warning, LogLevel::Error, LogLevel::Off}) {
        if (text == LevelName(candidate)) {
            // Set only on an exact, case-sensitive match; otherwise the caller's value stays as it
            // was.
            level = candidate;
            return true;
        }
    }
    return false;
}

void Log::write(LogLevel level, std::string_view message) {
    // Levels compare by number: with the minimum at Warning (1), Info (0) is dropped and Error (2)
    // passes.
    if (level < g_minimum)
        return;
    // Held through the sink call; the mutex is recursive, so a sink that logs does not deadlock.
    std::lock_guard guard(g_lock);
    sink()(level, message);
}

LogCapture::LogCapture() : _previousLevel(Log::MinimumLevel()) {
    _previous = Log::SetSink([this](LogLevel level, std::string_view message) {
        _entries.push_back({level, std::string(message)});
    });
    Log::SetMinimumLevel(LogLevel::Info);
}

LogCapture::~LogCapture() {
    // Captures must end in reverse order: an inner one ending last would reinstall the outer's
    // sink, which points at a destroyed object.
    Log::SetSink(_previous);
    Log::SetMinimumLevel(_previousLevel);
}

bool LogCapture::Contains(std::string_view text) const {
    for (const auto& e : _entries)
        if (e.Message.find(text) != std::string::npos)
            return true;
    return false;
}

bool LogCapture::Contains(LogLevel level, std::string_view text) const {
    for (const auto& e : _entries)
        if (e.Level == level && e.Message.find(text) != std::string::npos)
            return true;
    return false;
}

size_t LogCapture::Count(LogLevel level) const {
    size_t n = 0;
    for (const auto& e : _entries)
        n += e.Level == level ? 1 : 0;
    return n;
}

}  // namespace Engine
