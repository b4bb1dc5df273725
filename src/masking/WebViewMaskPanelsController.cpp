// WebViewMaskPanelsController: creation and listening, the per-domain state applied to the panels,
// the edit mode, and the watchdog that keeps the panels active and in place.
#include "masking/WebViewMaskPanelsController.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/ScopedFlag.h"
#include "engine/core/Time.h"
#include "engine/input/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "masking/MaskDomain.h"

using namespace eng;

namespace {

using Controller = WebViewMaskPanelsController;

// Entries are looked up by MaskSideIndex, so their order must match it, and the same holds for the
// two tables below, MaskSides and the stored placements. A swapped pair would give one side
// another side's panel, graphic or toggle.
constexpr std::array<Ref<SceneObject> Controller::*, 4> PANEL_FIELDS = {
    &Controller::topMask, &Controller::bottomMask, &Controller::leftMask, &Controller::rightMask};
constexpr std::array<Ref<Graphic> Controller::*, 4> GRAPHIC_FIELDS = {
    &Controller::topGraphic, &Controller::bottomGraphic, &Controller::leftGraphic, &Controller::rightGraphic};
constexpr std::array<Ref<Toggle> Controller::*, 4> TOGGLE_FIELDS = {
    &Controller::topToggle, &Controller::bottomToggle, &Controller::leftToggle, &Controller::rightToggle};

constexpr float MIN_WATCHDOG_PERIOD = 0.1f;

// The result has no hasValue, so a caller that must tell an unset preset from one with four sides
// off has to test the preset itself, as ResolveEmbedOverride does.
MaskSides SidesOf(const MaskPreset& preset) { return {preset.top, preset.bottom, preset.left, preset.right}; }

CanvasGroup* GroupOf(const SceneObject* panel) {
    return panel ? panel->GetComponent<CanvasGroup>() : nullptr;
}

void SetShown(SceneObject* object, bool shown) {
    if (object) object->SetActive(shown);
}

}  // namespace

// --- Per-side parts ----------------------------------------------------------------------------

SceneObject* Controller::Panel(MaskSide side) const {
    return (this->*PANEL_FIELDS[MaskSideIndex(side)]).Get();
}

// The graphic set for the side wins. The panel is asked again on each call otherwise, so a graphic
// added to it after creation is still found. Callers must cope with null.
Graphic* Controller::GraphicOf(MaskSide side) const {
    if (Graphic* graphic = (this->*GRAPHIC_FIELDS[MaskSideIndex(side)]).Get()) return graphic;
    SceneObject* panel = Panel(side);
    return panel ? panel->GetComponent<Graphic>() : nullptr;
}

Toggle* Controller::ToggleOf(MaskSide side) const {
    return (this->*TOGGLE_FIELDS[MaskSideIndex(side)]).Get();
}

// --- Creation and listening ----------------------------------------------------------------------

void Controller::Awake() {
    // The lookup comes first because the two Listen calls take the references it fills in. Panel
    // placements are captured in the same pass, so the rectangles the panels have at creation are
    // the ones the watchdog later puts back.
    FindCollaborators();
    Listen(globalMasking, &GlobalMaskingSettings::OnGlobalChanged, &Controller::OnGlobalChanged);
    Listen(router, &ChannelWebViewRouter::OnUrlChanged, &Controller::HandleUrlChanged);
    WireEditor();
    RememberPanelPlacements();
    KeepPanelsActive(true);
}

void Controller::FindCollaborators() {
    if (!globalMasking) globalMasking = FindObjectOfType<GlobalMaskingSettings>(true);
    if (!router) router = GetComponentInParent<ChannelWebViewRouter>(true);
    for (MaskSide side : ALL_MASK_SIDES) {
        Ref<Graphic>& graphic = this->*GRAPHIC_FIELDS[MaskSideIndex(side)];
        if (!graphic && Panel(side)) graphic = Panel(side)->GetComponent<Graphic>();
    }
}

// The listeners end with the controller, so a toggle that outlives it calls nothing.
void Controller::WireEditor() {
    for (MaskSide side : ALL_MASK_SIDES) {
        Toggle* toggle = ToggleOf(side);
        if (!toggle) continue;
        // Clearing first leaves a single handler per toggle even if the wiring runs again, so one
        // change is not written and applied twice. It also means that handlers other code adds
        // before this point are dropped.
        toggle->onValueChanged.RemoveAllListeners();
        toggle->onValueChanged.AddListener(this,
                                           [this, side](bool covered) { OnToggleChanged(side, covered); });
    }
    if (exitEditButton) {
        exitEditButton->onClick.RemoveAllListeners();
        exitEditButton->onClick.AddListener(this, &Controller::StopEditMaskedZones);
    }
}

void Controller::RememberPanelPlacements() {
    for (MaskSide side : ALL_MASK_SIDES) {
        SceneObject* panel = Panel(side);
        auto* rect = panel ? dynamic_cast<RectTransform*>(panel->GetTransform()) : nullptr;
        // A side with no panel, or whose transform is no RectTransform, keeps an empty placement,
        // which RestorePanelPlacements skips.
        if (rect) _run.placements[MaskSideIndex(side)] = MaskPanelPlacement::Capture(*rect);
    }
}

void Controller::OnEnable() {
    KeepPanelsActive(true);
    RefreshEditorVisibility();
    // The last URL is applied again because the router reports changes, not the current page.
    // Before the first URL there is no domain to show, and the editor's visibility is all that is
    // settled.
    if (!_run.lastKnownUrl.empty()) ApplyDomainState(_run.lastKnownUrl);
}

void Controller::OnGlobalChanged(bool) { ReapplyLastKnown(); }

void Controller::SetParentMode(bool isAdmin) {
    // The flag is set before the calls below because they read it through IsAdmin. Entering parent
    // mode outside the edit mode hides everything; otherwise the last URL is applied again.
    _run.isParentMode = isAdmin;
    RefreshEditorVisibility();
    if (!isAdmin || _run.isEditMode)
        ReapplyLastKnown();
    else
        HideForParent();
}

// --- URLs and the domain state -------------------------------------------------------------------

void Controller::HandleUrlChanged(const std::string& url) {
    // The URL is kept even when parent mode hides the panels, so that leaving parent mode or
    // starting to edit can later act on the page that arrived meanwhile.
    _run.lastKnownUrl = url;
    if (!IsAdmin() || _run.isEditMode)
        ApplyDomainState(url);
    else
        HideForParent();
}

void Controller::ReapplyLastKnown() {
    if (_run.lastKnownUrl.empty())
        RefreshEditorVisibility();
    else
        ApplyDomainState(_run.lastKnownUrl);
}

void Controller::ApplyDomainState(const std::string& url) {
    // A call that arrives while a state is being applied returns at once. ScopedFlag covers the
    // early returns of the unguarded part as well, so none of them has to lower the flag.
    if (_run.isApplyingState) return;
    ScopedFlag applying(_run.isApplyingState);
    ApplyDomainStateUnguarded(url);
}

void Controller::ApplyDomainStateUnguarded(const std::string& url) {
    // With no URL the domain is cleared too, which keeps ShouldBlock false until a page is
    // applied.
    if (url.empty()) {
        _run.lastAppliedDomain.clear();
        ShowSides({});
        SetBlocking(false);
        return;
    }
    // Nothing is resolved, migrated or seeded while the parent browses without editing, so those
    // pages leave the stored sides alone.
    if (IsAdmin() && !_run.isEditMode) {
        HideForParent();
        return;
    }
    const std::string host = MaskDomain::HostOf(url);
    const std::string domain = MaskDomain::Canonical(host);
    _run.lastAppliedDomain = domain;
    // Migration must come before ResolveEmbedOverride: sides carried over from the host make
    // hasAny true, which keeps the rule's defaults from being written over them. A domain already
    // in the cache skips this step.
    if (!_run.storedSides.Holds(domain) && MaskSidePrefs::MigrateHost(host, domain) && verbose)
        Log::Info("[Masks] Migrated prefs " + host + " → " + domain);
    // The override is settled before the sides are shown and the blocking is chosen, since
    // ShowStoredSides and ShouldBlock both read its flag.
    ResolveEmbedOverride(domain, PresetFor(url));
    ShowStoredSides(domain);
    SetBlocking(!_run.isEditMode && ShouldBlock());
    SyncToggles(domain);
    RefreshEditorVisibility();
}

MaskPreset Controller::PresetFor(const std::string& url) const {
    // The height is raised to at least 1 to avoid a division by zero. A 1024 by 768 screen gives
    // about 1.33, below YouTubeMaskRule's default limit of 1.45, so its channel pages get the
    // right edge as well; 1920 by 1080 gives about 1.78 and they do not.
    const float aspect =
        static_cast<float>(Screen::Width()) / static_cast<float>(std::max(Screen::Height(), 1));
    // The first rule that handles the URL ends the search even if its preset is unset, so the
    // order of maskRules matters when two rules accept the same host.
    for (const auto& rule : maskRules)
        if (rule && rule->CanHandle(url)) return rule->GetPreset(url, aspect);
    return MaskPreset::Unset();
}

void Controller::ResolveEmbedOverride(const std::string& domain, const MaskPreset& preset) {
    const bool noMasking = preset.hasValue && !AnySideOn(SidesOf(preset));
    // The flag is rewritten for each URL resolved, so the override ends with the next ordinary
    // page. An unset preset does not count as "no masking": the stored sides then still apply.
    _run.isEmbedOverrideActive = noMasking;
    // An embedded player's "no masking" holds for that page only: storing it would switch the masks
    // off for the domain's other pages too (a cross-link to a player would unmask the curated page).
    if (noMasking || !applyRuleDefaultsOnNewDomain || _run.storedSides.Of(domain).hasAny || !preset.hasValue)
        return;
    // Reached only for a domain with nothing stored, so a side the parent has chosen is not
    // overwritten by a rule. The first kind of page visited decides the defaults for the whole
    // domain.
    MaskSidePrefs::WriteAll(domain, SidesOf(preset));
}

void Controller::ShowStoredSides(const std::string& domain) {
    ShowSides(_run.isEmbedOverrideActive ? MaskSides{} : _run.storedSides.Of(domain).sides);
}

bool Controller::ShouldBlock() const {
    // The domain is read from the run state, not passed in, so lastAppliedDomain must be set
    // before this is asked. One covered side is enough to arm all four panels.
    return GlobalSwitchOn() && !IsAdmin() && !_run.lastAppliedDomain.empty() && !_run.isEmbedOverrideActive &&
           AnySideOn(_run.storedSides.Of(_run.lastAppliedDomain).sides);
}

void Controller::SyncToggles(const std::string& domain) {
    const MaskSides& sides = _run.storedSides.Of(domain).sides;
    for (MaskSide side : ALL_MASK_SIDES) {
        Toggle* toggle = ToggleOf(side);
        const bool stored = sides[MaskSideIndex(side)];
        // Setting the toggle with notification would call OnToggleChanged, which writes the side
        // to the store and applies the state again.
        if (toggle && toggle->IsOn() != stored) toggle->SetIsOnWithoutNotify(stored);
    }
}

// --- Edit mode ---------------------------------------------------------------------------------------

// The toggles are brought to the domain's stored sides here too: the last URL may have arrived while
// the parent was not editing, when the toggles are left as they were.
void Controller::StartEditMaskedZones() {
    _run.isEditMode = true;
    if (SceneObject* canvas = webViewCanvasToActivateOnEdit.Get(); canvas && !canvas->ActiveSelf())
        canvas->SetActive(true);
    if (_run.lastKnownUrl.empty()) {
        ShowSides({});
    } else {
        const std::string domain = MaskDomain::OfUrl(_run.lastKnownUrl);
        ShowStoredSides(domain);
        SyncToggles(domain);
    }
    SetBlocking(false);
    SetEditorShown(true);
}

void Controller::StopEditMaskedZones() {
    // The flag is lowered first because both calls below branch on it: in parent mode they end in
    // HideForParent, otherwise the stored sides and their blocking come back.
    _run.isEditMode = false;
    SetEditorShown(false);
    RefreshEditorVisibility();
    ReapplyLastKnown();
}

void Controller::OnToggleChanged(MaskSide side, bool covered) {
    // Without a URL there is no domain to store the side under, so the change is dropped.
    if (_run.lastKnownUrl.empty()) return;
    const std::string domain = MaskDomain::OfUrl(_run.lastKnownUrl);
    // The store is written before anything is shown, because ShowStoredSides and ApplyDomainState
    // take the sides from it and not from the toggle.
    MaskSidePrefs::Write(domain, side, covered);
    if (_run.isEditMode) {
        ShowStoredSides(domain);
        SetBlocking(false);
    } else {
        ApplyDomainState(_run.lastKnownUrl);
    }
    KeepPanelsActive(false);
    if (verbose) Log::Info(Format("[Masks] {0}.{1} = {2}", domain, MaskSideName(side), covered));
}

// --- Panels and editor -------------------------------------------------------------------------------

void Controller::ShowSides(const MaskSides& covered) {
    for (MaskSide side : ALL_MASK_SIDES) ShowSide(side, covered[MaskSideIndex(side)]);
}

void Controller::ShowSide(MaskSide side, bool covered) {
    // The global switch overrides the stored side: while it is off, a covered side is drawn with
    // hiddenAlpha and its stored value stays as it is.
    const float alpha = covered && GlobalSwitchOn() ? visibleAlpha : hiddenAlpha;
    SceneObject* panel = Panel(side);
    // With neverDeactivateMaskObjects set, a side is hidden by opacity alone, so its panel has to
    // be active whether it is covered or not.
    if (panel && neverDeactivateMaskObjects && !panel->ActiveSelf()) panel->SetActive(true);
    if (Graphic* graphic = GraphicOf(side)) graphic->SetColor(graphic->GetColor().WithAlpha(alpha));
    if (CanvasGroup* group = GroupOf(panel)) group->alpha = alpha;
}

// All four panels take the same value: a side that is off stays transparent but still catches touches.
void Controller::SetBlocking(bool block) {
    for (MaskSide side : ALL_MASK_SIDES) {
        if (Graphic* graphic = GraphicOf(side)) graphic->raycastTarget = block;
        if (CanvasGroup* group = GroupOf(Panel(side))) group->blocksRaycasts = block;
    }
}

void Controller::KeepPanelsActive(bool force) {
    if (!neverDeactivateMaskObjects) return;
    for (MaskSide side : ALL_MASK_SIDES) {
        SceneObject* panel = Panel(side);
        // A forced pass calls SetActive on panels that are already active too; it is used at
        // creation and on enabling. The watchdog and the toggles wake just the inactive ones.
        if (panel && (force || !panel->ActiveSelf())) panel->SetActive(true);
    }
}

void Controller::RestorePanelPlacements() {
    for (MaskSide side : ALL_MASK_SIDES) {
        const auto& placement = _run.placements[MaskSideIndex(side)];
        SceneObject* panel = Panel(side);
        auto* rect = panel ? dynamic_cast<RectTransform*>(panel->GetTransform()) : nullptr;
        // This undoes whatever moved a panel since creation. Code that moves one on purpose must
        // also update the stored placement, or the move lasts until the next watchdog pass.
        if (placement && rect) placement->Restore(*rect);
    }
}

void Controller::RefreshEditorVisibility() {
    const bool admin = IsAdmin();
    // The editor needs both parent mode and the edit mode. For a parent who is not editing, this
    // method also hides the panels, so the watchdog's call to it does more than its name says.
    SetEditorShown(admin && _run.isEditMode);
    if (admin && !_run.isEditMode) HideForParent();
}

void Controller::SetEditorShown(bool shown) {
    if (togglesRoot) SetShown(togglesRoot->GameObject(), shown);
    // The toggles are switched one by one besides their container, so a toggle placed outside
    // togglesRoot follows as well.
    for (MaskSide side : ALL_MASK_SIDES)
        if (Toggle* toggle = ToggleOf(side)) SetShown(toggle->GameObject(), shown);
    if (exitEditButton) SetShown(exitEditButton->GameObject(), shown);
}

void Controller::HideForParent() {
    // Only the display changes here. The stored sides, the last URL and the last applied domain
    // are kept, which is what lets ApplyDomainState bring the panels back.
    ShowSides({});
    SetBlocking(false);
    SetEditorShown(false);
}

bool Controller::IsAdmin() const { return _run.isParentMode; }

// A scene without GlobalMaskingSettings counts as switched on.
bool Controller::GlobalSwitchOn() const { return !globalMasking || globalMasking->Enabled(); }

// --- Watchdog --------------------------------------------------------------------------------------

void Controller::Update() {
    if (watchdogReenableMasks) RunWatchdog();
}

void Controller::RunWatchdog() {
    // Unscaled time keeps the watchdog running while the game time is slowed or stopped.
    _run.watchdogTimer += Time::unscaledDeltaTime;
    if (_run.watchdogTimer < std::max(watchdogPeriod, MIN_WATCHDOG_PERIOD)) return;
    // The timer restarts from zero instead of keeping the excess, so a long frame leads to one
    // pass and not to several in a row.
    _run.watchdogTimer = 0;
    KeepPanelsActive(false);
    RestorePanelPlacements();
    RefreshEditorVisibility();
}
