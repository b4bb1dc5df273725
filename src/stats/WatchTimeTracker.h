// WatchTimeTracker: counts the time the watching child spends on each channel — open in the web view and seen:
// the app in the foreground, outside parent mode, the web view shown with a live page showing its
// frames (the router says so) and no screen over it — by local
// day, and writes it to the watch history at most once every ten seconds, and at pause and quit.
#pragma once

#include <string>
#include <vector>

#include "catalogue/ChannelsDb.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/SceneObject.h"
#include "platform/prefs/WatchHistoryTable.h"
#include "webview/ChannelWebViewRouter.h"

class WatchTimeTracker : public eng::Behaviour {
public:
    static constexpr float WRITE_INTERVAL_SECONDS = 10;
    // A longer frame (the app stalled or suspended without being told) counts only this much.
    static constexpr float MAX_FRAME_SECONDS = 2;

    // Tells the tracker which channel opens and closes; none in tests that tell it themselves.
    eng::Ref<ChannelWebViewRouter> router;
    // The web view's object: time counts only while it is shown.
    eng::Ref<eng::SceneObject> webView;
    // Screens that hide the page while they are up (the limit screen, the loading cover...).
    std::vector<eng::Ref<eng::SceneObject>> coveringScreens;
    // Whose history the time goes to.
    std::string childId = plat::WatchTimeRow::FIRST_CHILD;

    void ChannelOpened(const ChannelItem& channel);
    void ChannelClosed(const ChannelItem& channel);
    // Parent mode stops the count (the parent looking at a channel is not the child watching it).
    void SetParentMode(bool active);
    // Another child watches: what was counted is written to the previous child's history first.
    void SwitchChild(const std::string& id);
    // Whether the time going by now counts.
    bool IsWatching() const;
    // Writes the time counted and not yet written (one transaction), pruning the days no longer kept.
    void Flush();
    // Forgets the time of `id` not yet written (their history was just cleared).
    void DiscardPending(const std::string& id);

    void Awake() override;
    void Update() override;
    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    // Time counted for one channel on one day, not yet written; whole seconds are written, the
    // fraction waits for the next write.
    struct Pending {
        std::string day;
        std::string channelId;
        std::string channelName;
        double seconds = 0;
        std::string childId;
    };
    struct RunState {
        bool hasChannel = false;
        std::string channelId;
        std::string channelName;
        bool appActive = true;
        bool parentMode = false;
        std::vector<Pending> pending;
        double secondsSinceWrite = 0;
    };

    void Count(double seconds);
    void SetAppActive(bool active);

    eng::ResetOnCopy<RunState> _run;
};
