// StatsFixture: installing and restoring the preferences and the date, and the tracker's scene.
#include "StatsFixture.h"

#include "platform/device/TrustedClock.h"
#include "stats/WatchHistory.h"

ScopedStatsWorld::ScopedStatsWorld(const std::filesystem::path& file) {
    _singletons.UsePrefsFile(file);
    clock->SetLocalDateYmd("20260314");
    _singletons.UseClock(clock);
    plat::TrustedClock::Restart();
}

ScopedStatsWorld::~ScopedStatsWorld() { plat::TrustedClock::Restart(); }

ChannelItem Channel(const std::string& id, const std::string& name) {
    ChannelItem item;
    item.id = id;
    item.name = name;
    item.url = "https://" + id + ".example/";
    return item;
}

StatsFixture::StatsFixture() {
    engine.LoadScene("StatsTest", [](eng::Scene&) {});
    // The engine's very first frame has no length: it is behind us before the test counts.
    engine.RunFrames(1);
}

WatchTimeTracker* StatsFixture::SpawnTracker() {
    webView = eng::SceneObject::Create("WebView");
    eng::SceneObject* object = eng::SceneObject::Create("Tracker");
    object->SetActive(false);
    auto* tracker = object->AddComponent<WatchTimeTracker>();
    tracker->webView = webView;
    object->SetActive(true);
    return tracker;
}

std::vector<plat::WatchTimeRow> StatsFixture::StoredRows() const {
    return WatchHistory::Table().RowsFrom("");
}

std::int64_t StatsFixture::StoredSeconds(const std::string& day, const std::string& channelId) const {
    for (const auto& row : StoredRows())
        if (row.day == day && row.channelId == channelId) return row.seconds;
    return 0;
}
