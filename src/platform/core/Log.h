#pragma once
// One logging facade for the whole game. Messages go to a sink (stderr by default); tests install
// a capturing sink, the command line sets the minimum level.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Off = 3 };

struct LogEntry {
    LogLevel Level;
    std::string Message;
};

class Log {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message) { write(LogLevel::Info, message); }
    static void Warning(std::string_view message) { write(LogLevel::Warning, message); }
    static void Error(std::string_view message) { write(LogLevel::Error, message); }

    static void SetMinimumLevel(LogLevel level);
    static LogLevel MinimumLevel();
    // Replaces the sink; an empty sink restores the default stderr sink. Returns the old one.
    static Sink SetSink(Sink sink);
    static const char* LevelName(LogLevel level);
    // Parses "info", "warning", "error" or "off"; false for anything else.
    static bool ParseLevel(std::string_view text, LogLevel& level);

private:
    static void write(LogLevel level, std::string_view message);
};

// Captures every message while alive (whatever the minimum level), for tests.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<LogEntry>& Entries() const { return _entries; }
    bool Contains(std::string_view text) const;
    bool Contains(LogLevel level, std::string_view text) const;
    size_t Count(LogLevel level) const;
    void Clear() { _entries.clear(); }

private:
    std::vector<LogEntry> _entries;
    Log::Sink _previous;
    LogLevel _previousLevel;
};

}  // namespace Engine
