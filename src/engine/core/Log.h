// Log: info, warning and error lines sent to every registered sink (stderr by default).
#pragma once

#include <string>
#include <string_view>

namespace eng {

// Debug: the detail a person asks for with --verbose; the others as their names say.
enum class LogLevel { Debug, Info, Warning, Error };

// Receives every line logged while it is registered. Write may be called from any thread.
class LogSink {
public:
    virtual ~LogSink() = default;
    virtual void Write(LogLevel level, const std::string& text) = 0;
};

class Log {
public:
    static void Debug(std::string_view text);
    static void Info(std::string_view text);
    static void Warning(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    static void AddSink(LogSink* sink);
    static void RemoveSink(LogSink* sink);
    // The stderr sink is on by default; tests that capture lines may silence it.
    static void SetStderrEnabled(bool enabled);
    // The least important level the stderr sink writes (Info by default); sinks get every line.
    static void SetStderrLevel(LogLevel level);
};

const char* LogLevelName(LogLevel level);

}  // namespace eng
