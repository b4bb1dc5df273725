// WebViewLoadingCover: what a child sees while a channel's page is on its way — the channel's picture
// and name with a gentle spinner over the page, until the page's first frame is on screen.
#pragma once

#include <cstdint>
#include <memory>

#include "catalogue/ChannelsDb.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "webview/ChannelWebViewRouter.h"

// Lives on an object that stays active (the channel is tapped before the web view is up); `coverRoot`
// lies over the page. The cover goes when the router shows the page's first frame, when the load
// fails, or when a load it saw start ends (a page that never paints, or the web view closed).
class WebViewLoadingCover : public eng::Behaviour {
public:
    eng::Ref<ChannelWebViewRouter> router;
    eng::Ref<eng::SceneObject> coverRoot;
    eng::Ref<eng::RawImage> thumbnail;
    eng::Ref<eng::Text> nameText;
    // Turned slowly while the cover shows.
    eng::Ref<eng::RectTransform> spinner;
    float spinnerDegreesPerSecond = 120;

    // Shows the cover for the channel being opened.
    void ShowFor(std::shared_ptr<const ChannelItem> item);
    bool IsShown() const { return coverRoot && coverRoot->ActiveSelf(); }

    void Awake() override;
    void Update() override;

private:
    struct RunState {
        // Each showing gets the next number, so a late picture of an earlier channel is dropped.
        std::uint64_t showing = 0;
        bool sawLoading = false;
    };
    void Hide();
    void OnLoadingChanged(bool loading);
    void ShowPicture(std::shared_ptr<const ChannelItem> item);

    eng::ResetOnCopy<RunState> _run;
};
