// ChannelClickBridge: receives the channel list's channel-clicked event and asks the web view router
// to open the tapped channel inside the app.
#pragma once

#include <memory>

#include "catalogue/ChannelsDb.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Task.h"
#include "webview/ChannelWebViewRouter.h"

class ChannelClickBridge : public eng::Behaviour {
public:
    eng::Ref<ChannelWebViewRouter> router;

    // Opens the channel in the router; nothing without a router or a channel. A failure of the
    // opening is not caught here: it fails the returned task.
    // The opening is the bridge's own task: it ends if the bridge goes first.
    eng::Task<void> Open(std::shared_ptr<const ChannelItem> item);

private:
    eng::Task<void> OpenAsync(std::shared_ptr<const ChannelItem> item);
};
