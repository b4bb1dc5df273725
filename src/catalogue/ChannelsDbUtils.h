// ChannelsDbUtils: the catalogue's timestamp and identifier slug.
#pragma once

#include <string>
#include <string_view>

class ChannelsDbUtils {
public:
    // The current UTC time as "yyyy-MM-ddTHH:mm:ssZ".
    static std::string NowUtcIso();
    // A title turned into an identifier: trimmed, lower-cased, white-space runs and '/' as '-',
    // everything but a-z, 0-9 and '-' removed, no '-' at either end.
    static std::string Slugify(std::string_view title);
};
