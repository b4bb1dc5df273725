// ChannelListImportJournal: an import's writes made all or nothing. The pictures go first to a staging
// folder of the import's own; one atomically written journal file then holds everything the import
// changes (the user list, the covered sides, where each staged picture goes) and is the commit; the
// journal is then carried out and removed. Carrying it out again is harmless, so an import cut short
// after its commit is finished at the next start, and one cut short before it leaves only the staging
// folder, which that start removes.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "catalogue/ChannelsDb.h"

class ChannelListImportJournal {
public:
    static constexpr const char* JOURNAL_FILE = "channels_import.journal.json";
    static constexpr const char* STAGING_FOLDER = "channels_import.staging";

    struct Picture {
        std::string finalName;  // relative to the persistent data folder
        const std::vector<std::uint8_t>* bytes = nullptr;
    };
    struct Changes {
        ChannelsDb userDb;
        std::vector<std::pair<std::string, int>> prefs;  // the covered sides' keys and values
        std::vector<Picture> pictures;
    };

    // Stages the pictures, commits the journal and carries it out; `fraction` goes from 0 to 1 on the
    // way. With `cancelled` set before the commit, nothing is changed and the result is false. False
    // with a French `error` when the disk refuses; before the commit nothing is changed then, after
    // it the journal stays and the next start finishes the import.
    static bool Commit(const Changes& changes, std::string& error, std::atomic<float>* fraction,
                       const std::atomic<bool>* cancelled);
    // At start, before the list is read: carries out a journal left by an import that was cut short
    // and removes the staging folder and the temporaries of an unfinished journal write.
    static void FinishInterrupted();
};
