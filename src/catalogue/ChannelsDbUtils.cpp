// ChannelsDbUtils: UTC timestamps and title slugs for channel identifiers.
#include "catalogue/ChannelsDbUtils.h"

#include <chrono>
#include <ctime>

#include "engine/core/Text.h"

namespace {

bool IsSlugCharacter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'; }

// Characters a file name cannot hold ('/' and NUL), which become '-'.
bool IsForbiddenInFileName(char32_t c) { return c == '/' || c == U'\0'; }

}  // namespace

// Fixed-width fields in UTC make the texts sort in time order. gmtime_r fills the local struct
// instead of the shared one of gmtime.
std::string ChannelsDbUtils::NowUtcIso() {
    std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

// White-space runs give one '-', but neighbouring dashes from other characters are not merged: "
// TF1 / Été " gives "tf1---t", with both "é" dropped.
std::string ChannelsDbUtils::Slugify(std::string_view title) {
    if (title.empty()) return "";
    std::string slug;
    bool inWhiteSpace = false;
    for (char32_t c : eng::text::ToCodePoints(eng::text::ToLowerInvariant(eng::text::Trim(title)))) {
        bool whiteSpace = eng::text::IsWhiteSpace(c);
        if (whiteSpace && !inWhiteSpace) slug.push_back('-');
        inWhiteSpace = whiteSpace;
        if (whiteSpace) continue;
        if (IsForbiddenInFileName(c)) {
            slug.push_back('-');
        } else if (IsSlugCharacter(c)) {
            // The test above admits ASCII alone, so narrowing to char loses nothing.
            slug.push_back(static_cast<char>(c));
        }
    }
    // A title with no usable character, such as "?!" or "/", ends as an empty slug.
    auto first = slug.find_first_not_of('-');
    if (first == std::string::npos) return "";
    return slug.substr(first, slug.find_last_not_of('-') - first + 1);
}
