// ChannelsDbReader: reads a channel list's JSON text straight into the channel records, by the same
// strict rules as the records' from_json, without building a JSON tree of allocated nodes first.
#pragma once

#include <cstddef>
#include <string>

#include "catalogue/ChannelsDb.h"

class ChannelsDbReader {
public:
    // Spare capacity after the text that lets the parser read it in place instead of copying it.
    static constexpr std::size_t PADDING = 64;

    // Absent keys and null values keep the field's default, unknown keys are ignored, null entries of
    // a list are skipped; a value of the wrong type (a fractional or out-of-range integer included)
    // or text that is not JSON throws nlohmann::json::exception, so the whole list is refused.
    static ChannelsDb Parse(const std::string& text);
};
