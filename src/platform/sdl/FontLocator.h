// FontLocator: finds a TrueType font file on the system (fontconfig first, then known Debian paths),
// and through fontconfig one that has a given character.
#pragma once

#include <string>

namespace plat {

class FontLocator {
public:
    // The path of a sans-serif TTF/OTF file, or empty with `error` set to a line saying what was tried.
    static std::string FindSansSerif(std::string* error = nullptr);
    // The path of a font fontconfig offers for a character, or empty. It may still lack the
    // character (fontconfig answers with its nearest match): the caller checks.
    static std::string FindFontFor(char32_t codePoint);
    // What `fc-match -f %{file} <pattern>` prints, run without a shell; empty when it fails.
    static std::string AskFontconfig(const std::string& pattern);
};

}  // namespace plat
