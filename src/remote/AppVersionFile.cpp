// AppVersionFile: line-by-line parsing of the version file.
#include "remote/AppVersionFile.h"

#include <charconv>

#include "engine/core/Text.h"

using namespace eng;

namespace {

// Turns the text of a version file into a number, two store links and messages keyed by language
// code. Both parsers first reduce the text to useful lines, then judge each line by its shape;
// ParseFirstVersion stops at the first number, while ParseRemote reads to the end. Neither
// normalizes the text, so callers run StripBomAndNormalize beforehand. Version 0 stands for none
// found.
bool IsAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// The digits of a line that holds one whole number and nothing else but ASCII spaces around it.
std::optional<std::string_view> LoneNumber(std::string_view line) {
    size_t first = 0;
    while (first < line.size() && IsAsciiSpace(line[first])) ++first;
    size_t end = first;
    while (end < line.size() && IsAsciiDigit(line[end])) ++end;
    // " 42 " gives "42", while "v42", "+42" and "4 2" give nothing.
    if (end == first) return std::nullopt;
    for (size_t i = end; i < line.size(); ++i)
        if (!IsAsciiSpace(line[i])) return std::nullopt;
    return line.substr(first, end - first);
}

bool IsHttpLink(std::string_view text) {
    return text::StartsWith(text, "http://", true) || text::StartsWith(text, "https://", true);
}

bool IsMessageLine(std::string_view line) {
    // The colon is required because AddMessage splits the line there.
    return text::StartsWith(line, "MSG", true) && line.find(':') != std::string_view::npos;
}

std::optional<int> ParseInt32(std::string_view digits) {
    int value = 0;
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // Rejects overflow as well as leftovers: 2147483647 passes, 2147483648 gives nothing.
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

// The link after a "IOS:" / "ANDROID:" prefix, or empty when the rest is not a web link.
std::string LinkAfter(std::string_view line, size_t prefixLength) {
    std::string rest = text::Trim(line.substr(prefixLength));
    return IsHttpLink(rest) ? rest : std::string();
}

void AddMessage(std::string_view line, PublishedVersion& parsed) {
    // Splits at the first colon only, so the message itself may contain others, such as a link.
    const size_t colon = line.find(':');
    const std::string key(line.substr(0, colon));
    std::string message = text::Trim(line.substr(colon + 1));
    // An empty message is ignored and does not erase an earlier one.
    if (message.empty()) return;
    const bool hasCode = text::Utf8Length(key) > 3 && text::StartsWith(key, "MSG_", true);
    // "MSG_fr: Salut" is stored under "FR", "MSG: Salut" under the empty neutral key. A later line
    // with the same key replaces the earlier one.
    parsed.msgsByCode[hasCode ? AppVersionFile::NormalizeLangCode(key.substr(4)) : ""] = std::move(message);
}

}  // namespace

std::string AppVersionFile::StripBomAndNormalize(std::string_view s) {
    std::string text = text::ReplaceAll(text::ReplaceAll(s, "\xEF\xBB\xBF", ""), "\xE2\x80\x8B", "");
    // The pair goes first; replacing lone "\r" before it would turn each "\r\n" into two line
    // breaks.
    return text::ReplaceAll(text::ReplaceAll(text, "\r\n", "\n"), "\r", "\n");
}

std::vector<std::string> AppVersionFile::UsefulLines(std::string_view content) {
    std::vector<std::string> lines;
    for (const auto& raw : text::Split(content, U'\n')) {
        std::string line = text::Trim(raw);
        if (!line.empty() && !line.starts_with('#')) lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<int> AppVersionFile::TryVersion(std::string_view line) {
    if (auto lone = LoneNumber(line)) {
        if (auto number = ParseInt32(*lone)) return number;
    }
    // Otherwise all digits are joined in order: "1.2.3" gives 123 and "v2 beta 10" gives 210.
    std::string digits;
    for (char c : line)
        if (IsAsciiDigit(c)) digits += c;
    if (digits.empty()) return std::nullopt;
    return ParseInt32(digits);
}

int AppVersionFile::ParseFirstVersion(std::string_view content) {
    for (const auto& line : UsefulLines(content))
        if (auto version = TryVersion(line)) return *version;
    return 0;
}

PublishedVersion AppVersionFile::ParseRemote(std::string_view content) {
    PublishedVersion parsed;
    parsed.usefulLines = UsefulLines(content);
    std::string iosLink, androidLink;
    std::vector<std::string> bareLinks;
    for (const auto& line : parsed.usefulLines) {
        // Messages are taken out first so that digits in their text are not read as the version.
        if (IsMessageLine(line)) {
            AddMessage(line, parsed);
            continue;
        }
        // Until a non-zero version is found, any other line with digits is tried as one, links
        // included, so the version must stand above the links.
        if (parsed.version == 0) {
            if (auto version = TryVersion(line)) {
                parsed.version = *version;
                continue;
            }
        }
        if (text::StartsWith(line, "IOS:", true)) {
            if (auto link = LinkAfter(line, 4); !link.empty()) iosLink = link;
        } else if (text::StartsWith(line, "ANDROID:", true)) {
            if (auto link = LinkAfter(line, 8); !link.empty()) androidLink = link;
        } else if (IsHttpLink(line)) {
            bareLinks.push_back(line);
        }
    }
    // Labelled links win. Unlabelled ones count by position: the first is for iOS, the second for
    // Android, even when the other store has a label.
    parsed.iosUrl = !iosLink.empty() ? iosLink : (bareLinks.size() > 0 ? bareLinks[0] : "");
    parsed.androidUrl = !androidLink.empty() ? androidLink : (bareLinks.size() > 1 ? bareLinks[1] : "");
    return parsed;
}

std::string AppVersionFile::FifthUsefulLineFallback(const std::vector<std::string>& lines) {
    if (lines.size() < 5) return "";
    const std::string& line = lines[4];
    // Only a lone number is ruled out, so "Version 14 is out" can still serve as the message.
    const bool isStatement = LoneNumber(line).has_value() || IsHttpLink(line) ||
                             text::StartsWith(line, "IOS:", true) ||
                             text::StartsWith(line, "ANDROID:", true) || text::StartsWith(line, "MSG", true);
    return isStatement ? "" : line;
}

std::string AppVersionFile::NormalizeLangCode(std::string_view codeRaw) {
    std::string code;
    // Inner spaces go too: "pt br" becomes "PTBR".
    for (char32_t c : text::ToCodePoints(text::Trim(codeRaw)))
        if (!text::IsWhiteSpace(c)) text::AppendUtf8(code, c);
    return text::ToUpperInvariant(code);
}
