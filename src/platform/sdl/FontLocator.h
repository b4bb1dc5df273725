// FontLocator: finds a TrueType font file on the system (fontconfig first, then known Debian paths).
#pragma once

#include <string>

namespace plat {

class FontLocator {
public:
    // The path of a sans-serif TTF/OTF file, or empty with `error` set to a line saying what was tried.
    static std::string FindSansSerif(std::string* error = nullptr);
    // What `fc-match -f %{file} <pattern>` prints, run without a shell; empty when it fails.
    static std::string AskFontconfig(const std::string& pattern);
};

}  // namespace plat
