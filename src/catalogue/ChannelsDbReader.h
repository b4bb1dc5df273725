// ChannelsDbReader: reads a channel list's JSON text straight into the channel records, without
// building a JSON tree first, by the same strict rules as the records' from_json.
#pragma once

#include <string_view>

#include "catalogue/ChannelsDb.h"

class ChannelsDbReader {
public:
    // Absent keys and null values keep the field's default, unknown keys are ignored, null entries of
    // a list are skipped; a value of the wrong type (a fractional or out-of-range integer included)
    // or text that is not JSON throws nlohmann::json::exception, so the whole list is refused.
    static ChannelsDb Parse(std::string_view text);
};
