// WatchHistoryTable: the watch history's table in the preferences' store, one row per child, channel
// and local day with the seconds watched.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

class PrefsDatabase;

// One child's watching of one channel on one local day ("yyyyMMdd").
struct WatchTimeRow {
    // The child a device had before there were several: the rows of the table's earlier shape are theirs.
    static constexpr const char* FIRST_CHILD = "1";

    std::string day;
    std::string channelId;
    std::string channelName;
    std::int64_t seconds = 0;
    std::string childId = FIRST_CHILD;

    bool operator==(const WatchTimeRow&) const = default;
};

// "day channelId (channelName) seconds", for test failures.
std::ostream& operator<<(std::ostream& out, const WatchTimeRow& row);

class WatchHistoryTable {
public:
    explicit WatchHistoryTable(PrefsDatabase& database);

    // Adds each row's seconds to the stored row of its day, child and channel (made when missing; the
    // channel's name becomes the row's; a row holds at most a day), then deletes the rows of days
    // before `keepFromDay`, in one transaction. The change is in force at once; true when it is also
    // in the file, else it is kept and written when the file takes it.
    bool Add(const std::vector<WatchTimeRow>& additions, std::string_view keepFromDay);
    // The rows of `firstDay` and later, by day, then child, then channel.
    std::vector<WatchTimeRow> RowsFrom(std::string_view firstDay) const;
    // The latest day before `day` that has a row of any child; "" when there is none.
    std::string LatestDayBefore(std::string_view day) const;
    // Deletes every row, or only the rows of `childId`.
    bool Clear();
    bool ClearChild(std::string_view childId);

private:
    PrefsDatabase& _database;
};

}  // namespace plat
