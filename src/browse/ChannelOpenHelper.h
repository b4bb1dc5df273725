// ChannelOpenHelper: opens a channel's address outside the app, in the system's default browser.
#pragma once

#include <memory>

#include "catalogue/ChannelsDb.h"

class ChannelOpenHelper {
public:
    // Hands the channel's address to the system browser; nothing without a channel or an address.
    // True when the browser was asked.
    static bool OpenChannelUrl(std::shared_ptr<const ChannelItem> item);
};
