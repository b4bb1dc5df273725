// AppVersionChecker: compares the installed app version with the published one; offers the store
// pages when a newer version is out, shows an up-to-date panel, or goes on to the next scene.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "platform/device/Device.h"
#include "platform/net/NetworkBudget.h"
#include "remote/AppVersionFile.h"

namespace eng {
class Button;
}

class AppVersionChecker : public eng::Behaviour {
public:
    // How a store button opens its link: the system browser or store app; tests put a recorder here.
    static inline std::function<bool(const std::string&)> OpenUrl = &plat::Device::OpenUrl;

    std::string remoteTxtUrl = "https://content.tavolin.app/TavolinContent/AppVersion.txt";
    std::string localStreamingFileName = "AppVersion.txt";
    eng::Ref<eng::SceneObject> updatePanel;
    eng::Ref<eng::SceneObject> messageTarget;
    eng::Ref<eng::Transform> buttonParent;
    eng::Ref<eng::SceneObject> iosButtonTemplate;
    eng::Ref<eng::SceneObject> androidButtonTemplate;
    eng::Ref<eng::SceneObject> notNowButton;
    std::string notNowSceneName;
    int notNowSceneIndex = -1;
    eng::LoadSceneMode notNowLoadMode = eng::LoadSceneMode::Single;
    bool hidePanelOnNotNowClick = true;
    bool notNowInitiallyDisabled = true;
    bool enableNotNowWhenUpdateAvailable = true;
    bool hideNotNowWhenUpToDate = true;
    bool notNowDeactivateObject = false;
    eng::Ref<eng::SceneObject> upToDatePanel;
    float upToDateDelaySeconds = 2;
    bool checkOnStart = true;
    double requestTimeoutSeconds = 10;
    // Network time that the read of the published version file may spend (WebRequest::SetBudget);
    // null: no limit beyond the time-out.
    std::shared_ptr<plat::NetworkBudget> networkBudget;
    bool verboseLogs = true;
    bool continueWhenLocalIsNewer = true;
    bool preferNeutralMsg = true;
    std::string forcedLanguageCode;

    // One store button to create: the template field it copies, the link and its fallback label.
    struct StoreButtonPlan {
        bool ios;
        std::string fallbackLabel;
    };
    // iOS and Apple TV get the App Store button, Android the Google Play one, other platforms both.
    static std::vector<StoreButtonPlan> StoreButtonsFor(plat::PlatformId platform);

    // Starts a check (the same routine that runs at start).
    void CheckNow();
    // What the not-now button does: hides the update panel (when so set) and goes on.
    void OnNotNowClicked();

    // The state of the last check, for the scene's own widgets.
    int LocalVersion() const { return _localVersion; }
    int RemoteVersion() const { return _remoteVersion; }
    const std::string& IosUrl() const { return _iosUrl; }
    const std::string& AndroidUrl() const { return _androidUrl; }
    const std::string& ChosenMessage() const { return _chosenMsg; }
    const std::string& ShownMessage() const { return _shownMsg; }
    bool NotNowEnabled() const { return _notNowEnabled; }

    void Awake() override;
    void Start() override;

private:
    eng::Routine CheckRoutine();
    eng::Routine ReadLocalText(std::string fullPath, std::optional<std::string>& done);
    eng::Routine GetRemoteText(std::string url, std::optional<std::string>& done);
    eng::Routine RequestText(std::string url, std::shared_ptr<plat::NetworkBudget> budget,
                             std::optional<std::string>& done);
    void ParseRemote(const std::string& content);
    // The error line of a version file stopped at AppVersionFile::MAX_FILE_BYTES (`bytes` received).
    void LogTooBig(const std::string& url, std::size_t bytes) const;
    std::string ChooseMessage(const PublishedVersion& parsed) const;
    std::string GetDesiredLangCode() const;
    // The label the message goes to: the first rich label in messageTarget, else its first plain one.
    void ResolveMessageTarget();
    // The not-now button's click runs OnNotNowClicked, bound once.
    void WireNotNowButton();
    eng::Button* NotNowButtonComponent() const;
    void SetMessage(const std::string& msg);
    void SetNotNowEnabled(bool enabled);
    void ProceedToNextScene();
    void ShowUpdatePanel();
    void HideUpdatePanel();
    void ShowUpToDatePanelAndAutoContinue();
    void HideUpToDatePanel();
    eng::Routine AutoContinueAfterDelay(float delaySeconds);
    void CreateStoreButton(const eng::Ref<eng::SceneObject>& buttonTemplate, const std::string& url,
                           const std::string& fallbackLabel);
    // The copy's first active button opens url; its empty labels get fallbackLabel.
    void BindStoreButton(eng::SceneObject& copy, const std::string& url,
                         const std::string& fallbackLabel) const;
    void LogInfo(const std::string& s) const;
    void LogWarn(const std::string& s) const;
    void LogError(const std::string& s) const;

    int _localVersion = 0;
    int _remoteVersion = 0;
    std::string _iosUrl;
    std::string _androidUrl;
    std::map<std::string, std::string> _remoteMsgsByCode;
    std::string _chosenMsg;
    std::string _shownMsg;
    eng::Ref<eng::Text> _messageLabel;
    bool _notNowEnabled = true;
};
