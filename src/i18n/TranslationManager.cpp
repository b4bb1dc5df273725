// TranslationManager: table loading (fallback file, cache, server), the cache file, the language
// choice and text lookups.
#include "i18n/TranslationManager.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/KeptInstance.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/ScopedFlag.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "i18n/JsonUtilityWrapper.h"
#include "i18n/UtcTimestamp.h"
#include "platform/files/DataFolders.h"
#include "platform/files/Files.h"
#include "platform/net/WebRequest.h"
#include "platform/prefs/Prefs.h"
#include "platform/uri/Uri.h"

namespace Velmora::I18n {

namespace {

// Caps how much of a rejected body ends up in one log warning.
constexpr std::size_t PREVIEW_BYTES = 120;

// SaveCache writes its file with this mark, so LooksSaneJson and ParseTable both step over three
// bytes before reading the text.
bool HasUtf8Bom(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() > 2 && bytes[0] == 0xEF && bytes[1] == 0xBB && bytes[2] == 0xBF;
}

// The range from tab to carriage return covers bytes 9 to 13, line feed, vertical tab and form
// feed included.
bool IsWhiteSpaceByte(std::uint8_t b) { return b == ' ' || (b >= '\t' && b <= '\r'); }

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// A file:// URL for the path, each part escaped.
std::string FileUrl(const std::filesystem::path& path) {
    std::string url = "file://";
    for (const auto& part : path.lexically_normal()) {
        if (part == "/") continue;
        url += "/" + plat::Uri::EscapeDataString(part.string());
    }
    return url;
}

}  // namespace

TranslationManager* TranslationManager::Instance() { return eng::KeptInstance<TranslationManager>::Get(); }

// Until a table is loaded, or when the table has no list, the fallback language alone counts as
// supported. SetLanguage depends on this, so a saved choice can be judged properly only after
// _data is set.
std::vector<std::string> TranslationManager::SupportedLanguages() const {
    if (_data && _data->supported) return *_data->supported;
    return {fallbackLanguage};
}

bool TranslationManager::IsLanguageSupported(const std::string& language) const {
    auto supported = SupportedLanguages();
    return std::find(supported.begin(), supported.end(), language) != supported.end();
}

// An empty or unsupported language turns into the default one first, and the result is then
// compared with the current language. Picking the current language again therefore writes no
// preference and raises no event.
void TranslationManager::SetLanguage(std::string language, bool invokeEvent) {
    if (language.empty() || !IsLanguageSupported(language)) language = DefaultLanguage();
    if (language == _currentLanguage) return;
    _currentLanguage = language;
    auto& prefs = plat::Prefs::Instance();
    // The choice is stored even when invokeEvent is false, so the language settled at start-up is
    // saved too.
    prefs.SetString(PREF_LANGUAGE_KEY, language);
    prefs.Save();
    if (invokeEvent) OnLanguageChanged.Invoke(language);
    Info("[i18n] Language set: " + language);
}

bool TranslationManager::HasKey(const std::string& key) const {
    return _data && _data->entries.contains(key);
}

// Tries the current language, then the table's default language, and finally returns the key in
// brackets, so a missing "menu.play" shows as "[menu.play]". An empty key skips the lookup and
// gives "[]".
std::string TranslationManager::Get(const std::string& key) const {
    if (_data && !key.empty()) {
        if (const std::string* text = _data->FindText(key, _currentLanguage)) return *text;
        if (const std::string* text = _data->FindText(key, _data->defaultLanguage)) return *text;
    }
    return "[" + key + "]";
}

// Recognises a miss by the bracketed key that Get returns, so value holds that marker even when
// the result is false.
bool TranslationManager::TryGet(const std::string& key, std::string& value) const {
    value = Get(key);
    return value != "[" + key + "]";
}

std::string TranslationManager::Format(const std::string& key, const std::vector<std::string>& args) const {
    std::vector<eng::FormatArg> formatArgs(args.begin(), args.end());
    return eng::Format(Get(key), formatArgs);
}

// Loads in a fixed order: built-in file, cache, server, then language. A source that fails leaves
// its table empty and the run goes on, so the manager becomes ready even with no table at all;
// lookups then return bracketed keys.
eng::Routine TranslationManager::InitializeRoutine() {
    if (_isReady) co_return;
    if (_isInitializing) {
        Info("[i18n] InitializeRoutine(): already running, waiting…");
        // The wait also ends if the first run stops early, since its flag is cleared then.
        // Returning from here does not prove that the manager is ready.
        co_await eng::Until([this] { return !_isInitializing || _isReady; });
        co_return;
    }
    eng::ScopedFlag running(_isInitializing);
    Report(0.06f, "Preparing…");
    Report(0.12f, "Loading fallback…");
    auto fallback = std::make_shared<Table>();
    eng::Routine loadFallback = LoadFallbackRoutine(fallback);
    co_await std::move(loadFallback);
    Report(0.32f, "Loading cache…");
    Table cache = LoadCache();
    // Must be set before OverBuiltIn runs, which uses _builtIn as the base under the chosen table.
    _builtIn = *fallback;
    _data = OverBuiltIn(ChooseBest(*fallback, cache));

    std::string url = EffectiveRemoteUrl();
    if (remoteFetchEnabled && !url.empty()) {
        Report(0.58f, "Fetching remote…");
        auto remote = std::make_shared<Table>();
        eng::Routine fetch = FetchInto(url, remote, 0.78f);
        co_await std::move(fetch);
        // _data is a merged table here, but Merge gives it the version and time of the table laid
        // on top, so the comparison is with the chosen table.
        if (*remote && IsNewer(*remote, _data)) {
            Report(0.78f, "Applying remote…");
            // Saves the server's table as received, not the merged one. Texts that come from the
            // built-in file stay out of the cache and are added afresh at each start.
            SaveCache(**remote);
            _data = OverBuiltIn(*remote);
        } else {
            Info("[i18n] Remote not newer/unavailable");
        }
    } else {
        Info("[i18n] Remote fetch disabled or URL empty.");
    }

    Report(0.9f, "Setting language…");
    std::string language = plat::Prefs::Instance().GetString(PREF_LANGUAGE_KEY);
    if (language.empty()) language = DefaultLanguage();
    // Comes after the table is final, because the saved language is checked against its list. No
    // language event is raised; OnTranslationsReady below informs the listeners instead.
    SetLanguage(language, false);
    // Set before the events that follow: LocalizedText::Refresh does nothing while IsReady is
    // false, so labels would miss their first update.
    _isReady = true;
    Report(1.0f, "i18n Ready");
    OnTranslationsReady.Invoke();
}

// onDone gets true just when a newer table was applied; a skipped, failed or unchanged refresh
// gives false.
eng::Routine TranslationManager::RefreshFromRemoteRoutine(std::function<void(bool)> onDone) {
    std::string url = EffectiveRemoteUrl();
    if (!remoteFetchEnabled || url.empty()) {
        Info("[i18n] Refresh skipped (disabled or URL empty).");
        if (onDone) onDone(false);
        co_return;
    }
    Report(0.2f, "Refreshing remote…");
    auto remote = std::make_shared<Table>();
    eng::Routine fetch = FetchInto(url, remote, 0.6f);
    co_await std::move(fetch);
    bool updated = false;
    if (*remote && IsNewer(*remote, _data)) {
        Report(0.6f, "Applying newer remote…");
        SaveCache(**remote);
        _data = OverBuiltIn(*remote);
        // The language is the same but its texts may not be. SetLanguage would return early here,
        // so the event is raised directly to make the labels fetch their texts again.
        OnLanguageChanged.Invoke(_currentLanguage);
        updated = true;
    }
    Report(1.0f, updated ? "Refresh done" : "Refresh done (no change)");
    if (onDone) onDone(updated);
}

// Each call before readiness starts its own waiting routine and gets its own task.
// InitializeRoutine keeps them from loading twice, as later runs wait for the first.
eng::Task<void> TranslationManager::EnsureInitializedAsync() {
    if (_isReady) return eng::Task<void>::FromResult();
    eng::TaskSource<void> source;
    StartRoutine(CompleteWhenInitialized(source));
    return source.GetTask();
}

eng::Task<bool> TranslationManager::RefreshFromRemoteAsync() {
    eng::TaskSource<bool> source;
    StartRoutine(RefreshFromRemoteRoutine([source](bool updated) { source.TrySetResult(updated); }));
    return source.GetTask();
}

// The task completes whichever way InitializeRoutine returns, after loading or after waiting for
// another run, and carries no sign of success.
eng::Routine TranslationManager::CompleteWhenInitialized(eng::TaskSource<void> source) {
    eng::Routine initialize = InitializeRoutine();
    co_await std::move(initialize);
    source.TrySetResult();
}

// A full remoteUrl wins over the base and file name. An empty result means there is no address,
// and callers then skip the fetch.
std::string TranslationManager::EffectiveRemoteUrl() const {
    if (!eng::text::IsBlank(remoteUrl)) return eng::text::Trim(remoteUrl);
    if (eng::text::IsBlank(remoteBaseUrl) || eng::text::IsBlank(remoteFileName)) return {};
    std::string base = eng::text::Trim(remoteBaseUrl);
    std::string file = eng::text::Trim(remoteFileName);
    // Both strings were found not blank above, so they keep at least one character after trimming
    // and back() and front() are valid.
    bool baseEnds = IsSeparator(base.back());
    bool fileStarts = IsSeparator(file.front());
    // Exactly one separator remains at the joint: "base/" and "/t.json" give "base/t.json", as do
    // "base" and "t.json" below.
    if (baseEnds && fileStarts) return base + file.substr(1);
    if (baseEnds || fileStarts) return base + file;
    return base + "/" + file;
}

// A cheap test before parsing: the first byte after the mark and white space must be an opening
// brace. The preview stays empty for absent, empty or oversized input, which returns before it is
// filled.
bool TranslationManager::LooksSaneJson(const std::vector<std::uint8_t>* bytes, std::string& preview) {
    preview.clear();
    if (!bytes || bytes->empty() || bytes->size() > MaxJsonBytes) return false;
    for (std::size_t i = 0; i < std::min(bytes->size(), PREVIEW_BYTES); ++i) {
        std::uint8_t b = (*bytes)[i];
        // Bytes outside printable ASCII become dots, so line breaks cannot split the log entry; a
        // two-byte letter shows as two dots.
        preview += (b >= 32 && b <= 126) ? static_cast<char>(b) : '.';
    }
    std::size_t pos = HasUtf8Bom(*bytes) ? 3 : 0;
    while (pos < bytes->size() && IsWhiteSpaceByte((*bytes)[pos])) ++pos;
    // Input of nothing but white space runs pos to the end, and the size test keeps the index in
    // range.
    return pos < bytes->size() && (*bytes)[pos] == '{';
}

// Strictly newer: equal tables give false, so the one in use stays. Any table beats none. The
// version decides first, so 4 beats 3 even with an earlier date; times only settle equal versions,
// and a missing or unreadable time counts as not newer.
bool TranslationManager::IsNewer(const Table& a, const Table& b) {
    if (!a || !b) return a.has_value() && !b.has_value();
    if (a->version != b->version) return a->version > b->version;
    if (a->lastUpdatedUtc.empty() || b->lastUpdatedUtc.empty()) return false;
    auto timeA = ParseUtcTimestamp(a->lastUpdatedUtc);
    auto timeB = ParseUtcTimestamp(b->lastUpdatedUtc);
    return timeA && timeB && *timeA > *timeB;
}

// Returns a reference to one of its arguments, so both must outlive its use. On a tie the built-in
// table wins over the cache.
const TranslationManager::Table& TranslationManager::ChooseBest(const Table& fallback, const Table& cache) {
    return IsNewer(cache, fallback) ? cache : fallback;
}

// Lays over on base text by text, while version and time come from over even if its time is empty.
// With base en "Play", fr "Jouer" and over en "Start", fr "", the result is en "Start", fr
// "Jouer".
TranslationsData TranslationManager::Merge(const TranslationsData& base, const TranslationsData& over) {
    TranslationsData merged = base;
    merged.version = over.version;
    merged.lastUpdatedUtc = over.lastUpdatedUtc;
    merged.defaultLanguage = over.defaultLanguage.empty() ? base.defaultLanguage : over.defaultLanguage;
    if (over.supported) merged.supported = over.supported;
    for (const auto& [key, texts] : over.entries) {
        // Creates the entry when base lacks the key, even if all its texts are empty; HasKey then
        // reports the key as present.
        auto& entry = merged.entries[key];
        for (const auto& [language, text] : texts)
            if (!text.empty()) entry[language] = text;
    }
    return merged;
}

TranslationManager::Table TranslationManager::OverBuiltIn(const Table& table) const {
    if (!table) return _builtIn;
    if (!_builtIn) return table;
    return Merge(*_builtIn, *table);
}

void TranslationManager::Awake() {
    // An instance whose claim is refused starts no load.
    if (!eng::KeptInstance<TranslationManager>::Claim(this)) return;
    if (loadAtAwake && !_initRoutine) _initRoutine = StartRoutine(InitializeRoutine());
}

void TranslationManager::OnDestroy() { eng::KeptInstance<TranslationManager>::Release(this); }

// Stores the step as well as announcing it: FetchInto starts its gradual progress from _progress
// and repeats _stage.
void TranslationManager::Report(float progress, const std::string& stage) {
    float clamped = std::clamp(progress, 0.0f, 1.0f);
    _progress = clamped;
    _stage = stage;
    OnProgressChanged.Invoke(clamped, stage);
    if (!verboseLogging) return;
    // Rounded before the cast, which would otherwise cut a product landing just under a whole
    // number down by one percent.
    auto percent = static_cast<long long>(eng::RoundHalfToEven(clamped * 100.0f));
    eng::Log::Info(eng::Format("[i18n] {0} ({1}%)", stage, percent));
}

void TranslationManager::Info(const std::string& text) const {
    if (verboseLogging) eng::Log::Info(text);
}

std::string TranslationManager::DefaultLanguage() const {
    if (_data && !_data->defaultLanguage.empty()) return _data->defaultLanguage;
    return fallbackLanguage;
}

// On failure, result keeps the empty table it came with, and InitializeRoutine carries on with the
// cache or the server.
eng::Routine TranslationManager::LoadFallbackRoutine(std::shared_ptr<Table> result) {
    // Read through a web request: on Android the read-only data folder is reachable no other way.
    auto request = plat::WebRequest::Get(FileUrl(plat::DataFolders::ReadOnly() / streamingFileName));
    request->SetMaxBodyBytes(MaxJsonBytes);
    eng::Task<plat::WebRequestResult> sent = request->SendAsync();
    co_await sent;
    // An oversized body passes this test on purpose, so that the check below reports it as too big
    // rather than unavailable.
    if (request->Result() != plat::WebRequestResult::Success && !request->BodyTooLarge()) {
        eng::Log::Warning("[i18n] Fallback unavailable: " + request->Error());
        co_return;
    }
    std::string preview;
    if (request->BodyTooLarge() || !LooksSaneJson(&request->Data(), preview)) {
        eng::Log::Warning("[i18n] Fallback JSON invalid or too big. Preview: " + preview);
        co_return;
    }
    *result = ParseTable(request->Data(), "Fallback");
}

// Each path that reaches an end calls onDone once, with no table when the request or the parsing
// failed.
eng::Routine TranslationManager::TryFetchRemoteRoutine(std::string url, TableCallback onDone) {
    auto request = plat::WebRequest::Get(url);
    // Keeps the setting within 1 to 20: 0 becomes 1 and 60 becomes 20.
    request->SetTimeout(std::clamp(remoteTimeoutSeconds, 1, 20));
    request->SetBudget(remoteBudget);
    request->SetMaxBodyBytes(MaxJsonBytes);
    eng::Task<plat::WebRequestResult> sent = request->SendAsync();
    co_await sent;
    if (request->Result() != plat::WebRequestResult::Success && !request->BodyTooLarge()) {
        eng::Log::Warning("[i18n] Remote GET fail: " + request->Error());
        onDone(std::nullopt);
        co_return;
    }
    std::string preview;
    // A body stopped at the limit keeps no preview, as a too big file read whole would not.
    if (request->BodyTooLarge() || !LooksSaneJson(&request->Data(), preview)) {
        eng::Log::Warning("[i18n] Remote content not JSON (or too big). Preview: " + preview);
        onDone(std::nullopt);
        co_return;
    }
    onDone(ParseTable(request->Data(), "Remote"));
}

// Runs the fetch as a separate routine so that this one can wake each frame and move the progress
// towards creepTo. The callback shares ownership of result, which therefore stays valid even if
// this routine is stopped first.
eng::Routine TranslationManager::FetchInto(std::string url, std::shared_ptr<Table> result, float creepTo) {
    eng::RoutineHandle fetch = StartRoutine(
        TryFetchRemoteRoutine(std::move(url), [result](Table table) { *result = std::move(table); }));
    const double start = eng::Time::RealtimeSinceStartup();
    const double allowed = remoteBudget ? remoteBudget->Remaining() : 0;
    // Without a budget, or with none left, there is no span to measure against: just wait, which
    // also keeps the division below from having a zero divisor.
    if (allowed <= 0) {
        co_await fetch;
        co_return;
    }
    const float from = _progress;
    while (fetch.IsRunning()) {
        co_await eng::NextFrame();
        double spent = (eng::Time::RealtimeSinceStartup() - start) / allowed;
        // With from 0.58, creepTo 0.78 and 10 seconds allowed, 5 seconds spent gives 0.68. The
        // clamp holds the value at creepTo if the fetch takes longer.
        float crept = from + (creepTo - from) * static_cast<float>(std::clamp(spent, 0.0, 1.0));
        // Not through Report: one line a frame would flood a verbose log.
        OnProgressChanged.Invoke(crept, _stage);
    }
}

TranslationManager::Table TranslationManager::LoadCache() const {
    auto bytes = plat::ReadAllBytes(plat::DataFolders::Persistent() / cacheRelativePath);
    // A cache that cannot be read gives no warning, as there is none before the first save.
    if (!bytes) return std::nullopt;
    std::string preview;
    if (!LooksSaneJson(&*bytes, preview)) {
        eng::Log::Warning("[i18n] Cache JSON invalid or too big. Preview: " + preview);
        return std::nullopt;
    }
    return ParseTable(*bytes, "Cache");
}

// A failed save is just logged: the caller still uses the new table in memory for this run.
void TranslationManager::SaveCache(const TranslationsData& data) const {
    auto path = plat::DataFolders::Persistent() / cacheRelativePath;
    std::string error;
    if (!plat::CreateFolders(path.parent_path(), &error) ||
        !plat::WriteTextUtf8WithBom(path, JsonUtilityWrapper::ToJson(data, true), &error)) {
        eng::Log::Warning("[i18n] Cache save fail: " + error);
        return;
    }
    Info("[i18n] Cache saved: " + path.string());
}

// Turns checked bytes into a table, or none with a warning when the text, the version or the
// entries are unusable. The label names the source in the log.
TranslationManager::Table TranslationManager::ParseTable(const std::vector<std::uint8_t>& bytes,
                                                         const std::string& label) {
    std::size_t start = HasUtf8Bom(bytes) ? 3 : 0;
    std::string text = eng::text::ToValidUtf8(
        std::string_view(reinterpret_cast<const char*>(bytes.data()) + start, bytes.size() - start));
    std::string error;
    Table table = JsonUtilityWrapper::FromJson(text, &error);
    if (!table) {
        eng::Log::Warning("[i18n] " + label + " parse fail: " + error);
        return std::nullopt;
    }
    // Versions decide which table wins, so an absurdly high one, once cached, would keep beating
    // the proper tables that follow.
    if (table->version < 0 || table->version > MaxTableVersion) {
        eng::Log::Warning(eng::Format("[i18n] {0} version out of bounds ({1}, at most {2}): table ignored.",
                                      label, table->version, MaxTableVersion));
        return std::nullopt;
    }
    // A table without texts is a broken file; kept, its version would shut out the mended one.
    if (table->entries.empty()) {
        eng::Log::Warning("[i18n] " + label + " table has no texts: ignored.");
        return std::nullopt;
    }
    return table;
}

}  // namespace Velmora::I18n
