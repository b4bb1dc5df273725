// ChannelListRows: filtering, sorting, grouping and the open categories.
#include "browse/ChannelListRows.h"

#include <algorithm>

#include "engine/core/Text.h"

using namespace eng;

namespace {

// Turns a list of channels into flat rows: Build drops those the filters refuse, then lists the
// rest sorted, or groups them under headers and adds the channels of open categories. The open
// state outlasts a Build while the rows are replaced, so after SetExpanded the rows change only
// with the next Build. The lookups by channel or category read the rows of the last Build. Ranks
// are clamped to 1..4 for sorting, so a userPref of 0 sorts like 1 and 9 like 4.
int ClampedRank(const ChannelItem& item) { return std::clamp(item.userPref, 1, 4); }

}  // namespace

bool ChannelListFilters::Passes(const ChannelItem& item) const {
    if (!search.empty()) {
        std::string needle = text::ToLowerInvariant(text::Trim(search));
        bool found = false;
        for (const std::string* field : {&item.name, &item.category, &item.url, &item.id})
            found = found || text::Contains(text::ToLowerInvariant(*field), needle);
        if (!found) return false;
    }
    // Applies on top of the search. The whole language text must match, so a channel that lists no
    // language is refused as soon as one is asked for.
    if (!language.empty()) {
        return std::any_of(item.lang.begin(), item.lang.end(), [this](const std::string& lang) {
            return text::EqualsIgnoreCase(lang, language);
        });
    }
    return true;
}

// As the map's order, this makes "News" and "news" one entry, so they share one open state.
bool ChannelListRows::CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    return text::CompareOrdinalIgnoreCase(a, b) < 0;
}

std::string ChannelListRows::CategoryOf(const ChannelItem& item) {
    return text::IsBlank(item.category) ? NO_CATEGORY : text::Trim(item.category);
}

void ChannelListRows::Build(const ChannelList& channels, const ChannelListFilters& filters,
                            const ChannelListRowOptions& options) {
    // Filtering works on a copy of the list, so the caller's keeps its content and order.
    ChannelList listed = channels;
    std::erase_if(listed, [&](const auto& item) { return !filters.Passes(*item); });
    _rows.clear();
    // -1 stands for no limit, because 0 means used up. The budget is shared by all categories:
    // with maxItems 5 and open categories of 3 and 4 channels, the second lists 2. Headers do not
    // count and are still added afterwards.
    int itemBudget = options.maxItems > 0 ? options.maxItems : -1;
    auto addItems = [&](ChannelList sorted) {
        Sort(sorted, options);
        for (const auto& item : sorted) {
            if (itemBudget == 0) return;
            if (itemBudget > 0) --itemBudget;
            _rows.push_back({ChannelListRow::Type::Item, {}, item});
        }
    };
    if (!options.groupByCategory) {
        addItems(listed);
        return;
    }
    std::vector<Group> groups = GroupByCategory(listed);
    // Has to run before the loop, as it may open the first category, whose channels the loop then
    // lists.
    RecordGroups(groups, options.singleExpanded);
    for (const Group& group : groups) {
        _rows.push_back(
            {ChannelListRow::Type::Header, group.name, nullptr, static_cast<int>(group.channels.size())});
        if (IsExpanded(group.name)) addItems(group.channels);
    }
}

void ChannelListRows::Sort(ChannelList& channels, const ChannelListRowOptions& options) {
    if (!options.sortByUserPrefFirst && !options.sortAlphabetically) return;
    // Higher ranks come first and names settle equal ranks. The sort is stable, so channels that
    // still tie, or share a rank with alphabetical sorting off, keep their incoming order.
    std::stable_sort(channels.begin(), channels.end(), [&options](const auto& a, const auto& b) {
        if (options.sortByUserPrefFirst && ClampedRank(*a) != ClampedRank(*b))
            return ClampedRank(*a) > ClampedRank(*b);
        return options.sortAlphabetically && text::CompareOrdinalIgnoreCase(a->name, b->name) < 0;
    });
}

std::vector<ChannelListRows::Group> ChannelListRows::GroupByCategory(const ChannelList& channels) {
    std::vector<Group> groups;
    for (const auto& item : channels) {
        std::string name = CategoryOf(*item);
        auto group =
            std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == name; });
        // insert returns an iterator to the new group, so the push below is valid even if the
        // vector moved its storage.
        if (group == groups.end()) group = groups.insert(groups.end(), Group{name, {}});
        group->channels.push_back(item);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return text::CompareOrdinalIgnoreCase(a.name, b.name) < 0;
    });
    return groups;
}

void ChannelListRows::RecordGroups(const std::vector<Group>& groups, bool singleExpanded) {
    // try_emplace leaves a known category as it is, so a rebuild does not close what was open.
    for (const Group& group : groups) _expandedByCategory.try_emplace(group.name, false);
    // Looks at every category recorded so far: one that is open but filtered out of this build
    // still keeps the first group from being opened.
    bool anyOpen = std::any_of(_expandedByCategory.begin(), _expandedByCategory.end(),
                               [](const auto& entry) { return entry.second; });
    if (singleExpanded && !anyOpen && !groups.empty()) SetExpanded(groups.front().name, true, true);
}

bool ChannelListRows::IsExpanded(const std::string& category) const {
    auto found = _expandedByCategory.find(category);
    return found != _expandedByCategory.end() && found->second;
}

void ChannelListRows::SetExpanded(const std::string& category, bool expanded, bool collapseOthers) {
    _expandedByCategory[category] = expanded;
    if (!expanded) {
        _expandedCategory.reset();
        return;
    }
    _expandedCategory = category;
    // Without collapseOthers several categories can be open at once, and _expandedCategory names
    // the last one opened.
    if (collapseOthers) {
        for (auto& [name, open] : _expandedByCategory)
            if (!text::EqualsIgnoreCase(name, category)) open = false;
    }
}

// Counts the channels that passed the filters, even in a closed category; rows built without
// grouping have no headers and give 0.
int ChannelListRows::ChannelCountOf(const std::string& category) const {
    int index = IndexOfHeader(category);
    return index < 0 ? 0 : _rows[index].channelCount;
}

// Finds listed channels only: one in a closed category or cut off by maxItems gives -1.
int ChannelListRows::IndexOfChannel(const std::string& channelId) const {
    auto row = std::find_if(_rows.begin(), _rows.end(), [&](const ChannelListRow& r) {
        return r.type == ChannelListRow::Type::Item && r.item &&
               text::EqualsIgnoreCase(r.item->id, channelId);
    });
    return row == _rows.end() ? -1 : static_cast<int>(row - _rows.begin());
}

int ChannelListRows::IndexOfHeader(const std::string& category) const {
    auto row = std::find_if(_rows.begin(), _rows.end(), [&](const ChannelListRow& r) {
        return r.type == ChannelListRow::Type::Header && text::EqualsIgnoreCase(r.category, category);
    });
    return row == _rows.end() ? -1 : static_cast<int>(row - _rows.begin());
}
