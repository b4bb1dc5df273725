// ChannelListRows: the channel list's rows without any view — channels filtered by search and language,
// sorted by rank and name, grouped under category headers whose open ones show their channels.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "catalogue/ChannelCatalogue.h"

// The search text (name, category, address or identifier) and the language a listed channel matches.
struct ChannelListFilters {
    std::string search;
    std::string language;

    bool Passes(const ChannelItem& item) const;
};

struct ChannelListRow {
    enum class Type { Header = 0, Item = 1 };
    Type type = Type::Item;
    std::string category;
    std::shared_ptr<ChannelItem> item;
    // A header's number of channels in its category, listed or not.
    int channelCount = 0;
};

struct ChannelListRowOptions {
    bool sortByUserPrefFirst = true;
    bool sortAlphabetically = true;
    bool groupByCategory = true;
    // At most one category open; with none open, the first one opens.
    bool singleExpanded = true;
    // Channels' rows at most, when above 0.
    int maxItems = 0;
};

class ChannelListRows {
public:
    static constexpr const char* NO_CATEGORY = "(Sans catégorie)";

    // A channel's category as a header shows it: trimmed, or NO_CATEGORY when blank.
    static std::string CategoryOf(const ChannelItem& item);

    // Rebuilds the rows from the channels that pass the filters. A category seen for the first time
    // starts closed.
    void Build(const ChannelList& channels, const ChannelListFilters& filters,
               const ChannelListRowOptions& options);
    const std::vector<ChannelListRow>& Rows() const { return _rows; }

    bool IsExpanded(const std::string& category) const;
    // Opening a category makes it the open one, and with `collapseOthers` closes the rest; closing any
    // category leaves none as the open one.
    void SetExpanded(const std::string& category, bool expanded, bool collapseOthers);
    const std::optional<std::string>& ExpandedCategory() const { return _expandedCategory; }

    // A header's count of channels, 0 for a category without a header.
    int ChannelCountOf(const std::string& category) const;
    // The row of a channel (by identifier, any letter case) or of a category's header; -1 if none.
    int IndexOfChannel(const std::string& channelId) const;
    int IndexOfHeader(const std::string& category) const;

private:
    struct CaseInsensitiveLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };
    struct Group {
        std::string name;
        ChannelList channels;
    };

    static void Sort(ChannelList& channels, const ChannelListRowOptions& options);
    static std::vector<Group> GroupByCategory(const ChannelList& channels);
    void RecordGroups(const std::vector<Group>& groups, bool singleExpanded);

    std::vector<ChannelListRow> _rows;
    std::map<std::string, bool, CaseInsensitiveLess> _expandedByCategory;
    std::optional<std::string> _expandedCategory;
};
