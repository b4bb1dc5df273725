// MainSceneOpening: a tapped channel goes from the list's event to the bridge, which opens it in
// the router, and to the loading cover, which shows it until its page does.
#include "app/mainscene/MainScene.h"
#include "browse/ChannelClickBridge.h"
#include "browse/ChannelListView.h"
#include "engine/core/SceneObject.h"
#include "webview/WebViewLoadingCover.h"

void WireChannelOpening(MainSceneParts& parts) {
    RequireParts("WireChannelOpening", {{"list", parts.list}, {"router", parts.router}});
    auto* bridge = eng::SceneObject::Create("ChannelClickBridge")->AddComponent<ChannelClickBridge>();
    bridge->router = parts.router;
    parts.list->onChannelClicked.AddPersistentListener(bridge, &ChannelClickBridge::Open);
    if (parts.loadingCover)
        parts.list->onChannelClicked.AddPersistentListener(parts.loadingCover, &WebViewLoadingCover::ShowFor);
}
