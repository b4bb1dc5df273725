// WatchTimeTracker: per-frame counting of the seen time into pending buckets by day and channel, and
// their writes to the history table.
#include "stats/WatchTimeTracker.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "platform/device/TrustedClock.h"
#include "stats/WatchHistory.h"

void WatchTimeTracker::Awake() {
    if (!router) return;
    router->OnChannelOpened.AddListener(this, &WatchTimeTracker::ChannelOpened);
    router->OnChannelClosed.AddListener(this, &WatchTimeTracker::ChannelClosed);
    if (!webView && router->canvasWebView) webView = router->canvasWebView->GameObject();
    if (const auto& open = router->OpenedChannel()) ChannelOpened(*open);
}

void WatchTimeTracker::ChannelOpened(const ChannelItem& channel) {
    _run.hasChannel = true;
    _run.channelId = channel.id;
    _run.channelName = channel.name;
}

void WatchTimeTracker::ChannelClosed(const ChannelItem& channel) {
    if (_run.channelId == channel.id) _run.hasChannel = false;
}

bool WatchTimeTracker::IsWatching() const {
    if (!_run.hasChannel || !_run.appActive || _run.parentMode) return false;
    if (!webView || !webView->ActiveInHierarchy()) return false;
    // A page still loading, failed or dead shows nothing of the channel (or a frozen frame).
    if (router && !router->IsPageShowing()) return false;
    for (const auto& screen : coveringScreens)
        if (screen && screen->ActiveInHierarchy()) return false;
    return true;
}

void WatchTimeTracker::SetParentMode(bool active) { _run.parentMode = active; }

void WatchTimeTracker::SwitchChild(const std::string& id) {
    if (id == childId) return;
    Flush();
    childId = id;
}

void WatchTimeTracker::Update() {
    const double frame = std::min<double>(eng::Time::unscaledDeltaTime, MAX_FRAME_SECONDS);
    if (IsWatching()) Count(frame);
    _run.secondsSinceWrite += frame;
    if (_run.secondsSinceWrite >= WRITE_INTERVAL_SECONDS) Flush();
}

// The seconds go to the channel's bucket of the trusted clock's local date they were seen on: midnight
// starts a new bucket, and setting the device's date moves no time to another day.
void WatchTimeTracker::Count(double seconds) {
    const std::string today = plat::TrustedClock::Instance().LocalDateYmd();
    auto bucket = std::find_if(_run.pending.begin(), _run.pending.end(), [&](const Pending& entry) {
        return entry.day == today && entry.channelId == _run.channelId && entry.childId == childId;
    });
    if (bucket == _run.pending.end())
        bucket = _run.pending.insert(_run.pending.end(), {today, _run.channelId, _run.channelName, 0, childId});
    bucket->channelName = _run.channelName;
    bucket->seconds += seconds;
}

void WatchTimeTracker::Flush() {
    _run.secondsSinceWrite = 0;
    std::vector<plat::WatchTimeRow> rows;
    for (auto& entry : _run.pending) {
        const double whole = std::floor(entry.seconds);
        if (whole < 1) continue;
        rows.push_back(
            {entry.day, entry.channelId, entry.channelName, static_cast<std::int64_t>(whole), entry.childId});
        entry.seconds -= whole;
    }
    const std::string today = plat::TrustedClock::Instance().LocalDateYmd();
    // A write the file cannot take now is kept by the store and written when it can be.
    if (!rows.empty()) WatchHistory::Table().Add(rows, WatchHistory::FirstKeptDay(today));
    std::erase_if(_run.pending,
                  [&](const Pending& entry) { return entry.day != today && entry.seconds < 1; });
}

void WatchTimeTracker::DiscardPending(const std::string& id) {
    std::erase_if(_run.pending, [&](const Pending& entry) { return entry.childId == id; });
}

void WatchTimeTracker::OnDisable() { Flush(); }

void WatchTimeTracker::OnApplicationFocus(bool hasFocus) { SetAppActive(hasFocus); }

void WatchTimeTracker::OnApplicationPause(bool paused) { SetAppActive(!paused); }

void WatchTimeTracker::SetAppActive(bool active) {
    _run.appActive = active;
    if (!active) Flush();
}
