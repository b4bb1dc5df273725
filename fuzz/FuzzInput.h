// FuzzInput: the entry point every fuzz target defines, and small helpers to cut one input into texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Keeps the parsers' log lines off stderr (once per process): they would slow a campaign down.
inline void QuietLog() {
    static const bool quiet = (eng::Log::SetStderrEnabled(false), true);
    (void)quiet;
}

// The input's lines (split at '\n'), so one input can carry several independent texts.
inline std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

}  // namespace fuzz
