// ChannelCatalogue: the base list, the user list of the parent's edits, and their composed database,
// with the queries and mutations the catalogue service offers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/ChannelsDb.h"

using ChannelList = std::vector<std::shared_ptr<ChannelItem>>;

class ChannelCatalogue {
public:
    // Lists as loaded; the user list is then saved by the mutations.
    void SetBaseDb(ChannelsDb db) { _baseDb = std::move(db); }
    void SetUserDb(ChannelsDb db) { _userDb = std::move(db); }
    ChannelsDb& BaseDb() { return _baseDb; }
    ChannelsDb& UserDb() { return _userDb; }
    const ChannelsDb& Database() const { return _database; }

    // Rebuilds the database: base entries in file order, each user entry replacing the first entry
    // with its identifier (case ignored) or appended; deep copies, ranks clamped, blank ids skipped.
    void ComposeDatabase();
    // Changes with each composition, unique across catalogues (0: never composed): what was built
    // from the database stays valid while this stays the same.
    std::uint64_t Revision() const { return _revision; }
    // Writes the user list to userJsonPath; false (logged) when that fails.
    bool SaveUserDb();

    // The database's items (all, or only the enabled ones), in database order.
    ChannelList GetAll(bool onlyEnabled) const;
    // The first item whose identifier equals `id` exactly, or null.
    std::shared_ptr<ChannelItem> GetById(const std::string& id) const;
    bool IsUserChannel(const std::string& id) const;
    // Whether the channel came with the bundled list (the parent may have edited it since).
    bool IsBaseChannel(const std::string& id) const;

    // The mutations save the user list and recompose when they change something; identifiers are
    // compared without regard to case.
    // AddOrUpdate is true when the user list with the item is on disk; when it cannot be written, the
    // list stays as it was and the result is false.
    bool AddOrUpdate(const std::shared_ptr<ChannelItem>& item);
    bool Remove(const std::string& id);
    bool RemoveOrDisable(const std::string& id, bool& wasDisabled);
    bool SetEnabled(const std::string& id, bool enabled);
    // True when the rank changed (and was saved); an unknown id or the same rank gives false.
    bool SetUserPref(const std::string& channelId, int pref);
    bool Unmask(const std::string& id, bool& revertedToBase);

    std::filesystem::path userJsonPath;
    bool logVerbose = true;
    // Called after each composition (the Revision has changed).
    std::function<void()> onComposed;

private:
    static ChannelList::iterator FindEntry(ChannelList& list, const std::string& id);
    ChannelList::iterator FindUserEntry(const std::string& id) { return FindEntry(_userDb.channels, id); }
    std::shared_ptr<ChannelItem> FindBaseEntry(const std::string& id);
    // Appends to the user list a copy of the base entry changed by `edit`; false when none exists.
    template <class Edit>
    bool OverrideBaseEntry(const std::string& id, Edit edit);
    void SaveAndRecompose();

    ChannelsDb _baseDb;
    ChannelsDb _userDb;
    ChannelsDb _database;
    std::uint64_t _revision = 0;
};
