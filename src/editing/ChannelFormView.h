// ChannelFormView: the parent's add/edit form for one channel. It fills and reads the fields, offers
// the existing categories to pick, shows the chosen thumbnail, makes the identifier unique (letter
// case aside, as the catalogue merges them), saves once per opening into the user channel list, and
// enters and leaves the web picker.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "browse/ChannelFormTarget.h"
#include "browse/ChannelListView.h"
#include "catalogue/ChannelsDb.h"
#include "editing/ActiveStateOverrides.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Task.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Toggle.h"
#include "masking/WebViewMaskPanelsController.h"
#include "platform/files/ContentLayout.h"
#include "webview/ChannelWebViewRouter.h"

// How the form is shown and hidden: by the canvas group of its visual root, or by (de)activating it.
enum class FormShowMode { CanvasGroup = 0, SetActive = 1 };

class ChannelFormView : public ChannelFormTarget {
public:
    static constexpr const char* LOG_TAG = "[ChannelFormView] ";

    // --- Settings (set by the scene) ----------------------------------------------------------
    eng::Ref<eng::SceneObject> hostRoot;
    eng::Ref<eng::SceneObject> formVisualRoot;
    FormShowMode formShowMode = FormShowMode::CanvasGroup;
    eng::Ref<eng::CanvasGroup> formCg;
    eng::Ref<eng::SceneObject> webViewCanvas;
    eng::Ref<eng::SceneObject> webPickerOverlay;
    eng::Ref<eng::InputField> nameField;
    eng::Ref<eng::InputField> idField;
    eng::Ref<eng::InputField> urlField;
    eng::Ref<eng::InputField> categoryField;
    eng::Ref<eng::InputField> tagsCsvField;
    eng::Ref<eng::InputField> languagesCsvField;
    eng::Ref<eng::Toggle> enabledToggle;
    // The catalogue's categories; a pick writes one into categoryField, which also takes a new one.
    eng::Ref<eng::Dropdown> categoryDropdown;
    // Shows the thumbnail the channel will be saved with.
    eng::Ref<eng::RawImage> thumbnailPreview;
    // Refreshed and scrolled to the saved channel after a save.
    eng::Ref<ChannelListView> listView;
    eng::Ref<eng::Button> saveAndQuitButton;
    eng::Ref<eng::Button> quitButton;
    eng::Ref<eng::Button> chooseChannelButton;
    eng::Ref<eng::Button> browseChannelButton;
    eng::Ref<eng::Button> captureImageChannelButton;
    eng::Ref<ChannelWebViewRouter> router;
    std::string defaultImageLocalSrc =
        std::string(plat::content::LOCAL_IMAGES_SOURCE) + "ChannelScreenshotBase.jpg";
    std::string educationalSearchUrl = "https://www.kiddle.co/";
    bool alwaysEnableBrowse = true;
    bool autoFocusUrlOnReturn = true;
    eng::Ref<eng::Button> editMaskedZonesButton;
    eng::Ref<eng::Button> endEditMaskedZonesButton;
    eng::Ref<WebViewMaskPanelsController> masksController;
    bool stopWebViewOnReturnToForm = false;
    std::vector<eng::Ref<eng::SceneObject>> forceEnableOnActive;
    std::vector<eng::Ref<eng::SceneObject>> forceDisableOnActive;
    bool restoreWhenFormDisabled = false;
    std::vector<eng::Ref<eng::SceneObject>> enableWhileInWebPicker;
    std::vector<eng::Ref<eng::SceneObject>> disableWhileInWebPicker;
    bool restoreOnExit_WebPickerToggles = true;

    // --- Opening, saving, quitting ------------------------------------------------------------
    void NewEmpty() override;
    // The form works on `existing` itself and writes into it when saving.
    void Edit(std::shared_ptr<ChannelItem> existing) override;
    // Saves once: a second call before the form is opened again does nothing.
    void SaveAndQuit();
    void QuitWithoutSaving();

    // --- Web picker entries (each runs as an asynchronous routine) -----------------------------
    void OpenWebPickerOnly();
    void OnBrowseClicked();
    void OnCaptureClicked();
    void OnEditMaskedZonesClicked_SimpleReuse();
    void OnEndEditMaskedZonesClicked();

    // --- Called by the web picker overlay ------------------------------------------------------
    void SetUrlFromPicker(const std::string& url);
    void SetImageFromPicker(const std::string& localSrcOrDefault);
    void BackFromWebPicker();

    void ShowForm(bool show);
    void UpdateButtonsState();
    // `baseId` (or the name's slug when blank) with "-2", "-3"… added until no other channel has it.
    std::string MakeUniqueId(const std::string& baseId) const;
    // The categories of the catalogue's channels, each once whatever its letter case, sorted.
    std::vector<std::string> ExistingCategories() const;

    // The channel being edited (null before the first opening) and its chosen thumbnail.
    const std::shared_ptr<ChannelItem>& Editing() const { return _editing; }
    const std::string& PickedImageLocalSrc() const { return _pickedImageLocalSrc; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void BindButtons();
    std::shared_ptr<ChannelItem> NewChannel() const;
    void FillFromItem(const std::shared_ptr<ChannelItem>& item);
    void ReadFormInto(ChannelItem& item) const;
    bool HasUrl() const;
    void RefreshCategoryChoices();
    void OnCategoryPicked(int index);
    void ShowThumbnail();
    std::string TrimmedUrlField() const;
    static bool IsGlobalMaskingOn();
    static bool IsParentMode();

    void ShowFormByCanvasGroup(bool show);
    void ApplyPickerToggles();
    void RestorePickerToggles();
    void PauseRouterForForm();
    eng::Routine FocusUrlFieldNextFrame();

    // Enters the picker, then opens a page unless `openPage` is empty; `startMasks` begins the mask
    // set-up afterwards. Failures end the routine and are logged.
    eng::Task<void> RunPickerEntryAsync(bool showOverlay, std::optional<std::string> openPage,
                                        bool startMasks);
    eng::Task<void> EnterWebPickerAsync(bool showOverlay);
    eng::Task<void> OpenUrlInPickerAsync(const std::string& url);

    std::shared_ptr<ChannelItem> _editing;
    // The identifier the channel had when Edit opened it; none for a new channel.
    std::optional<std::string> _editingOriginalId;
    std::string _pickedImageLocalSrc;
    // Set by a save, cleared by the next opening.
    bool _saved = false;
    ActiveStateOverrides _savedActive_FormEnabled;
    ActiveStateOverrides _savedActive_WebPicker;
};
