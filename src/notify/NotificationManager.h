// NotificationManager: the toast service — queues requests, shows at most maxStack toasts at once in a
// stack along the top or bottom edge (on an overlay canvas of its own or inside a target rectangle),
// builds each toast from the template of its key and recycles finished toasts through per-key pools.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectTransform.h"
#include "notify/NotificationToast.h"
#include "notify/NotificationTypes.h"

class NotificationManager : public eng::Behaviour {
public:
    static constexpr const char* LOG_TAG = "[NotificationManager] ";
    static constexpr const char* OVERLAY_NAME = "NotificationsOverlayCanvas";
    static constexpr const char* OVERLAY_STACK_NAME = "NotificationsStack_Overlay";
    static constexpr const char* TARGET_STACK_NAME = "NotificationsStack";
    static constexpr float SIDE_MARGIN = 24;

    bool registerAsGlobalService = true;
    bool useOverlayCanvas = true;
    eng::Ref<eng::RectTransform> targetRoot;
    int overlaySortingOrder = 45000;
    bool overlayKeepAcrossScenes = true;
    bool overlayBlocksRaycasts = false;
    NotifyAnchor anchor = NotifyAnchor::Top;
    float safePadding = 24;
    float itemSpacing = 8;
    // The app's own bars (toolbars with buttons): a top stack on the overlay starts below the lowest
    // of them that is shown, so a toast never lies over a button.
    std::vector<eng::Ref<eng::RectTransform>> keepClearOf;
    // Cards the parent works in over the whole screen (the channel form, the settings): while one is
    // shown, overlay toasts go into the larger free band above or below it, only as many as fit there,
    // so a toast never lies over the card's controls (the bars behind the card's veil are ignored).
    std::vector<eng::Ref<eng::RectTransform>> keepClearOfCards;
    int maxStack = 3;
    std::vector<NotificationTemplateEntry> templates;

    // Queues a toast; it shows at the end of a frame once fewer than maxStack are shown.
    void Enqueue(NotificationRequest request);
    // Turns the overlay off and shows toasts inside `newTargetRoot`.
    void SetTargetRoot(eng::RectTransform* newTargetRoot);
    void UseOverlay();
    void SetAnchor(NotifyAnchor a);

    // The template for `key`: its row's, else (with a warning) the first row's; null when none.
    eng::SceneObject* GetTemplate(const std::string& key) const;

    size_t QueuedCount() const { return _queue.size(); }
    size_t ActiveCount() const { return _active.size(); }
    // Shown toasts, newest first.
    std::vector<eng::SceneObject*> ActiveToasts() const;
    // Idle pooled toasts of a key.
    size_t IdleCount(const std::string& key) const;
    eng::RectTransform* StackRoot() const { return _stackRoot.Get(); }
    eng::Canvas* OverlayCanvas() const { return _overlayCanvas.Get(); }
    eng::VerticalLayoutGroup* StackLayout() const { return _stackVlg.Get(); }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct ActiveToast {
        std::string key;
        eng::Ref<eng::SceneObject> object;
        eng::Ref<NotificationToast> toast;
    };

    void Spawn(const NotificationRequest& request);
    eng::SceneObject* TakeObject(const std::string& key, eng::SceneObject& templateObject, bool pooled);
    eng::SceneObject* PopIdle(const std::string& key);
    void Close(eng::SceneObject* object, const std::string& key, bool pooled);
    void Return(const std::string& key, eng::SceneObject* object);
    bool IsPooled(const std::string& key) const;
    const NotificationTemplateEntry* FindRow(const std::string& key) const;
    void PreparePools();
    void PruneDestroyedToasts();

    void SetupRoots();
    // Moves every toast object under the current stack into the manager's own object.
    std::vector<eng::Ref<eng::SceneObject>> ParkStackChildren();
    void AdoptParked(const std::vector<eng::Ref<eng::SceneObject>>& parked);
    void EnsureOverlay();
    eng::SceneObject* KeptOverlayToReuse() const;
    eng::RectTransform* CreateStackRoot(eng::Transform* parent, const std::string& name);
    void ApplyStackLayout();
    bool OverlayMode() const { return useOverlayCanvas && _overlayRoot; }
    // Where the overlay stack goes: its edge, its margin from that edge and how many toasts it holds.
    struct Placement {
        bool top = true;
        float margin = 0;
        int capacity = 0;
        bool operator==(const Placement&) const = default;
    };
    Placement OverlayPlacement() const;
    // The band beside the shown keepClearOfCards with the most room, in screen pixels; false when none
    // is shown.
    bool FreeBandBesideCards(bool& top, float& height) const;
    // Pixels from the top of the screen down to the lowest bottom edge of the shown keepClearOf bars.
    float TopClearance() const;
    // The height of one toast: that of the first template.
    float ToastHeight() const;
    int Capacity() const { return OverlayMode() ? _laidOut.capacity : maxStack; }
    // Where toasts and idle copies live: the stack container, else the manager's own object.
    eng::Transform* ToastParent() const;

    std::deque<NotificationRequest> _queue;
    std::vector<ActiveToast> _active;
    std::map<std::string, std::vector<eng::Ref<eng::SceneObject>>> _pools;
    eng::Ref<eng::Canvas> _overlayCanvas;
    eng::Ref<eng::RectTransform> _overlayRoot;
    eng::Ref<eng::RectTransform> _stackRoot;
    eng::Ref<eng::VerticalLayoutGroup> _stackVlg;
    eng::Ref<eng::ContentSizeFitter> _stackCsf;
    // The screen the overlay stack was laid out for; a rotation or new insets lay it out again.
    eng::Rect _laidOutSafeArea;
    int _laidOutScreenHeight = 0;
    Placement _laidOut;
};
