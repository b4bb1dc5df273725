// LogCapture: records every log line while it lives, for assertions on exact texts.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace testing_support {

// Declares a log sink that stores level and text pairs behind a mutex, to be queried while it is
// still registered.
struct CapturedLine {
    eng::LogLevel level;
    std::string text;
};

class LogCapture : public eng::LogSink {
public:
    LogCapture();
    ~LogCapture() override;
    // The constructor hands the log this object's address, so a copy would be unregistered yet
    // still try to remove itself.
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(eng::LogLevel level, const std::string& text) override;

    std::vector<CapturedLine> Lines() const;
    std::vector<std::string> Texts() const;
    std::vector<std::string> Texts(eng::LogLevel level) const;
    bool Contains(const std::string& exactText) const;
    bool ContainsSubstring(const std::string& part) const;
    size_t Count(eng::LogLevel level) const;
    void Clear();

private:
    // Mutable so that the const queries can lock it.
    mutable std::mutex _mutex;
    std::vector<CapturedLine> _lines;
};

}  // namespace testing_support
