// StatsFixture: a headless engine on a manual clock over a real preferences file in a temporary folder,
// a hand-set local date, and a tracker whose channel and web view the test controls.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ChannelsDb.h"
#include "engine/core/SceneObject.h"
#include "platform/device/DeviceClock.h"
#include "platform/prefs/Prefs.h"
#include "platform/prefs/WatchHistoryTable.h"
#include "stats/WatchTimeTracker.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"

// The process-wide preferences in `file` and a hand-set date, for as long as it lives.
class ScopedStatsWorld {
public:
    explicit ScopedStatsWorld(const std::filesystem::path& file);
    ~ScopedStatsWorld();
    std::shared_ptr<plat::ManualDeviceClock> clock = std::make_shared<plat::ManualDeviceClock>();

private:
    testing_support::ScopedSingletons _singletons;
};

ChannelItem Channel(const std::string& id, const std::string& name);

class StatsFixture : public ::testing::Test {
protected:
    StatsFixture();

    // A tracker with a shown web view object and no router; the test opens channels itself.
    WatchTimeTracker* SpawnTracker();
    std::vector<plat::WatchTimeRow> StoredRows() const;
    std::int64_t StoredSeconds(const std::string& day, const std::string& channelId) const;

    testing_support::TempDir folder;
    // Before the engine, which writes the last seconds as it tears the scene down.
    ScopedStatsWorld world{folder / plat::Prefs::FILE_NAME};
    // Quarter-second frames, as the real loop runs at least ten a second.
    testing_support::EngineHarness engine{0.25};
    eng::SceneObject* webView = nullptr;
};
