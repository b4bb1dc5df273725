// WatchHistoryTable: the watch history's table in the preferences' database, one row per channel
// per local day with the seconds watched.
#pragma once

#include <cstdint>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace plat {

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
    // The connection and its lock belong to the preferences' database.
    WatchHistoryTable(sqlite3* connection, std::mutex& mutex);

    // In one transaction: adds each row's seconds to the stored row of its day and channel (made when
    // missing; the channel's name becomes the row's), then deletes the rows of days before `keepFromDay`.
    // Nothing is changed when any step fails.
    bool Add(const std::vector<WatchTimeRow>& additions, std::string_view keepFromDay);
    // The rows of `firstDay` and later, by day, then channel.
    std::vector<WatchTimeRow> RowsFrom(std::string_view firstDay) const;
    // The latest day before `day` that has a row; "" when there is none.
    std::string LatestDayBefore(std::string_view day) const;
    bool Clear();

private:
    sqlite3* _connection;
    std::mutex& _mutex;
};

}  // namespace plat
