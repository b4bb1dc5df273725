// ChannelFormView: filling, reading and saving the form, the button states, and the web picker
// entries and returns.
#include "editing/ChannelFormView.h"

#include <algorithm>
#include <exception>

#include "catalogue/ChannelsDbUtils.h"
#include "catalogue/ChannelsManager.h"
#include "catalogue/WebAddress.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "masking/GlobalMaskingSettings.h"
#include "notify/NotificationCenter.h"
#include "parent/ParentAdminModeService.h"
#include "parent/ParentAdminUiOrchestrator.h"
#include "platform/prefs/Prefs.h"

using namespace eng;

namespace {

// Given to new channels, and on saving to an item whose aspect is empty.
constexpr const char* DEFAULT_ASPECT = "16:9";
// The identifier of a channel whose name gives none: "chaine-1", "chaine-2", …
constexpr const char* NUMBERED_ID_PREFIX = "chaine-";

// A missing field and a blank one both read as empty, so a caller that must tell them apart tests
// the field first, as ReadFormInto does for the name.
std::string TrimmedText(const Ref<InputField>& field) {
    return field ? text::Trim(field->GetText()) : std::string();
}

// A comma list: each item trimmed, empty items dropped.
std::vector<std::string> SplitCsv(const Ref<InputField>& field) {
    std::vector<std::string> items;
    if (!field) return items;
    for (const std::string& piece : text::Split(field->GetText(), U',')) {
        // "a, ,b" gives "a" and "b": the middle piece is empty once trimmed.
        std::string item = text::Trim(piece);
        if (!item.empty()) items.push_back(std::move(item));
    }
    return items;
}

void ShowText(const Ref<InputField>& field, const std::string& value) {
    // Filling the form raises no change event, so FillFromItem has to refresh the button states
    // itself.
    if (field) field->SetTextWithoutNotify(value);
}

void SetInteractable(const Ref<Button>& button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}

template <class Method>
void Bind(const Ref<Button>& button, ChannelFormView* form, Method method) {
    if (!button) return;
    // Removed before being added, so that binding the same button twice does not make one tap act
    // twice.
    button->onClick.RemoveListener(form, method);
    button->onClick.AddListener(form, method);
}

// Awaits the task and drops its failure: the router's pause on return to the form may fail.
Task<void> IgnoreFailureAsync(Task<void> task) {
    try {
        co_await task;
    } catch (...) {
    }
}

}  // namespace

// --- Creation and enabling ----------------------------------------------------------------------

void ChannelFormView::Awake() {
    // The host is the object that the on/off lists must not switch off, since this component would
    // stop with it.
    if (!hostRoot) hostRoot = GameObject();
    if (!formVisualRoot) formVisualRoot = GameObject();
    // In SetActive mode no group is made here; ShowFormByCanvasGroup makes one if that mode has to
    // fall back on it.
    if (formShowMode == FormShowMode::CanvasGroup && !formCg) {
        formCg = formVisualRoot->GetComponent<CanvasGroup>();
        if (!formCg) formCg = formVisualRoot->AddComponent<CanvasGroup>();
    }
    BindButtons();
    ShowForm(true);
    if (webPickerOverlay) webPickerOverlay->SetActive(false);
    UpdateButtonsState();
}

void ChannelFormView::BindButtons() {
    Bind(saveAndQuitButton, this, &ChannelFormView::SaveAndQuit);
    Bind(quitButton, this, &ChannelFormView::QuitWithoutSaving);
    Bind(chooseChannelButton, this, &ChannelFormView::OpenWebPickerOnly);
    Bind(browseChannelButton, this, &ChannelFormView::OnBrowseClicked);
    Bind(captureImageChannelButton, this, &ChannelFormView::OnCaptureClicked);
    Bind(editMaskedZonesButton, this, &ChannelFormView::OnEditMaskedZonesClicked_SimpleReuse);
    Bind(endEditMaskedZonesButton, this, &ChannelFormView::OnEndEditMaskedZonesClicked);
    if (urlField) {
        auto onUrlChanged = [this](const std::string&) { UpdateButtonsState(); };
        // The browse and capture buttons depend on the address, so they follow it as it is typed.
        urlField->onValueChanged.AddListener(onUrlChanged);
    }
    if (categoryDropdown) {
        categoryDropdown->onItemPicked.RemoveListener(this, &ChannelFormView::OnCategoryPicked);
        categoryDropdown->onItemPicked.AddListener(this, &ChannelFormView::OnCategoryPicked);
    }
}

void ChannelFormView::OnEnable() {
    // States are remembered only when OnDisable is going to restore them.
    _savedActive_FormEnabled.Apply(forceEnableOnActive, forceDisableOnActive, hostRoot.Get(),
                                   restoreWhenFormDisabled, ".");
    // Nothing here listens to the masking setting, so it is read again each time the form is
    // enabled, in case it changed while the form was off.
    UpdateButtonsState();
    // A form opened while hidden loads its thumbnail now (routines need an active object).
    if (_editing) ShowThumbnail();
}

void ChannelFormView::OnDisable() {
    if (restoreWhenFormDisabled) _savedActive_FormEnabled.Restore();
}

// --- Button states ------------------------------------------------------------------------------

bool ChannelFormView::HasUrl() const { return urlField && !text::IsBlank(urlField->GetText()); }

std::string ChannelFormView::TrimmedUrlField() const { return TrimmedText(urlField); }

bool ChannelFormView::IsGlobalMaskingOn() {
    GlobalMaskingSettings* settings = GlobalMaskingSettings::I();
    // Without a live settings object the stored preference answers instead.
    return settings ? settings->Enabled() : GlobalMaskingSettings::ReadEnabledFromPrefs(true);
}

bool ChannelFormView::IsParentMode() {
    ParentAdminModeService* service = ParentAdminModeService::Instance();
    return service && service->IsParentAdmin();
}

void ChannelFormView::UpdateButtonsState() {
    bool hasUrl = HasUrl();
    // Browsing can do without an address because OpenUrlInPickerAsync falls back on the search
    // page; capturing needs the channel's own page.
    SetInteractable(browseChannelButton, alwaysEnableBrowse || hasUrl);
    SetInteractable(captureImageChannelButton, hasUrl);
    // Parent mode is not reflected in the button: it is checked when the button is tapped.
    SetInteractable(editMaskedZonesButton, IsGlobalMaskingOn());
}

// --- Showing and hiding ---------------------------------------------------------------------------

void ChannelFormView::PauseRouterForForm() {
    if (!router) return;
    try {
        // The pause is started but not awaited, so the router's interface is blocked without
        // waiting for it. IgnoreFailureAsync takes a failure inside the task, and the surrounding
        // try takes one thrown while the call is being made.
        StartTask(IgnoreFailureAsync(router->SoftPauseMediaAsync(true, true)));
        router->SetUiInteractable(false);
    } catch (...) {
        // The form shows whatever the router does.
    }
}

void ChannelFormView::ShowForm(bool show) {
    if (show) {
        if (webPickerOverlay) webPickerOverlay->SetActive(false);
        // Returning to the form either hides the web panel and its canvas, or leaves both in place
        // with the media paused and the interface blocked.
        if (stopWebViewOnReturnToForm) {
            try {
                if (router) router->HidePanel();
            } catch (...) {
                // As above: hiding the panel is best effort.
            }
            if (webViewCanvas) webViewCanvas->SetActive(false);
        } else {
            PauseRouterForForm();
        }
    }

    if (formShowMode == FormShowMode::SetActive && formVisualRoot) {
        // Switching off the host or one of its ancestors would also switch off this component, so
        // in that case the form is only made invisible.
        if (!ActiveStateOverrides::IsHostOrAncestor(*formVisualRoot, hostRoot.Get())) {
            formVisualRoot->SetActive(show);
        } else {
            Log::Warning(std::string(LOG_TAG) +
                         "formVisualRoot est l’hôte ou un de ses ancêtres: affichage par CanvasGroup.");
            ShowFormByCanvasGroup(show);
        }
    } else {
        // The group can only show something on an active object, and the object stays active while
        // the form is hidden this way.
        if (formVisualRoot && !formVisualRoot->ActiveSelf()) formVisualRoot->SetActive(true);
        ShowFormByCanvasGroup(show);
    }

    // A routine needs an active, enabled component; when the form is shown under an inactive
    // parent, the focus is simply skipped.
    if (show && autoFocusUrlOnReturn && IsActiveAndEnabled()) StartRoutine(FocusUrlFieldNextFrame());
}

void ChannelFormView::ShowFormByCanvasGroup(bool show) {
    // Found or created on demand, because the SetActive fallback arrives here without the group
    // that Awake prepares for the other mode.
    if (!formCg && formVisualRoot) {
        formCg = formVisualRoot->GetComponent<CanvasGroup>();
        if (!formCg) formCg = formVisualRoot->AddComponent<CanvasGroup>();
    }
    if (!formCg) return;
    // The three values change together: with alpha alone at 0, an invisible form would still take
    // taps meant for the web page behind it.
    formCg->alpha = show ? 1.0f : 0.0f;
    formCg->interactable = show;
    formCg->blocksRaycasts = show;
}

Routine ChannelFormView::FocusUrlFieldNextFrame() {
    // The focus waits for the next frame, after ShowForm has finished its changes; the field is
    // tested only then because it may have gone in the meantime.
    co_await NextFrame();
    if (!urlField) co_return;
    urlField->Select();
    // The caret counts characters, not bytes: "é" is one character but two bytes in UTF-8, so the
    // string's size would overshoot.
    urlField->SetCaretPosition(static_cast<int>(text::Utf8Length(urlField->GetText())));
}

// --- Opening ------------------------------------------------------------------------------------

std::shared_ptr<ChannelItem> ChannelFormView::NewChannel() const {
    // The item belongs to the form alone until SaveAndQuit hands a copy of it to the catalogue.
    auto item = std::make_shared<ChannelItem>();
    item->enabled = true;
    item->image.src = defaultImageLocalSrc;
    item->image.aspect = DEFAULT_ASPECT;
    return item;
}

void ChannelFormView::NewEmpty() {
    // Opening the form is what allows saving again: SaveAndQuit refuses to run while this flag is
    // set.
    _saved = false;
    _editing = NewChannel();
    // With no original identifier, MakeUniqueId treats every identifier in the catalogue as
    // belonging to another channel.
    _editingOriginalId.reset();
    _pickedImageLocalSrc = _editing->image.src;
    FillFromItem(_editing);
    ShowForm(true);
}

void ChannelFormView::Edit(std::shared_ptr<ChannelItem> existing) {
    if (!existing) {
        NewEmpty();
        return;
    }
    _saved = false;
    // The item is shared with the caller, so nothing typed is written to it: SaveAndQuit works on
    // a copy.
    _editing = std::move(existing);
    // Kept apart from the identifier field, which can be edited, so that MakeUniqueId can still
    // recognise the channel's own entry.
    _editingOriginalId = _editing->id;
    _pickedImageLocalSrc = _editing->image.src.empty() ? defaultImageLocalSrc : _editing->image.src;
    FillFromItem(_editing);
    ShowForm(true);
}

void ChannelFormView::FillFromItem(const std::shared_ptr<ChannelItem>& item) {
    const ChannelItem& shown = item ? *item : *NewChannel();
    ShowText(nameField, shown.name);
    ShowText(idField, shown.id);
    ShowText(urlField, shown.url);
    ShowText(categoryField, shown.category);
    ShowText(tagsCsvField, text::Join(shown.tags, ","));
    ShowText(languagesCsvField, text::Join(shown.lang, ","));
    if (enabledToggle) enabledToggle->SetIsOnWithoutNotify(shown.enabled);
    // Rebuilt at each filling, so categories brought in by channels saved since the last opening
    // are offered.
    RefreshCategoryChoices();
    // The preview reads `_pickedImageLocalSrc`, not the item, so callers must set that field
    // before filling the form.
    ShowThumbnail();
    UpdateButtonsState();
}

std::vector<std::string> ChannelFormView::ExistingCategories() const {
    std::vector<std::string> categories;
    ChannelsManager* catalogue = ChannelsManager::Instance();
    if (!catalogue) return categories;
    for (const auto& channel : catalogue->GetAll(false)) {
        std::string category = text::Trim(channel->category);
        if (category.empty()) continue;
        // Letter case is ignored and the first spelling met is kept: "Musique" followed by
        // "musique" gives the single choice "Musique".
        bool known = std::any_of(categories.begin(), categories.end(),
                                 [&](const std::string& c) { return text::EqualsIgnoreCase(c, category); });
        if (!known) categories.push_back(std::move(category));
    }
    // Sorted without regard to case, otherwise every lowercase name would come after all the
    // uppercase ones.
    std::sort(categories.begin(), categories.end(), [](const std::string& a, const std::string& b) {
        return text::CompareOrdinalIgnoreCase(a, b) < 0;
    });
    return categories;
}

void ChannelFormView::RefreshCategoryChoices() {
    if (!categoryDropdown) return;
    categoryDropdown->ClearOptions();
    categoryDropdown->AddOptions(ExistingCategories());
}

void ChannelFormView::OnCategoryPicked(int index) {
    if (!categoryDropdown || !categoryField) return;
    if (index < 0 || index >= static_cast<int>(categoryDropdown->options.size())) return;
    // The choice is copied into the text field because ReadFormInto reads the category from there
    // and never from the dropdown.
    categoryField->SetText(categoryDropdown->options[index].text);
}

void ChannelFormView::ShowThumbnail() {
    ChannelsManager* catalogue = ChannelsManager::Instance();
    if (!thumbnailPreview || !catalogue || !IsActiveAndEnabled()) return;
    // Nothing rather than the previous channel's picture (or a blank patch) until it is there.
    thumbnailPreview->SetEnabled(false);
    // A throwaway item carrying only the picture's source, so that loading a preview cannot alter
    // the channel being edited.
    auto shown = std::make_shared<ChannelItem>();
    shown->image.src = _pickedImageLocalSrc.empty() ? defaultImageLocalSrc : _pickedImageLocalSrc;
    // Remembered to recognise a late answer: if picture A is still loading when B is chosen, A's
    // callback finds B in `_pickedImageLocalSrc` and drops its texture.
    const std::string requested = shown->image.src;
    // The form's own routine: the picture arrives only while the form lives.
    StartRoutine(catalogue->LoadImageTexture(shown, [this, requested](std::shared_ptr<Texture2D> texture) {
        // A later choice may have replaced this one meanwhile.
        if (!thumbnailPreview || _pickedImageLocalSrc != requested) return;
        // Without a picture the preview would be a blank patch.
        thumbnailPreview->SetEnabled(texture != nullptr);
        // The texture is moved away here, so the null test above has to come first.
        thumbnailPreview->SetTexture(std::move(texture));
    }));
}

// --- Reading and saving ---------------------------------------------------------------------------

void ChannelFormView::ReadFormInto(ChannelItem& item) const {
    // Without a name, address or category field, the item keeps the value it was copied with.
    if (nameField) item.name = TrimmedText(nameField);
    item.id = TrimmedText(idField);
    // An empty identifier is derived from the name, which must therefore be read first. The result
    // may still be empty; MakeUniqueId then numbers the channel.
    if (item.id.empty()) item.id = ChannelsDbUtils::Slugify(item.name);
    if (urlField) item.url = WebAddress::Normalized(TrimmedText(urlField));
    if (categoryField) item.category = TrimmedText(categoryField);
    item.tags = SplitCsv(tagsCsvField);
    item.lang = SplitCsv(languagesCsvField);
    item.enabled = enabledToggle ? enabledToggle->IsOn() : true;
    item.image.src = _pickedImageLocalSrc.empty() ? defaultImageLocalSrc : _pickedImageLocalSrc;
    if (item.image.aspect.empty()) item.image.aspect = DEFAULT_ASPECT;
    // Comes last because it needs the final identifier, typed or derived.
    item.id = MakeUniqueId(item.id);
}

std::string ChannelFormView::MakeUniqueId(const std::string& baseId) const {
    std::string base = baseId;
    if (text::IsBlank(base) && nameField) base = ChannelsDbUtils::Slugify(nameField->GetText());
    ChannelsManager* catalogue = ChannelsManager::Instance();
    // Without a catalogue there is nothing to collide with, so the base is kept as it is, or
    // "chaine-1" is used when it is blank.
    if (!catalogue) return text::IsBlank(base) ? std::string(NUMBERED_ID_PREFIX) + "1" : base;
    // The catalogue merges identifiers whatever their letter case: "zoo" would replace "Zoo".
    auto isOwn = [&](const std::string& candidate) {
        // The channel's own identifier does not count as taken; otherwise saving "zoo" again
        // without changing it would turn it into "zoo-2".
        return _editingOriginalId && text::EqualsIgnoreCase(candidate, *_editingOriginalId);
    };
    // Fetched once, because both loops below compare each candidate with the whole list.
    const ChannelList channels = catalogue->GetAll(false);
    auto isTaken = [&](const std::string& candidate) {
        return !isOwn(candidate) && std::any_of(channels.begin(), channels.end(), [&](const auto& channel) {
            return text::EqualsIgnoreCase(channel->id, candidate);
        });
    };
    // A name without Latin letters or digits (Cyrillic, Japanese, emoji, punctuation) gives no
    // identifier of its own: the channel is numbered instead.
    if (text::IsBlank(base)) {
        std::string numbered;
        // The empty test forces the first pass. With "chaine-1" and "chaine-2" taken by other
        // channels, the loop stops at "chaine-3".
        for (int n = 1; numbered.empty() || isTaken(numbered); ++n) numbered = NUMBERED_ID_PREFIX + std::to_string(n);
        return numbered;
    }
    std::string candidate = base;
    // Numbering starts at 2 because the bare base counts as the first: with "zoo" and "zoo-2"
    // taken, the result is "zoo-3".
    for (int n = 2; isTaken(candidate); ++n) candidate = base + "-" + std::to_string(n);
    // The channel keeps its own identifier as it was written.
    return isOwn(candidate) ? *_editingOriginalId : candidate;
}

void ChannelFormView::SaveAndQuit() {
    // A second tap before the list is back would store the channel again under "-2".
    if (_saved) return;
    // Set before any work is done; the two refusals below clear it so that the parent can correct
    // the form or try again.
    _saved = true;
    if (!_editing) _editing = NewChannel();
    // Either a name or an identifier is enough. A name made only of emoji passes this test and
    // gets a numbered identifier later.
    if (text::IsBlank(TrimmedText(nameField)) && text::IsBlank(TrimmedText(idField))) {
        _saved = false;
        NotificationCenter::Warn("Nom manquant", "Donnez un nom à la chaîne pour l’enregistrer.", 3.0f);
        return;
    }
    // The form's item stays as it was until the channel is on disk, so a failed save can be tried again.
    auto candidate = std::make_shared<ChannelItem>(*_editing);
    // Only the copy receives the form's content, including the final unique identifier.
    ReadFormInto(*candidate);
    ChannelsManager* catalogue = ChannelsManager::Instance();
    if (catalogue && !catalogue->AddOrUpdate(candidate)) {
        _saved = false;
        NotificationCenter::Error("Enregistrement impossible",
                                 "“" + candidate->name +
                                     "” n’a pas été enregistrée : l’espace disque est peut-être plein. "
                                     "Le formulaire reste ouvert, réessayez.",
                                 5.0f);
        return;
    }
    // From here on the form holds the saved version, so the list is asked for the identifier
    // really stored, with any suffix it was given.
    _editing = std::move(candidate);
    if (listView) {
        // Refreshed before scrolling, so that the row of a new channel exists when it is looked
        // for.
        listView->RefreshData();
        listView->ScrollToId(_editing->id, true, false, true, true);
    }
    NotificationCenter::Show("SuccessSaved", "Configuration sauvegardée",
                             "“" + _editing->name + "” enregistrée.", 2.2f);
    // `_saved` stays set on the way out, until NewEmpty or Edit opens the form again.
    if (ParentAdminUiOrchestrator* orchestrator = ParentAdminUiOrchestrator::I()) orchestrator->ShowList();
}

void ChannelFormView::QuitWithoutSaving() {
    // There is nothing to undo: what was typed lives only in the fields, and the edited item was
    // never touched.
    if (ParentAdminUiOrchestrator* orchestrator = ParentAdminUiOrchestrator::I()) orchestrator->ShowList();
}

// --- Web picker -----------------------------------------------------------------------------------

void ChannelFormView::ApplyPickerToggles() {
    // The picker has its own memory, separate from the one used in OnEnable, so leaving the picker
    // does not undo what the open form switched.
    _savedActive_WebPicker.Apply(enableWhileInWebPicker, disableWhileInWebPicker, hostRoot.Get(),
                                 restoreOnExit_WebPickerToggles, " (WebPicker).");
}

void ChannelFormView::RestorePickerToggles() {
    if (restoreOnExit_WebPickerToggles)
        _savedActive_WebPicker.Restore();
    else
        _savedActive_WebPicker.Forget();
}

// No page at all: the panel is shown with whatever it already holds.
void ChannelFormView::OpenWebPickerOnly() { StartTask(RunPickerEntryAsync(true, std::nullopt, false)); }

// An empty address, unlike none, does open a page: OpenUrlInPickerAsync then takes the form's
// address, or failing that the search page.
void ChannelFormView::OnBrowseClicked() { StartTask(RunPickerEntryAsync(true, std::string(), false)); }

void ChannelFormView::OnCaptureClicked() {
    if (!HasUrl()) {
        NotificationCenter::Info("URL manquante", "Renseigne l’URL de la chaîne avant de capturer.", 2);
        return;
    }
    StartTask(RunPickerEntryAsync(true, TrimmedUrlField(), false));
}

void ChannelFormView::OnEditMaskedZonesClicked_SimpleReuse() {
    if (!IsParentMode()) {
        NotificationCenter::Info("Mode Parent requis",
                                 "Valide le code PIN Parent pour éditer les zones masquables.", 2.2f);
        return;
    }
    GlobalMaskingSettings* masking = GlobalMaskingSettings::I();
    // Tested again although the button follows the setting, because the setting may have changed
    // since the button was last refreshed.
    if (masking && !masking->Enabled()) {
        NotificationCenter::Info("Masquage global désactivé",
                                 "Activez le masquage dans Paramètres Parent pour utiliser cette fonction.",
                                 2.4f);
        return;
    }
    if (!HasUrl()) {
        NotificationCenter::Info("URL manquante",
                                 "Définis d’abord l’URL de la chaîne avant de configurer les masques.", 2);
        return;
    }
    // The overlay stays hidden here, and mask editing starts once the page has been opened.
    StartTask(RunPickerEntryAsync(false, TrimmedUrlField(), true));
}

// Runs the entry in order: show the picker, open the page, start mask editing, each step awaited
// before the next. The address is taken by value because the task outlives the click that started
// it, and OpenUrlInPickerAsync only holds a reference to it.
Task<void> ChannelFormView::RunPickerEntryAsync(bool showOverlay, std::optional<std::string> openPage,
                                                bool startMasks) {
    try {
        Task<void> entering = EnterWebPickerAsync(showOverlay);
        co_await entering;
        if (!openPage || !router) co_return;
        Task<void> opening = OpenUrlInPickerAsync(*openPage);
        co_await opening;
        if (!startMasks || !masksController) co_return;
        // Reached only after the opening has completed, so editing does not begin while the router
        // is still busy with it.
        masksController->StartEditMaskedZones();
    } catch (const std::exception& error) {
        Log::Error(std::string(LOG_TAG) + "Web picker: " + error.what());
    }
}

Task<void> ChannelFormView::EnterWebPickerAsync(bool showOverlay) {
    ShowForm(false);
    if (ParentAdminUiOrchestrator* orchestrator = ParentAdminUiOrchestrator::I())
        orchestrator->ShowWebPicker();
    if (webViewCanvas) webViewCanvas->SetActive(true);
    if (webPickerOverlay) webPickerOverlay->SetActive(showOverlay);
    // Applied after the canvas and overlay are set, so an object named in the lists ends up in the
    // state the lists give it.
    ApplyPickerToggles();
    if (!router) co_return;
    Task<void> showing = router->ShowPanelAsync();
    co_await showing;
    // Undoes the block set by PauseRouterForForm. The router is tested again because it may have
    // gone while the panel was being shown.
    if (router) router->SetUiInteractable(true);
}

Task<void> ChannelFormView::OpenUrlInPickerAsync(const std::string& url) {
    std::string target = text::Trim(url);
    // Each source is tried only when the one before is blank: the given address, the form's field,
    // then the search page. If all three are blank, nothing is opened.
    if (target.empty()) target = TrimmedUrlField();
    if (target.empty()) target = text::Trim(educationalSearchUrl);
    if (target.empty()) co_return;
    // The router is not tested here: RunPickerEntryAsync has done so just before the call.
    Task<void> opening = router->OpenUrlAsync(target);
    co_await opening;
}

void ChannelFormView::OnEndEditMaskedZonesClicked() {
    if (masksController) {
        masksController->StopEditMaskedZones();
        // Saved after editing stops, so that preferences written while stopping are included.
        plat::Prefs::Instance().Save();
    }
    NotificationCenter::Show("SuccessSaved", "Configuration sauvegardée",
                             "Les zones masquables ont été enregistrées pour cette plateforme.", 1.8f);
    GlobalMaskingSettings* masking = GlobalMaskingSettings::I();
    if (masking && !masking->Enabled())
        NotificationCenter::Info(
            "Masquage global désactivé",
            "Les zones sont enregistrées, mais n’auront pas d’effet tant que le masquage global est OFF.",
            2.2f);
    // The toggles are undone before ShowForm, which thus has the last word on the form's own
    // visibility.
    RestorePickerToggles();
    if (ParentAdminUiOrchestrator* orchestrator = ParentAdminUiOrchestrator::I())
        orchestrator->NoteFormShown();
    ShowForm(true);
}

void ChannelFormView::BackFromWebPicker() {
    // Leaving the picker also ends mask editing, here without the confirmation message or the
    // explicit save of the preferences.
    if (masksController) masksController->StopEditMaskedZones();
    if (ParentAdminUiOrchestrator* orchestrator = ParentAdminUiOrchestrator::I())
        orchestrator->NoteFormShown();
    if (webPickerOverlay) webPickerOverlay->SetActive(false);
    // Paused here in either setting, since ShowForm pauses only when it is not told to hide the
    // panel.
    PauseRouterForForm();
    RestorePickerToggles();
    ShowForm(true);
}

void ChannelFormView::SetUrlFromPicker(const std::string& url) {
    // Set with notification, as if typed, unlike the filling done by ShowText.
    if (urlField) urlField->SetText(url);
    UpdateButtonsState();
}

void ChannelFormView::SetImageFromPicker(const std::string& localSrcOrDefault) {
    // The choice is only held here; it reaches the channel when ReadFormInto runs on saving. An
    // empty source means going back to the default picture.
    _pickedImageLocalSrc = localSrcOrDefault.empty() ? defaultImageLocalSrc : localSrcOrDefault;
    ShowThumbnail();
}
