// LogCapture: a log sink that keeps lines in memory.
#include "support/LogCapture.h"

#include <algorithm>

namespace testing_support {

// Registers itself with the engine log for as long as it lives and appends each line it is handed
// to one vector, which the query methods search or copy. Every access to that vector takes the
// same mutex, so lines may arrive from one thread while a test asks from another. Lists are handed
// out as copies, so they stay unchanged through later writes or a Clear.
LogCapture::LogCapture() { eng::Log::AddSink(this); }
LogCapture::~LogCapture() { eng::Log::RemoveSink(this); }

void LogCapture::Write(eng::LogLevel level, const std::string& text) {
    std::lock_guard lock(_mutex);
    _lines.push_back({level, text});
}

std::vector<CapturedLine> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    // The copy is made before the lock's destructor runs, so no line can be added halfway through
    // it.
    return _lines;
}

std::vector<std::string> LogCapture::Texts() const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> texts;
    for (const auto& line : _lines) texts.push_back(line.text);
    return texts;
}

std::vector<std::string> LogCapture::Texts(eng::LogLevel level) const {
    std::lock_guard lock(_mutex);
    std::vector<std::string> texts;
    for (const auto& line : _lines)
        if (line.level == level) texts.push_back(line.text);
    return texts;
}

bool LogCapture::Contains(const std::string& exactText) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(), [&](const auto& l) { return l.text == exactText; });
}

bool LogCapture::ContainsSubstring(const std::string& part) const {
    std::lock_guard lock(_mutex);
    return std::any_of(_lines.begin(), _lines.end(),
                       [&](const auto& l) { return l.text.find(part) != std::string::npos; });
}

size_t LogCapture::Count(eng::LogLevel level) const {
    std::lock_guard lock(_mutex);
    return std::count_if(_lines.begin(), _lines.end(), [&](const auto& l) { return l.level == level; });
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace testing_support
