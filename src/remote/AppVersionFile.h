// AppVersionFile: the version file format (version number, store links, messages per language code),
// read from the installed copy and from the published copy.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a published version file says; messages are keyed by upper-case language code, "" = neutral.
struct PublishedVersion {
    int version = 0;
    std::string iosUrl;
    std::string androidUrl;
    std::map<std::string, std::string> msgsByCode;
    std::vector<std::string> usefulLines;
};

class AppVersionFile {
public:
    // The largest version file read (installed or published); a larger one is refused unread.
    static constexpr std::size_t MAX_FILE_BYTES = 64 * 1024;

    // Removes every U+FEFF and U+200B and turns CR LF and lone CR into LF.
    static std::string StripBomAndNormalize(std::string_view s);
    // Trimmed lines that are neither empty nor comments ("#...").
    static std::vector<std::string> UsefulLines(std::string_view content);
    // The installed file's rule: the first useful line that yields a number; 0 when none does.
    static int ParseFirstVersion(std::string_view content);
    // The published file's statements, with the version rule applied while no version is found.
    static PublishedVersion ParseRemote(std::string_view content);
    // The fifth useful line when it is plain text, else nothing.
    static std::string FifthUsefulLineFallback(const std::vector<std::string>& lines);
    // Trimmed, spaces removed, upper-cased: " fr " -> "FR".
    static std::string NormalizeLangCode(std::string_view codeRaw);
    // A whole number alone on the line, else the line's digits put together; nothing when there are
    // none or the number does not fit in 32 bits.
    static std::optional<int> TryVersion(std::string_view line);
};
