// ChannelListImportJournal: staging the pictures, the journal file, carrying it out and the clean-up
// of what an interrupted import left.
#include "catalogue/ChannelListImportJournal.h"

#include <cstdio>
#include <set>
#include <system_error>

#include <nlohmann/json.hpp>

#include "catalogue/ChannelsDbFiles.h"
#include "catalogue/ChannelsManager.h"
#include "engine/core/Log.h"
#include "platform/files/DataFolders.h"
#include "platform/files/Files.h"
#include "platform/prefs/Prefs.h"

using Json = nlohmann::json;

namespace {

std::filesystem::path Persistent() { return plat::DataFolders::Persistent(); }
std::filesystem::path JournalPath() { return Persistent() / ChannelListImportJournal::JOURNAL_FILE; }
std::filesystem::path StagingPath() { return Persistent() / ChannelListImportJournal::STAGING_FOLDER; }

// Progress is optional, so a null `fraction` is accepted.
void Report(std::atomic<float>* fraction, float value) {
    if (fraction) fraction->store(value);
}

void RemoveStaging() {
    std::error_code ignored;
    std::filesystem::remove_all(StagingPath(), ignored);
}

void RemoveJournalTemporaries() {
    std::error_code ignored;
    for (const char* suffix : {".tmp", ".bak"})
        std::filesystem::remove(JournalPath().string() + suffix, ignored);
}

// Each picture as a numbered file of the staging folder, all on disk together; the staged names.
bool StagePictures(const std::vector<ChannelListImportJournal::Picture>& pictures,
                   std::vector<std::string>& staged, std::string& reason, std::atomic<float>* fraction) {
    // Files left by an earlier import use the same numbers, so the folder is emptied before new
    // ones are written.
    RemoveStaging();
    if (!plat::CreateFolders(StagingPath(), &reason)) return false;
    std::vector<std::filesystem::path> written;
    for (size_t i = 0; i < pictures.size(); ++i) {
        // The name is relative to the persistent folder, as the journal needs it. Names are added
        // in picture order, and JournalJson relies on that to pair staged[i] with pictures[i].
        const std::string name = std::string(ChannelListImportJournal::STAGING_FOLDER) + "/" + std::to_string(i);
        const auto path = Persistent() / name;
        if (!plat::WriteAtomic(path, *pictures[i].bytes, &reason, plat::FlushMode::Batch)) return false;
        written.push_back(path);
        staged.push_back(name);
        // Staging fills the first 0.8 of the progress: with four pictures, the second one reports
        // 0.4. Commit reports 0.9 once the journal is written and 1 at the end.
        Report(fraction, 0.8f * static_cast<float>(i + 1) / static_cast<float>(pictures.size()));
    }
    // The batch is flushed here, before Commit writes the journal. Otherwise a journal could
    // survive a power cut while the pictures it names do not.
    plat::SyncFiles(written);
    plat::SyncFolder(StagingPath());
    return true;
}

Json JournalJson(const ChannelListImportJournal::Changes& changes, const std::vector<std::string>& staged) {
    nlohmann::ordered_json list;
    to_json(list, changes.userDb);
    Json journal;
    // The list is built as ordered_json while the journal is a plain Json, so it passes through
    // text to change type.
    journal["list"] = Json::parse(list.dump());
    journal["prefs"] = Json::array();
    for (const auto& [key, value] : changes.prefs) journal["prefs"].push_back({key, value});
    // Each move is a pair of the staged name and the final name, both relative to the persistent
    // folder.
    journal["moves"] = Json::array();
    for (size_t i = 0; i < staged.size(); ++i)
        journal["moves"].push_back({staged[i], changes.pictures[i].finalName});
    return journal;
}

// Moves each staged picture still in the staging folder to its place.
bool MovePictures(const Json& moves, std::string& reason) {
    std::set<std::filesystem::path> folders;
    for (const Json& move : moves) {
        const auto from = Persistent() / move.at(0).get<std::string>();
        const auto to = Persistent() / move.at(1).get<std::string>();
        if (!plat::FileExists(from)) continue;  // moved before the interruption
        if (!plat::CreateFolders(to.parent_path(), &reason)) return false;
        std::error_code code;
        // Both paths lie under the persistent folder. A file already at the destination is
        // replaced.
        std::filesystem::rename(from, to, code);
        if (code) {
            reason = to.string() + " : " + code.message();
            return false;
        }
        // A set, so that a folder receiving many pictures is synced only once.
        folders.insert(to.parent_path());
    }
    for (const auto& folder : folders) plat::SyncFolder(folder);
    return true;
}

// Carries out the journal: the pictures, the covered sides in one transaction, the list; then the
// journal and the staging folder go.
bool CarryOut(const Json& journal, std::string& reason) {
    // Every step can be repeated from the start: pictures already moved are skipped, and the prefs
    // and the list are written again with the same values. Interrupted after the first of three
    // moves, the next run moves the other two and goes on. A journal of the wrong shape throws
    // here, and FinishInterrupted catches that.
    if (!MovePictures(journal.at("moves"), reason)) return false;
    std::vector<std::pair<std::string, int>> prefs;
    for (const Json& pair : journal.at("prefs")) prefs.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<int>());
    if (!plat::Prefs::Instance().SetInts(prefs)) {
        reason = "les masques n'ont pas pu être enregistrés";
        return false;
    }
    ChannelsDb list;
    from_json(journal.at("list"), list);
    // Writes the file directly. A catalogue that has already loaded its user list keeps the old
    // one in memory until it is given the new one.
    if (!ChannelsDbFiles::SaveDb(list, Persistent() / ChannelsManager::DEFAULT_USER_JSON, false)) {
        reason = "la liste n'a pas pu être enregistrée";
        return false;
    }
    std::error_code ignored;
    // The journal goes only after all the steps have succeeded; while it exists, the next start
    // carries out the import again.
    std::filesystem::remove(JournalPath(), ignored);
    plat::SyncFolder(Persistent());
    RemoveStaging();
    return true;
}

}  // namespace

bool ChannelListImportJournal::Commit(const Changes& changes, std::string& error, std::atomic<float>* fraction,
                                      const std::atomic<bool>* cancelled) {
    std::string reason;
    std::vector<std::string> staged;
    if (!StagePictures(changes.pictures, staged, reason, fraction)) {
        RemoveStaging();
        error = "Import impossible : " + reason;
        return false;
    }
    // The last point where a cancellation counts. Up to here only the staging folder has been
    // touched, so removing it undoes everything.
    if (cancelled && cancelled->load()) {
        RemoveStaging();
        error = "Import annulé";
        return false;
    }
    const Json journal = JournalJson(changes, staged);
    // Once the journal is on disk the import is bound to go forward. The atomic write means that a
    // later start finds a whole journal or none.
    if (!plat::WriteAtomic(JournalPath(), journal.dump(), &reason)) {
        RemoveStaging();
        error = "Import impossible : " + reason;
        return false;
    }
    Report(fraction, 0.9f);
    // The staging folder and the journal are kept on failure, because FinishInterrupted needs both
    // to complete the import.
    if (!CarryOut(journal, reason)) {
        error = "Import inachevé : " + reason + " ; il sera terminé au prochain démarrage";
        return false;
    }
    Report(fraction, 1);
    return true;
}

// This can rewrite the user list file, so it has to run before that list is loaded.
void ChannelListImportJournal::FinishInterrupted() {
    RemoveJournalTemporaries();
    // Without a journal, a staging folder can only come from an import that had not yet changed
    // anything, or from one already carried out; either way it can go.
    if (!plat::FileExists(JournalPath())) {
        RemoveStaging();
        return;
    }
    auto text = plat::ReadAllText(JournalPath());
    // Parsing runs with exceptions off: malformed text gives a discarded value and an unreadable
    // file a null one. Neither is an object, so both count as unreadable below.
    Json journal = text ? Json::parse(*text, nullptr, false) : Json();
    std::string reason;
    bool readable = journal.is_object();
    // The two failures differ: when CarryOut returns false the journal stays for another try,
    // while an exception, such as a missing key or a wrong type, marks it unreadable.
    try {
        if (readable && CarryOut(journal, reason)) {
            eng::Log::Info("[Channels] Import interrompu terminé");
            return;
        }
    } catch (const std::exception& failure) {
        readable = false;
        reason = failure.what();
    }
    // A journal that cannot be read is dropped; one the disk refused now is tried again next time.
    eng::Log::Error("[Channels] Import interrompu impossible à terminer : " +
                    (reason.empty() ? std::string("journal illisible") : reason));
    if (!readable) {
        std::error_code ignored;
        std::filesystem::remove(JournalPath(), ignored);
        RemoveStaging();
    }
}
