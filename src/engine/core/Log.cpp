// Log: fan-out of log lines to sinks, guarded by one mutex so worker threads may log too.
#include "engine/core/Log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

#include "engine/core/Text.h"

namespace eng {
namespace {

// Each line goes to stderr, if that is enabled and the line is important enough, and then to the
// registered sinks in the order they were added. One state object holds the sinks and the stderr
// settings, and every access to it takes its mutex. The mutex is still held while sinks run and is
// not recursive, so a sink's Write must not log or add or remove sinks.
struct LogState {
    std::mutex mutex;
    std::vector<LogSink*> sinks;
    bool stderrEnabled = true;
    LogLevel stderrLevel = LogLevel::Info;
};

// Built on first use, so logging already works while other static objects are being initialised.
LogState& State() {
    static LogState state;
    return state;
}

void WriteToStderr(LogLevel level, const std::string& text) {
    using namespace std::chrono;
    auto now = system_clock::now();
    std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    // Fills our own struct; plain localtime would return a buffer shared between threads.
    localtime_r(&seconds, &local);
    char stamp[16];
    std::strftime(stamp, sizeof stamp, "%H:%M:%S", &local);
    // Log lines quote texts from files and servers: shown escaped, they cannot act on the terminal.
    std::fprintf(stderr, "%s %s %s\n", stamp, LogLevelName(level), text::EscapeForTerminal(text).c_str());
}

}  // namespace

const char* LogLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "DEBUG";
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Warning:
            return "WARN";
        case LogLevel::Error:
            return "ERROR";
    }
    // Reached only by a value cast from outside the enum.
    return "?";
}

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    std::string line(text);
    auto& state = State();
    std::lock_guard lock(state.mutex);
    // The level filters stderr alone: at Warning, an Info line is skipped here but still reaches
    // the sinks.
    if (state.stderrEnabled && level >= state.stderrLevel) WriteToStderr(level, line);
    for (LogSink* sink : state.sinks) sink->Write(level, line);
}

void Log::AddSink(LogSink* sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.sinks.push_back(sink);
}

// Waits for a Write in progress, so after it returns no thread is still calling the sink. Drops
// duplicate registrations too.
void Log::RemoveSink(LogSink* sink) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.sinks, sink);
}

void Log::SetStderrEnabled(bool enabled) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrEnabled = enabled;
}

void Log::SetStderrLevel(LogLevel level) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrLevel = level;
}

}  // namespace eng
