// ChannelClickBridge: forwards a tapped channel to the router's opening.
#include "browse/ChannelClickBridge.h"

eng::Task<void> ChannelClickBridge::Open(std::shared_ptr<const ChannelItem> item) {
    return OwnedTask(OpenAsync(std::move(item)));
}

eng::Task<void> ChannelClickBridge::OpenAsync(std::shared_ptr<const ChannelItem> item) {
    if (!router || !item) co_return;
    eng::Task<void> opening = router->OpenChannelAsync(std::move(item));
    co_await opening;
}
