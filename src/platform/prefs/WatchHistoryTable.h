// WatchHistoryTable: the watch history's table in the preferences' store, one row per channel per
// local day with the seconds watched.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class PrefsDatabase;

// One channel's watching on one local day ("yyyyMMdd").
struct WatchTimeRow {
    std::string day;
    std::string channelId;
    std::string channelName;
    std::int64_t seconds = 0;

    bool operator==(const WatchTimeRow&) const = default;
};

// "day channelId (channelName) seconds", for test failures.
std::ostream& operator<<(std::ostream& out, const WatchTimeRow& row);

class WatchHistoryTable {
public:
    explicit WatchHistoryTable(PrefsDatabase& database);

    // Adds each row's seconds to the stored row of its day and channel (made when missing; the
    // channel's name becomes the row's; a row holds at most a day), then deletes the rows of days
    // before `keepFromDay`, in one transaction. The change is in force at once; true when it is also
    // in the file, else it is kept and written when the file takes it.
    bool Add(const std::vector<WatchTimeRow>& additions, std::string_view keepFromDay);
    // The rows of `firstDay` and later, by day, then channel.
    std::vector<WatchTimeRow> RowsFrom(std::string_view firstDay) const;
    // The latest day before `day` that has a row; "" when there is none.
    std::string LatestDayBefore(std::string_view day) const;
    bool Clear();

private:
    PrefsDatabase& _database;
};

}  // namespace plat
