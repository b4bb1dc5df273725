// ChannelsManager: the single catalogue service: start-up seeding and loading, the parent's changes
// forwarded to the catalogue, saving when the app leaves, and thumbnail routines.
#include "catalogue/ChannelsManager.h"

#include <system_error>

#include "catalogue/ChannelImageLoader.h"
#include "catalogue/ChannelsDbFiles.h"
#include "catalogue/ChannelsDbRepair.h"
#include "engine/core/KeptInstance.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "platform/crypto/Crypto.h"
#include "platform/files/DataFolders.h"
#include "platform/files/Files.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/Prefs.h"

namespace {

// Runs the channel catalogue from start-up to shutdown. Start launches InitRoutine on the one
// claimed instance: it seeds the base file if needed, reads the base list and then the user list,
// repairs them, composes the database and announces that it is ready. A forced reload or a reset
// runs the same routine again. The methods reach the shared ChannelCatalogue through Catalogue(),
// which refreshes its settings first. The user list is written back when the app pauses or the
// manager is destroyed.
constexpr std::string_view UTF8_BOM = "\xEF\xBB\xBF";

}  // namespace

// Where a base list may be seeded from, and the log texts of each outcome.
struct ChannelsManager::SeedSource {
    // SeedFrom puts the error text after the two failure strings and the file path after `seeded`.
    // The sources are written as brace lists, so the order of these fields matters.
    std::string url;
    std::string requestFailed;
    std::string writeFailed;
    std::string seeded;
};

ChannelsManager* ChannelsManager::Instance() { return eng::KeptInstance<ChannelsManager>::Get(); }

std::filesystem::path ChannelsManager::BaseJsonPath() const {
    return plat::DataFolders::Persistent() / baseJsonFileName;
}

std::filesystem::path ChannelsManager::UserJsonPath() const {
    return plat::DataFolders::Persistent() / userJsonFileName;
}

void ChannelsManager::SetUserPref(const std::string& channelId, int pref) {
    // A false result from the catalogue ends the call, with neither event nor log line.
    if (!Catalogue().SetUserPref(channelId, pref)) return;
    OnUserPrefsChanged.Invoke();
    if (logVerbose) {
        // Shows the clamped value, so 9 is logged as 4, while the catalogue receives `pref` as it
        // was passed.
        eng::Log::Info("[Channels] userPref(" + channelId +
                       ") = " + std::to_string(ChannelsDbRepair::ClampUserPref(pref)));
    }
}

// Seeding is part of the routine but does nothing while the base file looks non-empty; the lists
// are read from disk again and OnDatabaseReady fires once more.
void ChannelsManager::ForceReload() { StartRoutine(InitRoutine()); }

void ChannelsManager::ResetUserDbAndReload() {
    std::error_code error;
    // A file that doesn't exist is not an error here. If the removal fails, the reload still runs,
    // on the file that is left.
    std::filesystem::remove(UserJsonPath(), error);
    if (error) eng::Log::Warning("[Channels] ResetUserDb failed: " + error.message());
    StartRoutine(InitRoutine());
}

eng::Routine ChannelsManager::LoadImageTexture(std::shared_ptr<ChannelItem> item,
                                               TextureCallback onDone) const {
    // The settings are copied when the routine is created, so changing the manager's fields later
    // doesn't affect a load under way.
    ChannelImageLoader loader;
    loader.persistentFolder = plat::DataFolders::Persistent();
    loader.readOnlyFolder = plat::DataFolders::ReadOnly();
    loader.cacheFolderName = persistentImagesCacheFolder;
    loader.disableChannelIfImageMissing = disableChannelIfImageMissing;
    loader.logVerbose = logVerbose;
    return ChannelImageLoader::Load(std::move(loader), std::move(item), std::move(onDone));
}

std::string ChannelsManager::Sha1(std::string_view text) { return plat::Sha1Hex(text); }

void ChannelsManager::Awake() { eng::KeptInstance<ChannelsManager>::Claim(this); }

void ChannelsManager::Start() {
    // A second manager in the scene is not the claimed instance and loads nothing.
    if (Instance() == this) StartRoutine(InitRoutine());
}

void ChannelsManager::OnApplicationPause(bool paused) {
    // Only entering the pause saves; the call on resuming does nothing.
    if (paused && Instance() == this) SaveOnLeaving("pause");
}

void ChannelsManager::OnDestroy() {
    // A duplicate being destroyed must neither write the user list nor release the instance that
    // is in use.
    if (Instance() != this) return;
    SaveOnLeaving("quit");
    eng::KeptInstance<ChannelsManager>::Release(this);
}

// Use this and not `_catalogue` directly: the path and log flag are copied on each call, so
// changes to the manager's fields reach the catalogue.
ChannelCatalogue& ChannelsManager::Catalogue() {
    _catalogue.userJsonPath = UserJsonPath();
    _catalogue.logVerbose = logVerbose;
    // Set only while empty, so it is installed once. It captures `this` and forwards each
    // composition to OnCatalogueChanged.
    if (!_catalogue.onComposed) _catalogue.onComposed = [this] { OnCatalogueChanged.Invoke(); };
    return _catalogue;
}

eng::Routine ChannelsManager::InitRoutine() {
    // Stays false through a reload too, until the new database is composed.
    _isReady = false;
    std::string error;
    plat::CreateFolders(plat::DataFolders::Persistent() / persistentImagesCacheFolder, &error);
    // Each routine is named before it is awaited: g++ 12 may destroy temporaries of a co_await
    // expression twice.
    eng::Routine seed = EnsureBaseContentPresent();
    // The base file must be in place before the read below.
    co_await std::move(seed);
    eng::Routine readBase = ReadDbRoutine(
        BaseJsonPath(), [this](ChannelsDb db) { Catalogue().SetBaseDb(std::move(db)); }, "base");
    co_await std::move(readBase);
    eng::Routine readUser = LoadUserDb();
    co_await std::move(readUser);
    auto& catalogue = Catalogue();
    ChannelsDbRepair::EnsureUserPrefsRange(catalogue.BaseDb());
    // Clamping changes the list in memory only; whether the file is written here depends on the
    // repair's result below.
    ChannelsDbRepair::EnsureUserPrefsRange(catalogue.UserDb());
    ChannelsDbRepair repair;
    repair.persistentFolder = plat::DataFolders::Persistent();
    repair.autoFixLocalImageCase = autoFixLocalImageCase;
    repair.disableChannelIfImageMissing = disableChannelIfImageMissing;
    // An unchanged user list is not rewritten at each start.
    if (repair.ValidateAndAutoFixDb(catalogue.UserDb())) catalogue.SaveUserDb();
    // Comes after the repairs so that the composed database is built from corrected lists.
    catalogue.ComposeDatabase();
    // Set before the event, so a listener that checks for readiness finds it true.
    _isReady = true;
    OnDatabaseReady.Invoke();
}

eng::Routine ChannelsManager::LoadUserDb() {
    auto path = UserJsonPath();
    // A file of two bytes or fewer is treated like a missing one and takes one of the branches
    // below.
    if (ChannelsDbFiles::FileLooksNonEmpty(path)) {
        if (logVerbose) eng::Log::Info("[Channels] Loading user DB: " + path.string());
        eng::Routine read = ReadDbRoutine(
            path, [this](ChannelsDb db) { Catalogue().SetUserDb(std::move(db)); }, "user");
        co_await std::move(read);
    } else if (createEmptyUserIfMissing) {
        Catalogue().SaveUserDb();
        if (logVerbose) eng::Log::Info("[Channels] Created empty user DB: " + path.string());
    } else {
        // Replaces the list left from an earlier load, which would otherwise survive a reload
        // without a file.
        Catalogue().SetUserDb({});
    }
}

// The parameters are taken by value because the coroutine keeps them in its frame, whereas
// references to the caller's temporaries could dangle.
eng::Routine ChannelsManager::ReadDbRoutine(std::filesystem::path path,
                                            std::function<void(ChannelsDb)> onDone, std::string label) {
    // The file is read and parsed in one go, without yielding; the frame is given up only after
    // `onDone`, which also receives the default list when the read fails.
    onDone(ChannelsDbFiles::ReadDb(path, label, logVerbose));
    co_await eng::NextFrame();
}

// Tries the sources in a fixed order and stops at the first that succeeds: the file already there,
// the read-only data folder, then the remote address.
eng::Routine ChannelsManager::EnsureBaseContentPresent() {
    auto path = BaseJsonPath();
    if (ChannelsDbFiles::FileLooksNonEmpty(path)) {
        if (SeedLogsOn())
            eng::Log::Info("[Channels/Seed] Persistent BaseContent already present: " + path.string());
        co_return;
    }
    // SeedFrom holds a reference to this flag; it lives in this coroutine's frame, which stays
    // alive while it awaits the other.
    bool seeded = false;
    if (seedFromReadOnlyDataIfMissing) {
        // The local file is requested through a file URL, so both sources share SeedFrom's checks
        // and writing.
        eng::Routine fromReadOnly = SeedFrom(
            {ChannelImageLoader::FileUrl(plat::DataFolders::ReadOnly() / baseJsonFileName),
             "[Channels/Seed] Read-only data request failed: ", "[Channels/Seed] Write failed (persistent): ",
             "[Channels/Seed] Seeded from read-only data -> "},
            seeded);
        co_await std::move(fromReadOnly);
        if (seeded) co_return;
    }
    // Also reached when the read-only source was tried and failed.
    if (!remoteBaseJsonUrl.empty()) {
        if (SeedLogsOn()) eng::Log::Info("[Channels/Seed] Try HTTP: " + remoteBaseJsonUrl);
        eng::Routine fromHttp = SeedFrom(
            {remoteBaseJsonUrl, "[Channels/Seed] HTTP failed: ",
             "[Channels/Seed] Write failed (HTTP -> persistent): ", "[Channels/Seed] Seeded from HTTP -> "},
            seeded);
        co_await std::move(fromHttp);
        if (seeded) co_return;
    }
    // Not fatal: InitRoutine carries on, and a base file that is missing gives an empty list.
    eng::Log::Warning(
        "[Channels/Seed] No BaseContent found in the persistent folder, the read-only data folder "
        "or at an address; the database may be empty.");
}

eng::Routine ChannelsManager::SeedFrom(SeedSource source, bool& seeded) {
    auto request = plat::WebRequest::Get(source.url);
    // The same limit as TryParse applies, so a larger body is of no use here.
    request->SetMaxBodyBytes(ChannelsDbFiles::MAX_LIST_BYTES);
    eng::Task<plat::WebRequestResult> sent = request->SendAsync();
    co_await sent;
    if (request->Result() != plat::WebRequestResult::Success) {
        eng::Log::Warning(source.requestFailed + request->Error());
        co_return;
    }
    std::string text = request->Text();
    // Removes a mark the text may start with, because one is put back when writing; without this
    // the file could begin with two.
    if (text.starts_with(UTF8_BOM)) text.erase(0, UTF8_BOM.size());
    // A blank body leaves `seeded` false and writes nothing, so the caller moves on to its next
    // source.
    if (eng::text::IsBlank(text)) co_return;
    auto path = BaseJsonPath();
    std::string error;
    if (!plat::WriteAtomic(path, std::string(UTF8_BOM) + text, &error)) {
        eng::Log::Warning(source.writeFailed + error);
        co_return;
    }
    if (SeedLogsOn()) {
        eng::Log::Info(source.seeded + path.string() + " (" + std::to_string(eng::text::Utf8Length(text)) +
                       " chars)");
    }
    auto& prefs = plat::Prefs::Instance();
    // Stored only once the seeded file is on disk; the earlier exits leave the preference as it
    // was.
    prefs.SetInt(PP_FORCE_FULL_DL, 1);
    prefs.Save();
    // Set last, and only on this path; the caller takes false as a failed source.
    seeded = true;
}

void ChannelsManager::SaveOnLeaving(const char* trigger) {
    // An empty list is not written, so leaving before the user list has been loaded doesn't
    // overwrite the file with nothing.
    if (Catalogue().UserDb().channels.empty()) return;
    if (logVerbose) eng::Log::Info(std::string("[Channels] Saving user DB (") + trigger + ")");
    Catalogue().SaveUserDb();
}
