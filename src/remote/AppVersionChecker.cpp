// AppVersionChecker: reads both version files, decides, and drives the panels, the store buttons,
// the not-now button and the move to the next scene.
#include "remote/AppVersionChecker.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/core/Text.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichText.h"
#include "platform/files/DataFolders.h"
#include "platform/net/WebRequest.h"
#include "platform/uri/Uri.h"

using namespace eng;

namespace {

// Runs one version check per call of CheckNow(), by default from Start(): it reads the installed
// file, then the published one, and compares the two numbers. A higher published number opens the
// update panel with store buttons, an equal one shows the up-to-date panel for a short delay, and
// a lower one may go straight on. Awake() must come before the check, because it finds the message
// label and binds the not-now button. The results stay in the fields that the header's getters
// expose. The table below maps the device's language name to the code that selects a message.
const std::map<std::string, std::string> LANGUAGE_CODES = {
    {"Arabic", "AR"},
    {"Chinese", "ZH"},
    {"Chinese Simplified", "ZH"},
    {"Chinese Traditional", "ZH"},
    {"English", "EN"},
    {"French", "FR"},
    {"German", "DE"},
    {"Italian", "IT"},
    {"Japanese", "JA"},
    {"Korean", "KO"},
    {"Portuguese", "PT"},
    {"Russian", "RU"},
    {"Spanish", "ES"},
    {"Turkish", "TR"},
};

// "file://" URL of an absolute path, each segment percent-escaped.
std::string FileUrl(const std::filesystem::path& path) {
    std::string url = "file://";
    for (const auto& part : path.relative_path()) url += "/" + plat::Uri::EscapeDataString(part.string());
    return url;
}

void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

constexpr float NOT_NOW_DISABLED_ALPHA = 0.5f;

// The first label in the tree (inactive ones included) that is a plain label and not a rich one.
Text* FirstPlainText(const SceneObject& root) {
    // RichText derives from Text, so a search for Text also returns the rich labels; the cast
    // filters them out.
    for (Text* label : root.GetComponentsInChildren<Text>(true))
        if (!dynamic_cast<RichText*>(label)) return label;
    return nullptr;
}

// Keeps a caption already set in the template; only a label without text gets the fallback. A null
// label is accepted, so callers can pass a search result directly.
void FillWhenEmpty(Text* label, const std::string& text) {
    if (label && label->GetText().empty()) label->SetText(text);
}

}  // namespace

// The flag picks both template and link in ShowUpdatePanel(): true means the iOS pair, false the
// Android pair. The default case returns both, with the platform spelled out in the label.
std::vector<AppVersionChecker::StoreButtonPlan> AppVersionChecker::StoreButtonsFor(
    plat::PlatformId platform) {
    switch (platform) {
        case plat::PlatformId::IOS:
            return {{true, "App Store"}};
        case plat::PlatformId::Android:
            return {{false, "Google Play"}};
        default:
            return {{true, "App Store (iOS)"}, {false, "Google Play (Android)"}};
    }
}

void AppVersionChecker::CheckNow() { StartRoutine(CheckRoutine()); }

void AppVersionChecker::OnNotNowClicked() {
    LogInfo("NOT NOW clicked.");
    // The panel is hidden before the scene call, which matters when the next scene is loaded
    // beside this one or when no target scene is set.
    if (hidePanelOnNotNowClick) SetShown(updatePanel, false);
    ProceedToNextScene();
}

void AppVersionChecker::Awake() {
    ResolveMessageTarget();
    WireNotNowButton();
}

void AppVersionChecker::Start() {
    // Both panels and, if so configured, the button are put in their resting state before the
    // check starts, so nothing shows while the files are being read.
    if (notNowInitiallyDisabled) SetNotNowEnabled(false);
    SetShown(updatePanel, false);
    SetShown(upToDatePanel, false);
    if (checkOnStart) CheckNow();
}

Routine AppVersionChecker::CheckRoutine() {
    LogInfo("=== Vérification de version: début ===");
    LogInfo("remoteTxtUrl=" + remoteTxtUrl + " localStreamingFileName=" + localStreamingFileName);
    // The read routines write into this variable by reference. That is sound because it lives in
    // this routine's frame, which stays suspended until the awaited read has ended.
    std::optional<std::string> localText;
    Routine readLocal =
        ReadLocalText((plat::DataFolders::ReadOnly() / localStreamingFileName).string(), localText);
    co_await std::move(readLocal);
    // A missing or unreadable installed file counts as version 0, so any positive published number
    // then opens the update panel.
    _localVersion = localText ? AppVersionFile::ParseFirstVersion(*localText) : 0;
    LogInfo("Version locale: " + std::to_string(_localVersion));

    std::optional<std::string> remoteText;
    Routine readRemote = GetRemoteText(remoteTxtUrl, remoteText);
    co_await std::move(readRemote);
    // This exit comes before ParseRemote(), so after a failed read the published version, links
    // and message of an earlier check stay as they were.
    if (!remoteText || text::IsBlank(*remoteText)) {
        LogWarn("Remote AppVersion introuvable ou vide: " + remoteTxtUrl);
        // Start-up waits for this component: an unreachable server must not keep the app on this scene.
        ProceedToNextScene();
        co_return;
    }
    ParseRemote(*remoteText);
    LogInfo("Version distante: " + std::to_string(_remoteVersion));

    // With 12 installed, a published 13 opens the update panel, a published 12 shows the
    // up-to-date panel, and a published 11 hides both and goes on if continueWhenLocalIsNewer is
    // set.
    if (_localVersion < _remoteVersion) {
        LogInfo("Decision: REMOTE > LOCAL → ShowUpdatePanel");
        HideUpToDatePanel();
        ShowUpdatePanel();
    } else if (_localVersion == _remoteVersion) {
        LogInfo("Decision: REMOTE == LOCAL → ShowUpToDatePanel + AutoContinue");
        HideUpdatePanel();
        ShowUpToDatePanelAndAutoContinue();
    } else {
        LogInfo("Decision: REMOTE < LOCAL");
        HideUpdatePanel();
        HideUpToDatePanel();
        if (continueWhenLocalIsNewer) ProceedToNextScene();
    }
    LogInfo("=== Vérification de version: fin ===");
}

Routine AppVersionChecker::ReadLocalText(std::string fullPath, std::optional<std::string>& done) {
    // The null budget keeps the read of the installed file from spending the network time reserved
    // for the published one.
    Routine read = RequestText(FileUrl(fullPath), nullptr, done);
    co_await std::move(read);
}

Routine AppVersionChecker::GetRemoteText(std::string url, std::optional<std::string>& done) {
    Routine read = RequestText(std::move(url), networkBudget, done);
    co_await std::move(read);
}

// Shared by both reads. `done` ends up holding the normalized text on success and is empty after
// any failure, so callers test that one value and need not look at the request.
Routine AppVersionChecker::RequestText(std::string url, std::shared_ptr<plat::NetworkBudget> budget,
                                       std::optional<std::string>& done) {
    auto request = plat::WebRequest::Get(url);
    request->SetTimeout(requestTimeoutSeconds);
    request->SetBudget(std::move(budget));
    request->SetMaxBodyBytes(AppVersionFile::MAX_FILE_BYTES);
    Task<plat::WebRequestResult> sent = request->SendAsync();
    co_await sent;
    // The size is tested before the general result, so that an oversized file gets its own log
    // line with the byte count instead of the generic read error.
    if (request->BodyTooLarge()) {
        LogTooBig(url, request->ReceivedBytes());
        done.reset();
    } else if (request->Result() == plat::WebRequestResult::Success) {
        done = AppVersionFile::StripBomAndNormalize(request->Text());
    } else {
        LogError("Lecture impossible: " + url + " (" + request->Error() + ")");
        done.reset();
    }
}

void AppVersionChecker::LogTooBig(const std::string& url, std::size_t bytes) const {
    LogError("Fichier de version trop gros, ignoré: " + url + " (" + std::to_string(bytes) +
             " octets, au plus " + std::to_string(AppVersionFile::MAX_FILE_BYTES) + ")");
}

// Replaces the whole published state in one go. Missing values only cause warnings: the check
// continues, and CreateStoreButton() later skips a store whose link is blank.
void AppVersionChecker::ParseRemote(const std::string& content) {
    PublishedVersion parsed = AppVersionFile::ParseRemote(content);
    _remoteVersion = parsed.version;
    _iosUrl = parsed.iosUrl;
    _androidUrl = parsed.androidUrl;
    // The message must be chosen before the next line moves the map out of `parsed`; after that,
    // every lookup by code would work on a moved-from map.
    _chosenMsg = ChooseMessage(parsed);
    _remoteMsgsByCode = std::move(parsed.msgsByCode);
    LogInfo("Message choisi: " + _chosenMsg);
    if (_remoteVersion == 0) LogWarn("[REMOTE] Aucune version valable trouvée (vérifie BOM / 1ère ligne).");
    if (_iosUrl.empty()) LogWarn("[REMOTE] iOS URL manquante après parsing.");
    if (_androidUrl.empty()) LogWarn("[REMOTE] Android URL manquante après parsing.");
}

// Searches in order: the message for the wanted language (unless preferNeutralMsg is set), the
// neutral one under "", then the fifth useful line. With "" = "Hello" and "FR" = "Bonjour", a
// French device gets "Bonjour", or "Hello" when preferNeutralMsg is true. A message that is
// present but empty still counts as found and stops the search.
std::string AppVersionChecker::ChooseMessage(const PublishedVersion& parsed) const {
    auto messageOf = [&](const std::string& code) -> std::optional<std::string> {
        auto found = parsed.msgsByCode.find(code);
        if (found == parsed.msgsByCode.end()) return std::nullopt;
        return found->second;
    };
    std::optional<std::string> chosen;
    if (preferNeutralMsg) {
        chosen = messageOf("");
    } else {
        const std::string desired = GetDesiredLangCode();
        if (!desired.empty()) chosen = messageOf(desired);
        if (!chosen) chosen = messageOf("");
    }
    return chosen ? *chosen : AppVersionFile::FifthUsefulLineFallback(parsed.usefulLines);
}

std::string AppVersionChecker::GetDesiredLangCode() const {
    // A forced code wins over the device language and goes through the same normalization as " fr
    // " -> "FR", since the message keys are upper-case.
    if (!text::IsBlank(forcedLanguageCode)) return AppVersionFile::NormalizeLangCode(forcedLanguageCode);
    auto found = LANGUAGE_CODES.find(plat::Device::Language().name);
    // A language outside the table is treated as English.
    return found != LANGUAGE_CODES.end() ? found->second : "EN";
}

// Runs once, from Awake(). Giving messageTarget another object later does not change the label
// that SetMessage() writes to.
void AppVersionChecker::ResolveMessageTarget() {
    if (!messageTarget) return;
    if (Text* rich = messageTarget->GetComponentInChildren<RichText>(true))
        _messageLabel = rich;
    else
        _messageLabel = messageTarget->GetComponentInChildren<Text>(true);
}

void AppVersionChecker::WireNotNowButton() {
    Button* button = NotNowButtonComponent();
    if (!button) return;
    // Clearing the listeners first means a click runs OnNotNowClicked() once, even if the scene
    // had bound something to the button.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener(this, &AppVersionChecker::OnNotNowClicked);
}

Button* AppVersionChecker::NotNowButtonComponent() const {
    return notNowButton ? notNowButton->GetComponent<Button>() : nullptr;
}

void AppVersionChecker::SetMessage(const std::string& msg) {
    // A message of spaces only is stored as empty, so the test below hides messageTarget instead
    // of showing an empty box.
    _shownMsg = text::IsBlank(msg) ? "" : msg;
    if (_messageLabel) _messageLabel->SetText(_shownMsg);
    if (messageTarget) messageTarget->SetActive(!_shownMsg.empty());
}

// Disabling works in one of two ways: the whole object is deactivated, or it stays visible, cannot
// be clicked and is dimmed to half opacity if it has a CanvasGroup. Without a button nothing
// changes, including the value that NotNowEnabled() reports.
void AppVersionChecker::SetNotNowEnabled(bool enabled) {
    if (!notNowButton) return;
    _notNowEnabled = enabled;
    if (notNowDeactivateObject) {
        notNowButton->SetActive(enabled);
        return;
    }
    if (Button* button = NotNowButtonComponent()) button->SetInteractable(enabled);
    if (auto* group = notNowButton->GetComponent<CanvasGroup>())
        group->alpha = enabled ? 1.0f : NOT_NOW_DISABLED_ALPHA;
}

// The scene name has priority over the index. With a blank name and the default index of -1 there
// is only a warning, and the app stays on the current scene.
void AppVersionChecker::ProceedToNextScene() {
    if (!text::IsBlank(notNowSceneName)) {
        SceneManager::LoadScene(notNowSceneName, notNowLoadMode);
    } else if (notNowSceneIndex >= 0) {
        SceneManager::LoadScene(notNowSceneIndex, notNowLoadMode);
    } else {
        LogWarn("Aucune scène cible n’est définie (nom ou index).");
    }
}

void AppVersionChecker::ShowUpdatePanel() {
    HideUpToDatePanel();
    if (updatePanel && !updatePanel->ActiveSelf()) updatePanel->SetActive(true);
    SetMessage(_chosenMsg);
    // Removes the buttons of an earlier check so that a second one doesn't double them. Every
    // child goes, so buttonParent must hold nothing that has to survive, such as the templates.
    if (buttonParent) {
        auto children = buttonParent->Children();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            Destroy((*child)->GameObject());
    }
    for (const auto& plan : StoreButtonsFor(plat::Device::Platform())) {
        CreateStoreButton(plan.ios ? iosButtonTemplate : androidButtonTemplate,
                          plan.ios ? _iosUrl : _androidUrl, plan.fallbackLabel);
    }
    if (enableNotNowWhenUpdateAvailable) SetNotNowEnabled(true);
}

void AppVersionChecker::HideUpdatePanel() {
    if (updatePanel && updatePanel->ActiveSelf()) updatePanel->SetActive(false);
    // Returns the button to its starting state, undoing what ShowUpdatePanel() may have enabled in
    // an earlier check.
    if (notNowInitiallyDisabled) SetNotNowEnabled(false);
}

void AppVersionChecker::ShowUpToDatePanelAndAutoContinue() {
    if (hideNotNowWhenUpToDate) SetNotNowEnabled(false);
    SetShown(upToDatePanel, true);
    // Started as a routine of its own, so CheckRoutine() finishes without waiting for the delay.
    StartRoutine(AutoContinueAfterDelay(upToDateDelaySeconds));
}

void AppVersionChecker::HideUpToDatePanel() { SetShown(upToDatePanel, false); }

Routine AppVersionChecker::AutoContinueAfterDelay(float delaySeconds) {
    // A delay of zero or less goes on at once, without suspending.
    if (delaySeconds > 0) co_await RealSeconds(delaySeconds);
    ProceedToNextScene();
}

// Any missing piece (parent, template or link) costs only this one button and a warning; the
// caller's loop goes on to the next store.
void AppVersionChecker::CreateStoreButton(const Ref<SceneObject>& buttonTemplate, const std::string& url,
                                          const std::string& fallbackLabel) {
    if (!buttonParent) {
        LogWarn("buttonParent n'est pas assigné.");
        return;
    }
    if (!buttonTemplate) {
        LogWarn("Modèle de bouton absent pour '" + fallbackLabel + "'.");
        return;
    }
    if (text::IsBlank(url)) {
        LogWarn("URL absente pour '" + fallbackLabel + "', bouton non créé.");
        return;
    }
    // The copy is named after its store and link. Templates are normally kept hidden: the copy shows.
    SceneObject* copy = Instantiate(*buttonTemplate, buttonParent.Get());
    copy->SetName(fallbackLabel + " → " + url);
    copy->SetActive(true);
    BindStoreButton(*copy, url, fallbackLabel);
}

void AppVersionChecker::BindStoreButton(SceneObject& copy, const std::string& url,
                                        const std::string& fallbackLabel) const {
    if (Button* button = copy.GetComponentInChildren<Button>()) {
        button->onClick.RemoveAllListeners();
        // The link is captured by value because the click comes long after the referenced string's
        // call has ended. OpenUrl is static and is read at click time, so a replacement installed
        // later still takes effect.
        button->onClick.AddListener([url] { OpenUrl(url); });
    } else {
        LogWarn("Aucun bouton dans la copie du modèle pour '" + fallbackLabel + "'.");
    }
    // The rich and the plain label are filled separately, because a template may carry either
    // kind. Inactive labels are included.
    FillWhenEmpty(copy.GetComponentInChildren<RichText>(true), fallbackLabel);
    FillWhenEmpty(FirstPlainText(copy), fallbackLabel);
}

// Only the info lines depend on verboseLogs; warnings and errors are written regardless.
void AppVersionChecker::LogInfo(const std::string& s) const {
    if (verboseLogs) Log::Info("[AppVersionChecker] " + s);
}

void AppVersionChecker::LogWarn(const std::string& s) const { Log::Warning("[AppVersionChecker] " + s); }

void AppVersionChecker::LogError(const std::string& s) const { Log::Error("[AppVersionChecker] " + s); }
