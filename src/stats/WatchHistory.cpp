// WatchHistory: days and totals from the table's rows, durations in words, the chart's colours.
#include "stats/WatchHistory.h"

#include <algorithm>
#include <array>
#include <map>

#include "engine/core/Format.h"
#include "platform/device/CivilDate.h"
#include "platform/prefs/Prefs.h"

// Turns the table's flat rows into what the history page shows. LastDays lays out an unbroken run
// of days and files the child's rows under them, TotalsByChannel folds those days into one ranked
// list, and a channel's position in that list is the rank ColorOfRank takes. Days travel as
// "yyyyMMdd" strings, whose text order is also their date order.
std::int64_t DayWatchTime::TotalSeconds() const {
    std::int64_t total = 0;
    for (const auto& channel : channels) total += channel.seconds;
    return total;
}

using plat::CivilDate;

namespace WatchHistory {

plat::WatchHistoryTable& Table() { return plat::Prefs::Instance().WatchHistory(); }

std::string FirstKeptDay(const std::string& today) {
    const std::string latest = Table().LatestDayBefore(today);
    // With 20240101 as the latest stored day, today counts as a jump from 20240401 on, since 90
    // days later is 20240331. The count then goes back from 20240102 and keeps everything since
    // 20231005.
    const bool jumped = !latest.empty() && CivilDate::YmdPlusDays(latest, KEPT_DAYS) < today;
    return CivilDate::YmdPlusDays(jumped ? CivilDate::YmdPlusDays(latest, 1) : today, 1 - KEPT_DAYS);
}

std::vector<DayWatchTime> LastDays(const std::string& childId, const std::string& today, int count) {
    std::vector<DayWatchTime> days;
    for (int back = count - 1; back >= 0; --back) days.push_back({CivilDate::YmdPlusDays(today, -back), {}});
    // A `count` of zero or less leaves no days, and without a first date there is nothing to read
    // the table from.
    if (days.empty() || days.front().day.empty()) return days;
    for (const auto& row : Table().RowsFrom(days.front().day)) {
        // The table is asked by date only, so other children's rows come along.
        if (row.childId != childId) continue;
        auto day =
            std::find_if(days.begin(), days.end(), [&](const DayWatchTime& d) { return d.day == row.day; });
        // Rows dated after today (the clock was ahead once) are not part of the last days.
        if (day != days.end()) day->channels.push_back({row.channelId, row.channelName, row.seconds});
    }
    return days;
}

std::vector<ChannelWatchTime> TotalsByChannel(const std::vector<DayWatchTime>& days) {
    std::map<std::string, ChannelWatchTime> byId;
    for (const auto& day : days) {
        for (const auto& channel : day.channels) {
            auto& total = byId[channel.channelId];
            total.channelId = channel.channelId;
            // The latest day's name wins (a renamed channel shows its new name).
            total.channelName = channel.channelName;
            total.seconds += channel.seconds;
        }
    }
    std::vector<ChannelWatchTime> totals;
    for (auto& [id, total] : byId) totals.push_back(std::move(total));
    // Equal times and names stay in the order of the map, by channel id, so ranks and colours
    // don't change between refreshes.
    std::stable_sort(totals.begin(), totals.end(), [](const auto& a, const auto& b) {
        return a.seconds != b.seconds ? a.seconds > b.seconds : a.channelName < b.channelName;
    });
    return totals;
}

std::string FormatDuration(std::int64_t seconds) {
    seconds = std::max<std::int64_t>(seconds, 0);
    if (seconds < 60) return eng::Format("{0} s", static_cast<int>(seconds));
    if (seconds < 3600) return eng::Format("{0} min", static_cast<int>(seconds / 60));
    // Partial minutes are dropped: 3599 s reads "59 min" and 3900 s "1 h 05".
    return eng::Format("{0} h {1:00}", static_cast<int>(seconds / 3600),
                       static_cast<int>(seconds % 3600 / 60));
}

eng::Color ColorOfRank(size_t rank) {
    static const std::array<eng::Color, 8> colours{{
        {0.36f, 0.62f, 0.92f, 1},  // sky
        {0.95f, 0.55f, 0.30f, 1},  // orange
        {0.40f, 0.72f, 0.45f, 1},  // leaf
        {0.75f, 0.45f, 0.85f, 1},  // lilac
        {0.95f, 0.75f, 0.25f, 1},  // sun
        {0.90f, 0.42f, 0.55f, 1},  // berry
        {0.30f, 0.70f, 0.70f, 1},  // teal
        {0.60f, 0.50f, 0.40f, 1},  // bark
    }};
    // Colours repeat after eight channels: rank 8 looks like rank 0.
    return colours[rank % colours.size()];
}

}  // namespace WatchHistory
