// WatchHistoryTable: the watch history's rows, kept by the preferences' store with its other values.
#include "platform/prefs/WatchHistoryTable.h"

#include "platform/prefs/PrefsDatabase.h"

namespace plat {

// Passes every watch-history call on to the PrefsDatabase held by reference, which must outlive
// the table; no rows are kept here. The stream operator prints one row, with the child's id in
// brackets between the day and the channel.
std::ostream& operator<<(std::ostream& out, const WatchTimeRow& row) {
    return out << row.day << " [" << row.childId << "] " << row.channelId << " (" << row.channelName << ") " << row.seconds;
}

WatchHistoryTable::WatchHistoryTable(PrefsDatabase& database) : _database(database) {}

bool WatchHistoryTable::Add(const std::vector<WatchTimeRow>& additions, std::string_view keepFromDay) {
    return _database.AddWatchTime(additions, keepFromDay);
}

std::vector<WatchTimeRow> WatchHistoryTable::RowsFrom(std::string_view firstDay) const {
    return _database.WatchRowsFrom(firstDay);
}

std::string WatchHistoryTable::LatestDayBefore(std::string_view day) const {
    return _database.LatestWatchDayBefore(day);
}

// std::nullopt asks for every child's rows; an empty id given to ClearChild is still an id.
bool WatchHistoryTable::Clear() { return _database.ClearWatchTime(std::nullopt); }

bool WatchHistoryTable::ClearChild(std::string_view childId) { return _database.ClearWatchTime(std::string(childId)); }

}  // namespace plat
