// LoopCarousel: child panels on an endless ring along one axis, scaled up and opaque near the
// centre, dragged with a little inertia, settled on the nearest whole panel, the centre one selected.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/math/Vector2.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

class LoopCarousel : public eng::Behaviour,
                     public eng::IPointerDownHandler,
                     public eng::IDragHandler,
                     public eng::IPointerUpHandler {
public:
    // The panels; when empty, filled with the direct children that are rectangles, in child order.
    std::vector<eng::Ref<eng::RectTransform>> items;
    // Distance between neighbouring panels, in UI units.
    float itemSpacing = 420;
    // Ring along the horizontal axis, else vertical (downwards).
    bool horizontal = true;
    // Follow touches or the mouse anywhere on the screen; otherwise only drags starting on the carousel.
    bool dragAnywhere = true;
    float dragSensitivity = 1;
    // Share of the drag velocity kept after release.
    float releaseInertia = 0.1f;
    // Smoothing time of the settle on a whole panel, seconds.
    float snapTime = 0.18f;
    // Offset change per wheel tick; 0 turns the wheel off.
    float wheelStep = 0.25f;
    // Scale two spacings or more from the centre.
    float minScale = 0.8f;
    // Scale at the centre, before the magnet boost.
    float maxScale = 1.1f;
    // Distance from the centre, in UI units, at which a panel reaches minAlpha.
    float fadeStartDistance = 300;
    float minAlpha = 0.25f;
    // Extra scale at the very centre, fading out over magnetZone UI units.
    float magnetBoost = 0.05f;
    float magnetZone = 120;
    // Activate inactive panels when enabled and when the children change.
    bool forceActivateItemsOnEnable = true;
    // The panel at the centre.
    int selectedIndex = 0;
    // (index, panel) of the selection.
    eng::SceneEvent<int, eng::RectTransform*> OnSelectionChanged;

    const std::vector<eng::Ref<eng::RectTransform>>& Items() const { return items; }
    // The ring's position in panels: panel i is centred when it equals i.
    float Offset() const { return _run.offset; }
    // Collects the children again, gives each an alpha group, activates them, lays out, announces.
    void RefreshItemsFromChildrenAndActivate();
    // Places, scales and fades every panel for the current offset.
    void LayoutItemsImmediate();
    // Moves the ring by a pointer movement in screen units.
    void ApplyDragDelta(eng::Vector2 delta);

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;
    void OnTransformChildrenChanged() override;

    // Local dragging, used only without dragAnywhere.
    void OnPointerDown(eng::PointerEventData& eventData) override;
    void OnDrag(eng::PointerEventData& eventData) override;
    void OnPointerUp(eng::PointerEventData& eventData) override;

private:
    // What the carousel learns while it runs; a copy starts without any of it.
    struct RunState {
        float offset = 0;
        float snapVel = 0;
        bool draggingLocal = false;
        bool globalDragging = false;
        float velocity = 0;
        eng::Vector2 lastPos;
        int activeTouchId = -1;
    };

    void CollectChildrenIfEmpty();
    void EnsureAlphaGroups();
    void ActivateItemsIfAsked();
    void ClearDragState();
    // Starts a drag at `position`: both velocities zeroed.
    void BeginDrag(eng::Vector2 position);
    // Applies the movement from the last position to `position`.
    void DragTo(eng::Vector2 position);
    void HandleGlobalPointer();
    void HandleGlobalTouches();
    void HandleGlobalMouse();
    void HandleWheel();
    void Settle();
    void UpdateSelection();
    void AnnounceSelection();
    void LayoutItem(eng::RectTransform& item, int index, int count) const;

    eng::ResetOnCopy<RunState> _run;
};
