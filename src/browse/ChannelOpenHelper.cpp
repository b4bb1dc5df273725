// ChannelOpenHelper: the channel's address through the device layer's URL opener.
#include "browse/ChannelOpenHelper.h"

#include "engine/core/Text.h"
#include "platform/device/Device.h"

bool ChannelOpenHelper::OpenChannelUrl(std::shared_ptr<const ChannelItem> item) {
    if (!item || eng::text::IsBlank(item->url)) return false;
    return plat::Device::OpenUrl(eng::text::Trim(item->url));
}
