// ChannelsManager: the catalogue service, kept across scenes as a single instance. Seeds and loads the
// channel lists, composes the database, applies the parent's changes and loads channel thumbnails.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/ChannelCatalogue.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/render/Texture2D.h"
#include "platform/files/ContentLayout.h"

class ChannelsManager : public eng::Behaviour {
public:
    using TextureCallback = std::function<void(std::shared_ptr<eng::Texture2D>)>;

    static constexpr const char* PP_FORCE_FULL_DL = plat::content::FORCE_FULL_DOWNLOAD_PREF;

    // The live service, or null.
    static ChannelsManager* Instance();

    eng::Event<> OnDatabaseReady;
    eng::Event<> OnUserPrefsChanged;
    // Raised after each composition of the database (Revision() has changed): a load or a change.
    eng::Event<> OnCatalogueChanged;

    static constexpr const char* DEFAULT_BASE_JSON = plat::content::BASE_CONTENT_FILE;
    static constexpr const char* DEFAULT_USER_JSON = "channels_user.json";

    std::string baseJsonFileName = DEFAULT_BASE_JSON;
    std::string userJsonFileName = DEFAULT_USER_JSON;
    std::string persistentImagesCacheFolder{plat::content::IMAGES_CACHE_FOLDER};
    bool logVerbose = true;
    bool createEmptyUserIfMissing = true;
    bool autoFixLocalImageCase = true;
    bool disableChannelIfImageMissing = false;
    bool seedFromReadOnlyDataIfMissing = true;
    std::string remoteBaseJsonUrl;
    bool logSeedVerbose = true;

    bool IsReady() const { return _isReady; }
    const ChannelsDb& Database() const { return _catalogue.Database(); }
    std::uint64_t Revision() const { return _catalogue.Revision(); }
    std::filesystem::path BaseJsonPath() const;
    std::filesystem::path UserJsonPath() const;

    // Queries.
    ChannelList GetAll(bool onlyEnabled) const { return _catalogue.GetAll(onlyEnabled); }
    std::shared_ptr<ChannelItem> GetById(const std::string& id) const { return _catalogue.GetById(id); }
    bool IsUserChannel(const std::string& id) const { return _catalogue.IsUserChannel(id); }
    bool IsBaseChannel(const std::string& id) const { return _catalogue.IsBaseChannel(id); }

    // Mutations: each change is saved to the user list at once and the database recomposed.
    bool AddOrUpdate(const std::shared_ptr<ChannelItem>& item) { return Catalogue().AddOrUpdate(item); }
    bool Remove(const std::string& id) { return Catalogue().Remove(id); }

    bool RemoveOrDisable(const std::string& id, bool& wasDisabled) {
        return Catalogue().RemoveOrDisable(id, wasDisabled);
    }
    bool SetEnabled(const std::string& id, bool enabled) { return Catalogue().SetEnabled(id, enabled); }
    // Raises OnUserPrefsChanged after a change.
    void SetUserPref(const std::string& channelId, int pref);
    bool Unmask(const std::string& id, bool& revertedToBase) {
        return Catalogue().Unmask(id, revertedToBase);
    }
    bool SaveUserDb() { return Catalogue().SaveUserDb(); }

    // Runs the initialisation routine again.
    void ForceReload();
    // Deletes the user list file, then runs the initialisation routine again.
    void ResetUserDbAndReload();

    // A routine for the caller to run: calls onDone exactly once with the channel's thumbnail (a new
    // texture the caller owns) or with null.
    eng::Routine LoadImageTexture(std::shared_ptr<ChannelItem> item, TextureCallback onDone) const;
    // Lower-case hexadecimal SHA-1 of the text's UTF-8 bytes.
    static std::string Sha1(std::string_view text);

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    // The live instance is destroyed only when the app quits.
    void OnDestroy() override;

private:
    // The catalogue, with the settings it reads brought up to date.
    ChannelCatalogue& Catalogue();
    eng::Routine InitRoutine();
    eng::Routine EnsureBaseContentPresent();
    eng::Routine ReadDbRoutine(std::filesystem::path path, std::function<void(ChannelsDb)> onDone,
                               std::string label);
    struct SeedSource;
    eng::Routine SeedFrom(SeedSource source, bool& seeded);
    eng::Routine LoadUserDb();
    void SaveOnLeaving(const char* trigger);
    bool SeedLogsOn() const { return logSeedVerbose && logVerbose; }

    ChannelCatalogue _catalogue;
    bool _isReady = false;
};
