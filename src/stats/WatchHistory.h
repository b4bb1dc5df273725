// WatchHistory: the stored watch history as the parent reads it — each of the last days with the
// seconds of each channel, the totals per channel, how long the rows are kept — and its wording.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "platform/prefs/WatchHistoryTable.h"

struct ChannelWatchTime {
    std::string channelId;
    std::string channelName;
    std::int64_t seconds = 0;
};

struct DayWatchTime {
    std::string day;  // "yyyyMMdd"
    std::vector<ChannelWatchTime> channels;

    std::int64_t TotalSeconds() const;
};

namespace WatchHistory {

// Rows are kept for today and the 89 days before it.
constexpr int KEPT_DAYS = 90;

// The history's table in the process-wide preferences store.
plat::WatchHistoryTable& Table();
// The oldest day still kept on `today`: KEPT_DAYS back from today, or, when today is more than KEPT_DAYS
// after the latest day stored before it (the date put far ahead, or months without the app), back from
// the day after that one, so that one jump of the date never empties the history.
std::string FirstKeptDay(const std::string& today);
// The child's `count` days up to `today`, oldest first, each with its channels (days without rows are empty).
std::vector<DayWatchTime> LastDays(const std::string& childId, const std::string& today, int count);
// Each channel's time over `days`, the most watched first (ties by name).
std::vector<ChannelWatchTime> TotalsByChannel(const std::vector<DayWatchTime>& days);
// "45 s", "42 min", "1 h 05".
std::string FormatDuration(std::int64_t seconds);
// The chart's colour of the channel ranked `rank` in TotalsByChannel.
eng::Color ColorOfRank(size_t rank);

}  // namespace WatchHistory
