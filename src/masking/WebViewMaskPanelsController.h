// WebViewMaskPanelsController: four touch-blocking panels along the top, bottom, left and right edges
// of the web view. For each URL the router reports it shows and arms the sides stored for the URL's
// domain (seeded from the mask rules on a domain's first visit), hides everything in parent mode
// unless the parent is editing the sides with the four toggles, and yields to the global switch.
#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Toggle.h"
#include "masking/GlobalMaskingSettings.h"
#include "masking/MaskPanelPlacement.h"
#include "masking/MaskPreset.h"
#include "masking/MaskRuleBase.h"
#include "masking/MaskSide.h"
#include "masking/MaskSidePrefs.h"
#include "webview/ChannelWebViewRouter.h"
#include "webview/RouterUrlHandler.h"

class WebViewMaskPanelsController : public RouterUrlHandler {
public:
    static constexpr const char* PREF_PREFIX = MaskSidePrefs::PREF_PREFIX;

    // --- Settings (set by the scene) ----------------------------------------------------------
    // Looked up in the loaded scenes at creation when empty; listened to while enabled (one set
    // after creation is followed from Start on).
    eng::Ref<GlobalMaskingSettings> globalMasking;
    // Looked up among the parents at creation when empty; listened to as globalMasking is.
    eng::Ref<ChannelWebViewRouter> router;
    eng::Ref<eng::SceneObject> topMask;
    eng::Ref<eng::SceneObject> bottomMask;
    eng::Ref<eng::SceneObject> leftMask;
    eng::Ref<eng::SceneObject> rightMask;
    // The drawn part of each panel; the graphic on the panel object when empty.
    eng::Ref<eng::Graphic> topGraphic;
    eng::Ref<eng::Graphic> bottomGraphic;
    eng::Ref<eng::Graphic> leftGraphic;
    eng::Ref<eng::Graphic> rightGraphic;
    // The edit mode's editor: the toggles' container, one toggle per side and the exit button.
    eng::Ref<eng::RectTransform> togglesRoot;
    eng::Ref<eng::Toggle> topToggle;
    eng::Ref<eng::Toggle> bottomToggle;
    eng::Ref<eng::Toggle> leftToggle;
    eng::Ref<eng::Toggle> rightToggle;
    eng::Ref<eng::Button> exitEditButton;
    eng::Ref<eng::SceneObject> webViewCanvasToActivateOnEdit;
    // Asked in order; the first that is set and handles the URL gives the preset. Used, not copied.
    std::vector<std::shared_ptr<MaskRuleBase>> maskRules;
    float visibleAlpha = 1;
    float hiddenAlpha = 0;
    bool applyRuleDefaultsOnNewDomain = true;
    bool neverDeactivateMaskObjects = true;
    bool watchdogReenableMasks = true;
    // Seconds; never less than 0.1 is used.
    float watchdogPeriod = 1;
    bool verbose = false;

    // --- Operations -----------------------------------------------------------------------------
    void HandleUrlChanged(const std::string& url) override;
    void StartEditMaskedZones();
    void StopEditMaskedZones();
    // Parent mode hides the panels unless the parent edits them; the scene passes it on.
    void SetParentMode(bool isAdmin);

    // --- State (read-only) ------------------------------------------------------------------------
    bool IsEditMode() const { return _run.isEditMode; }
    bool IsEmbedOverrideActive() const { return _run.isEmbedOverrideActive; }
    // Empty when the last URL applied was empty.
    const std::string& LastAppliedDomain() const { return _run.lastAppliedDomain; }
    const std::string& LastKnownUrl() const { return _run.lastKnownUrl; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    // What the controller learns while it runs; a copy of the component starts without any of it.
    struct RunState {
        bool isEditMode = false;
        bool isParentMode = false;
        bool isEmbedOverrideActive = false;
        std::string lastAppliedDomain;
        std::string lastKnownUrl;
        float watchdogTimer = 0;
        bool isApplyingState = false;
        // Where the scene put each panel, by side.
        std::array<std::optional<MaskPanelPlacement>, 4> placements;
        // The sides stored for the domain shown (read from the store once per domain and change).
        mutable MaskSidePrefs::DomainCache storedSides;
    };

    // Per-side parts; each may be null.
    eng::SceneObject* Panel(MaskSide side) const;
    eng::Graphic* GraphicOf(MaskSide side) const;
    eng::Toggle* ToggleOf(MaskSide side) const;

    // Creation.
    void FindCollaborators();
    void WireEditor();
    void RememberPanelPlacements();

    // Listening.
    void OnGlobalChanged(bool enabled);
    void OnToggleChanged(MaskSide side, bool covered);

    // State application.
    void ApplyDomainState(const std::string& url);
    void ApplyDomainStateUnguarded(const std::string& url);
    // Applies the state for the last known URL, or only the editor visibility when there is none.
    void ReapplyLastKnown();
    MaskPreset PresetFor(const std::string& url) const;
    // Decides the embed override for the domain and stores the rule's sides on its first visit.
    void ResolveEmbedOverride(const std::string& domain, const MaskPreset& preset);
    // Shows the domain's stored sides (none under the embed override).
    void ShowStoredSides(const std::string& domain);
    bool ShouldBlock() const;
    void SyncToggles(const std::string& domain);

    // Panels and editor.
    void ShowSides(const MaskSides& covered);
    void ShowSide(MaskSide side, bool covered);
    void SetBlocking(bool block);
    void KeepPanelsActive(bool force);
    void RestorePanelPlacements();
    void RefreshEditorVisibility();
    void SetEditorShown(bool shown);
    void HideForParent();

    bool IsAdmin() const;
    bool GlobalSwitchOn() const;
    void RunWatchdog();

    eng::ResetOnCopy<RunState> _run;
};
