// ChannelCatalogue: composition of the base and user lists and the parent's mutations on them.
#include "catalogue/ChannelCatalogue.h"

#include <algorithm>
#include <atomic>
#include <unordered_map>

#include "catalogue/ChannelsDbFiles.h"
#include "catalogue/ChannelsDbRepair.h"
#include "catalogue/ChannelsDbUtils.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"

namespace {

// The clone keeps the composed database from sharing ChannelItem objects with the base and user
// lists. Clamping works on the clone, so an out-of-range rank stays as loaded in its source list.
std::shared_ptr<ChannelItem> ComposedCopy(const ChannelItem& item) {
    auto copy = ChannelsDbFiles::DeepClone(item);
    copy->userPref = ChannelsDbRepair::ClampUserPref(copy->userPref);
    return copy;
}

bool IsBlank(const std::string& text) { return eng::text::IsBlank(text); }

}  // namespace

void ChannelCatalogue::ComposeDatabase() {
    // One counter serves all catalogues, and the increment comes first: the first composition gets
    // 1, which leaves 0 to mean never composed. It is atomic so that catalogues composing on
    // different threads still get different numbers.
    static std::atomic<std::uint64_t> compositions{0};
    _revision = ++compositions;
    _database = ChannelsDb{};
    _database.version = std::max(_baseDb.version, _userDb.version);
    _database.lastUpdatedUtc = ChannelsDbUtils::NowUtcIso();
    auto& composed = _database.channels;
    // An upper bound: a user entry that replaces a base one takes no slot of its own.
    composed.reserve(_baseDb.channels.size() + _userDb.channels.size());
    // Case-folded identifier -> position of the first composed item holding it.
    std::unordered_map<std::string, size_t> firstPosition;
    // Base items that share an identifier are all kept, but the map remembers only the first one's
    // position. With base A, B, a and user b, C the result is A, b, a, C: b takes B's place and C
    // goes to the end.
    for (const auto& item : _baseDb.channels) {
        if (IsBlank(item->id)) continue;
        firstPosition.try_emplace(eng::text::ToUpperInvariant(item->id), composed.size());
        composed.push_back(ComposedCopy(*item));
    }
    for (const auto& item : _userDb.channels) {
        if (IsBlank(item->id)) continue;
        // composed.size() is the index the item gets if it is appended, so the map entry has to be
        // made before the push_back. When two user entries share an identifier, the second finds
        // the first one's position and replaces it.
        auto [found, added] =
            firstPosition.try_emplace(eng::text::ToUpperInvariant(item->id), composed.size());
        if (added) {
            composed.push_back(ComposedCopy(*item));
        } else {
            composed[found->second] = ComposedCopy(*item);
        }
    }
    if (logVerbose) {
        eng::Log::Info("[Channels] Composed DB: base=" + std::to_string(_baseDb.channels.size()) +
                       ", user=" + std::to_string(_userDb.channels.size()) +
                       ", total=" + std::to_string(composed.size()));
    }
    // Comes last, so that the callback already sees the new revision and the complete database.
    if (onComposed) onComposed();
}

bool ChannelCatalogue::SaveUserDb() { return ChannelsDbFiles::SaveDb(_userDb, userJsonPath, logVerbose); }

ChannelList ChannelCatalogue::GetAll(bool onlyEnabled) const {
    ChannelList items;
    // Copies the pointers, not the items: the result shares its items with the composed database,
    // and a change made through it does not reach the user list.
    std::copy_if(_database.channels.begin(), _database.channels.end(), std::back_inserter(items),
                 [onlyEnabled](const auto& item) { return !onlyEnabled || item->enabled; });
    return items;
}

// Unlike the mutations, this respects case: "abc" does not find "ABC". The item belongs to the
// current composition; a pointer kept past the next one still works but shows the old values.
std::shared_ptr<ChannelItem> ChannelCatalogue::GetById(const std::string& id) const {
    auto found = std::find_if(_database.channels.begin(), _database.channels.end(),
                              [&id](const auto& item) { return item->id == id; });
    return found == _database.channels.end() ? nullptr : *found;
}

// Masking or ranking a bundled channel stores a copy of it in the user list, so both this and
// IsBaseChannel are then true for it.
bool ChannelCatalogue::IsUserChannel(const std::string& id) const {
    return std::any_of(_userDb.channels.begin(), _userDb.channels.end(),
                       [&id](const auto& item) { return eng::text::EqualsIgnoreCase(item->id, id); });
}

bool ChannelCatalogue::IsBaseChannel(const std::string& id) const {
    return std::any_of(_baseDb.channels.begin(), _baseDb.channels.end(),
                       [&id](const auto& item) { return eng::text::EqualsIgnoreCase(item->id, id); });
}

bool ChannelCatalogue::AddOrUpdate(const std::shared_ptr<ChannelItem>& item) {
    if (!item || IsBlank(item->id)) return false;
    item->userPref = ChannelsDbRepair::ClampUserPref(item->userPref);
    // Copies the vector of pointers, which is enough to undo the replacement or the append below.
    const auto before = _userDb.channels;
    auto entry = FindUserEntry(item->id);
    if (entry != _userDb.channels.end()) {
        *entry = item;
    } else {
        _userDb.channels.push_back(item);
    }
    const bool saved = SaveUserDb();
    // Put back before composing, so that after a failed save the database is rebuilt from the
    // previous list.
    if (!saved) _userDb.channels = before;
    ComposeDatabase();
    return saved;
}

// Touches the user list only. A base entry with the same identifier shows again after the
// recomposition, which is how an edited bundled channel returns to its original.
bool ChannelCatalogue::Remove(const std::string& id) {
    if (IsBlank(id)) return false;
    auto entry = FindUserEntry(id);
    if (entry == _userDb.channels.end()) return false;
    _userDb.channels.erase(entry);
    SaveAndRecompose();
    return true;
}

bool ChannelCatalogue::RemoveOrDisable(const std::string& id, bool& wasDisabled) {
    wasDisabled = false;
    if (IsBlank(id)) return false;
    // The user entry is tried first, so an edited bundled channel loses its edits and wasDisabled
    // stays false. Only a channel without a user entry gets a disabled copy.
    if (Remove(id)) return true;
    wasDisabled = OverrideBaseEntry(id, [](ChannelItem& copy) { copy.enabled = false; });
    return wasDisabled;
}

bool ChannelCatalogue::SetEnabled(const std::string& id, bool enabled) {
    if (IsBlank(id)) return false;
    auto entry = FindUserEntry(id);
    if (entry == _userDb.channels.end()) {
        return OverrideBaseEntry(id, [enabled](ChannelItem& copy) { copy.enabled = enabled; });
    }
    // The flag already has the requested value: this counts as success, without a save or a new
    // revision.
    if ((*entry)->enabled == enabled) return true;
    (*entry)->enabled = enabled;
    SaveAndRecompose();
    return true;
}

bool ChannelCatalogue::SetUserPref(const std::string& channelId, int pref) {
    if (IsBlank(channelId)) return false;
    // Clamped before the comparison below, so an out-of-range request that clamps to the current
    // rank counts as no change.
    pref = ChannelsDbRepair::ClampUserPref(pref);
    auto entry = FindUserEntry(channelId);
    if (entry == _userDb.channels.end()) {
        return OverrideBaseEntry(channelId, [pref](ChannelItem& copy) { copy.userPref = pref; });
    }
    if ((*entry)->userPref == pref) return false;
    (*entry)->userPref = pref;
    SaveAndRecompose();
    return true;
}

bool ChannelCatalogue::Unmask(const std::string& id, bool& revertedToBase) {
    revertedToBase = false;
    if (IsBlank(id)) return false;
    auto entry = FindUserEntry(id);
    bool inBase = FindBaseEntry(id) != nullptr;
    if (entry != _userDb.channels.end() && inBase) {
        // The whole entry goes, so the parent's other edits to this channel, such as its rank, are
        // lost together with the mask.
        _userDb.channels.erase(entry);
        SaveAndRecompose();
        revertedToBase = true;
        if (logVerbose) eng::Log::Info("[Channels] Unmask -> reverted to base for '" + id + "'");
    } else if (entry != _userDb.channels.end()) {
        (*entry)->enabled = true;
        SaveAndRecompose();
        if (logVerbose) eng::Log::Info("[Channels] Unmask -> user channel re-enabled '" + id + "'");
    } else if (inBase) {
        if (logVerbose) eng::Log::Info("[Channels] Unmask -> nothing to do, base is active for '" + id + "'");
    } else {
        if (logVerbose) eng::Log::Warning("[Channels] Unmask failed: unknown id '" + id + "'");
        return false;
    }
    return true;
}

// Gives an iterator so that callers can replace or erase the entry in place; it must not be used
// after the list has grown or shrunk.
ChannelList::iterator ChannelCatalogue::FindEntry(ChannelList& list, const std::string& id) {
    return std::find_if(list.begin(), list.end(),
                        [&id](const auto& item) { return eng::text::EqualsIgnoreCase(item->id, id); });
}

std::shared_ptr<ChannelItem> ChannelCatalogue::FindBaseEntry(const std::string& id) {
    auto entry = FindEntry(_baseDb.channels, id);
    return entry == _baseDb.channels.end() ? nullptr : *entry;
}

// Appends without looking for an existing user entry, so callers first make sure there is none.
// Editing a clone leaves the base list as loaded, which lets Remove and Unmask bring the original
// back.
template <class Edit>
bool ChannelCatalogue::OverrideBaseEntry(const std::string& id, Edit edit) {
    auto base = FindBaseEntry(id);
    if (!base) return false;
    auto copy = ChannelsDbFiles::DeepClone(*base);
    edit(*copy);
    _userDb.channels.push_back(copy);
    SaveAndRecompose();
    return true;
}

void ChannelCatalogue::SaveAndRecompose() {
    SaveUserDb();
    ComposeDatabase();
}
