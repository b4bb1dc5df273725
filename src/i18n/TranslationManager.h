// TranslationManager: the single translation service, kept across scenes. Loads the best table from
// the fallback file, the cache and the content server, settles the language and looks texts up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Routine.h"
#include "engine/core/Task.h"
#include "i18n/TranslationsData.h"
#include "platform/net/NetworkBudget.h"

namespace Velmora::I18n {

class TranslationManager : public eng::Behaviour {
public:
    using Table = std::optional<TranslationsData>;

    static constexpr const char* PREF_LANGUAGE_KEY = "Tavolin.Language";
    static constexpr std::size_t MaxJsonBytes = 2097152;
    // The highest version a table may carry: a table above it (or below 0) is refused, so one file
    // with a huge version cannot stay in the cache for ever, never to be replaced.
    static constexpr int MaxTableVersion = 1000000;

    // The live manager, or null.
    static TranslationManager* Instance();

    std::string remoteUrl = "https://content.tavolin.app/TavolinContent/tavolin_translate.json";
    std::string remoteBaseUrl;
    std::string remoteFileName = "tavolin_translate.json";
    bool remoteFetchEnabled = true;
    int remoteTimeoutSeconds = 4;
    // Network time that the remote fetch may spend (WebRequest::SetBudget); null: no limit beyond
    // the time-out.
    std::shared_ptr<plat::NetworkBudget> remoteBudget;
    std::string streamingFileName = "i18n_fallback.json";
    std::string cacheRelativePath = "i18n/tavolin_translate.json";
    bool loadAtAwake = false;
    std::string fallbackLanguage = "fr";
    bool verboseLogging = true;

    eng::Event<const std::string&> OnLanguageChanged;
    eng::Event<> OnTranslationsReady;
    eng::Event<float, const std::string&> OnProgressChanged;

    bool IsReady() const { return _isReady; }
    const std::string& CurrentLanguage() const { return _currentLanguage; }
    const Table& Data() const { return _data; }
    std::vector<std::string> SupportedLanguages() const;
    bool IsLanguageSupported(const std::string& language) const;
    // Switches to the language (or the default one when it cannot be chosen) and stores the choice.
    void SetLanguage(std::string language, bool invokeEvent);

    bool HasKey(const std::string& key) const;
    // The key's text in the current language, else in the table's default one, else "[key]". The
    // table looked in is the built-in one (the fallback file) with the newest cached or server table
    // laid over it key by key, so a key that table lacks keeps its built-in text.
    std::string Get(const std::string& key) const;
    bool TryGet(const std::string& key, std::string& value) const;
    // Get(key) with {0}, {1}... filled from args; the text unfilled when a placeholder cannot be.
    std::string Format(const std::string& key, const std::vector<std::string>& args) const;

    // The start-up load; a second run while one is going waits for it, one after ready ends at once.
    eng::Routine InitializeRoutine();
    // Asks the server again; calls onDone(updated) when given.
    eng::Routine RefreshFromRemoteRoutine(std::function<void(bool)> onDone = {});
    eng::Task<void> EnsureInitializedAsync();
    eng::Task<bool> RefreshFromRemoteAsync();

    // The server URL: remoteUrl when not blank, else remoteBaseUrl joined with remoteFileName.
    std::string EffectiveRemoteUrl() const;
    // Whether the bytes may be a table: 1..MaxJsonBytes bytes whose first non-blank byte (after a
    // byte-order mark) is '{'. `preview` gets the first 120 bytes, non-printable ones as '.'.
    static bool LooksSaneJson(const std::vector<std::uint8_t>* bytes, std::string& preview);
    // The table in the bytes of a file or a download (a leading byte-order mark skipped, bytes that are
    // not UTF-8 read as U+FFFD); nothing, with a warning naming `label`, when they hold none, when its
    // version lies outside 0..MaxTableVersion or when it has no texts.
    static Table ParseTable(const std::vector<std::uint8_t>& bytes, const std::string& label);
    // Whether a is newer than b: by version, then by a later lastUpdatedUtc (both must parse).
    static bool IsNewer(const Table& a, const Table& b);
    static const Table& ChooseBest(const Table& fallback, const Table& cache);
    // `over` laid on `base` key by key and language by language (an empty text never replaces one);
    // the result has the version, time stamp and languages of `over`, or of `base` where it has none.
    static TranslationsData Merge(const TranslationsData& base, const TranslationsData& over);

    void Awake() override;
    void OnDestroy() override;

private:
    using TableCallback = std::function<void(Table)>;

    void Report(float progress, const std::string& stage);
    void Info(const std::string& text) const;
    std::string DefaultLanguage() const;

    eng::Routine LoadFallbackRoutine(std::shared_ptr<Table> result);
    eng::Routine TryFetchRemoteRoutine(std::string url, TableCallback onDone);
    // Fetches into `result`, which outlives the fetch even if the caller's routine is stopped.
    // Fetches the remote table into `result`. With a budget set, the progress meanwhile moves from the
    // last reported value towards `creepTo` with the time spent against the time left, so a slow or
    // silent server never leaves the screen looking frozen.
    eng::Routine FetchInto(std::string url, std::shared_ptr<Table> result, float creepTo);
    eng::Routine CompleteWhenInitialized(eng::TaskSource<void> source);
    Table LoadCache() const;
    void SaveCache(const TranslationsData& data) const;
    // `table` laid over the built-in one; the built-in one alone when there is no `table`.
    Table OverBuiltIn(const Table& table) const;

    // The fallback file's table, under every other.
    Table _builtIn;
    Table _data;
    std::string _currentLanguage;
    bool _isReady = false;
    bool _isInitializing = false;
    // The last progress reported, and its stage.
    float _progress = 0;
    std::string _stage;
    eng::RoutineHandle _initRoutine;
};

}  // namespace Velmora::I18n
