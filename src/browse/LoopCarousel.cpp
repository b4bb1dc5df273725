// LoopCarousel: panel collection, ring layout, global and local dragging, the wheel, inertia, the
// settle on a whole panel and the selection.
#include "browse/LoopCarousel.h"

#include <cmath>

#include "engine/core/Format.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/ui/CanvasGroup.h"

using namespace eng;

namespace {

// Keeps a ring position, measured in panels, and derives everything visible from it. Pointer and
// wheel input move the offset. When no drag is active, Settle adds the remaining inertia and pulls
// the offset to a whole number. The layout then places each panel by its shortest way round the
// ring, and UpdateSelection announces the centre panel when it changes. The offset is never
// wrapped, so it may be negative or larger than the number of panels.
constexpr float MIN_VELOCITY = 0.0001f;
constexpr float VELOCITY_DECAY_PER_SECOND = 6;
constexpr float DRAG_VELOCITY_BLEND = 0.3f;
constexpr float MIN_WHEEL = 0.0001f;

// Halves go to the even neighbour: 0.5 gives 0, 1.5 gives 2 and 2.5 gives 2.
float RoundEven(float value) { return static_cast<float>(RoundHalfToEven(value)); }

}  // namespace

// --- Panels --------------------------------------------------------------------------------------

void LoopCarousel::Awake() {
    // The panels must be collected first, as the alpha groups are added to the collected ones.
    CollectChildrenIfEmpty();
    EnsureAlphaGroups();
}

void LoopCarousel::OnEnable() {
    // The global drag follows one touch among several: the platform must track them all.
    if (!Input::multiTouchEnabled) Input::multiTouchEnabled = true;
    ActivateItemsIfAsked();
    // Forgets a drag or inertia left from before, but keeps the offset, so the ring reappears
    // where it was.
    ClearDragState();
    LayoutItemsImmediate();
    AnnounceSelection();
}

void LoopCarousel::Start() {
    // Goes back to the first panel and announces it even if the index was 0 already, which
    // UpdateSelection would not do.
    _run.offset = 0;
    selectedIndex = 0;
    LayoutItemsImmediate();
    AnnounceSelection();
}

void LoopCarousel::OnDisable() { ClearDragState(); }

void LoopCarousel::OnTransformChildrenChanged() {
    // Has no effect on a list that is already filled; RefreshItemsFromChildrenAndActivate is the
    // way to collect a changed set of children.
    CollectChildrenIfEmpty();
    EnsureAlphaGroups();
    ActivateItemsIfAsked();
    LayoutItemsImmediate();
}

void LoopCarousel::RefreshItemsFromChildrenAndActivate() {
    // Without this the collection below would keep the old list. Panels are then activated
    // whatever forceActivateItemsOnEnable says.
    items.clear();
    CollectChildrenIfEmpty();
    EnsureAlphaGroups();
    for (const auto& item : items)
        if (item) item->GameObject()->SetActive(true);
    LayoutItemsImmediate();
    AnnounceSelection();
}

void LoopCarousel::CollectChildrenIfEmpty() {
    if (!items.empty()) return;
    for (Transform* child : GetTransform()->Children())
        if (auto* rect = dynamic_cast<RectTransform*>(child)) items.emplace_back(rect);
}

void LoopCarousel::EnsureAlphaGroups() {
    // LayoutItem fades a panel and limits its input only through this group.
    for (const auto& item : items)
        if (item && !item->GetComponent<CanvasGroup>()) item->GameObject()->AddComponent<CanvasGroup>();
}

void LoopCarousel::ActivateItemsIfAsked() {
    if (!forceActivateItemsOnEnable) return;
    for (const auto& item : items)
        if (item && !item->GameObject()->ActiveSelf()) item->GameObject()->SetActive(true);
}

// --- Layout --------------------------------------------------------------------------------------

void LoopCarousel::LayoutItemsImmediate() {
    // Empty entries still count, so they leave a gap in the ring rather than closing it up.
    const int count = static_cast<int>(items.size());
    for (int i = 0; i < count; ++i)
        if (items[i]) LayoutItem(*items[i], i, count);
}

void LoopCarousel::LayoutItem(RectTransform& item, int index, int count) const {
    float d = static_cast<float>(index) - _run.offset;
    // Takes whole turns off so that d is the shortest signed way from the centre. With 5 panels at
    // offset 0, panel 4 has d = 4, 4 / 5 rounds to 1, and d becomes -1: one place before the
    // centre.
    d -= RoundEven(d / static_cast<float>(count)) * static_cast<float>(count);

    Vector2 position = item.AnchoredPosition();
    if (horizontal)
        position.x = d * itemSpacing;
    else
        position.y = -d * itemSpacing;
    item.SetAnchoredPosition(position);

    const float dist = std::fabs(d * itemSpacing);
    // With the default values the scale is 0.8 + 0.3 + 0.05 = 1.15 at the centre, 0.95 one spacing
    // away and 0.8 from two spacings on. itemSpacing must not be 0, as it divides here.
    const float scale = minScale + (maxScale - minScale) * (1 - Mathf::Clamp01(dist / (2 * itemSpacing))) +
                        magnetBoost * (1 - Mathf::Clamp01(dist / std::max(1.0f, magnetZone)));
    item.SetLocalScale({scale, scale, scale});

    if (auto* group = item.GetComponent<CanvasGroup>()) {
        // By default the alpha is 1 at the centre, 0.625 at 150 units and 0.25 from 300 on.
        group->alpha =
            minAlpha + (1 - minAlpha) * (1 - Mathf::Clamp01(dist / std::max(1.0f, fadeStartDistance)));
        // Only a panel less than half a spacing from the centre takes input; the faded neighbours
        // let it through.
        const bool nearCentre = dist < itemSpacing * 0.5f;
        group->interactable = nearCentre;
        group->blocksRaycasts = nearCentre;
    }
}

// --- Every frame ---------------------------------------------------------------------------------

void LoopCarousel::Update() {
    // Input comes first, so that this frame's layout and selection already show it.
    HandleGlobalPointer();
    HandleWheel();
    // Settling during a drag would pull the ring away from the finger.
    if (!_run.draggingLocal && !_run.globalDragging) Settle();
    LayoutItemsImmediate();
    UpdateSelection();
}

void LoopCarousel::Settle() {
    const float dt = Time::deltaTime;
    if (std::fabs(_run.velocity) > MIN_VELOCITY) {
        // The velocity follows the pointer's direction, which is opposite to the offset's, hence
        // the minus.
        _run.offset -= _run.velocity * dt;
        _run.velocity = Mathf::Lerp(_run.velocity, 0, Mathf::Clamp01(dt * VELOCITY_DECAY_PER_SECOND));
    }
    // The target is the whole number nearest to the present offset, chosen anew each frame, so
    // inertia that carries the ring past the halfway point settles on the next panel.
    _run.offset =
        Mathf::SmoothDamp(_run.offset, RoundEven(_run.offset), _run.snapVel, snapTime, Mathf::Infinity, dt);
}

void LoopCarousel::UpdateSelection() {
    const int count = static_cast<int>(items.size());
    if (count == 0) return;
    // The remainder keeps the sign: with 5 panels an offset of -1.2 rounds to -1, and adding 5
    // selects panel 4.
    int selection = static_cast<int>(RoundEven(_run.offset)) % count;
    if (selection < 0) selection += count;
    if (selection == selectedIndex) return;
    selectedIndex = selection;
    AnnounceSelection();
}

void LoopCarousel::AnnounceSelection() {
    // Also covers an empty list, for which nothing is announced.
    if (selectedIndex < 0 || selectedIndex >= static_cast<int>(items.size())) return;
    OnSelectionChanged.Invoke(selectedIndex, items[selectedIndex].Get());
}

// --- Dragging ------------------------------------------------------------------------------------

void LoopCarousel::ApplyDragDelta(Vector2 delta) {
    // Converts the movement to panels: 42 units at a spacing of 420 and sensitivity 1 is 0.1 of a
    // panel. Vertical movement is negated because the panels run downwards.
    const float step = dragSensitivity * (horizontal ? delta.x : -delta.y) / std::max(1.0f, itemSpacing);
    _run.offset -= step;
    // Keeps the division below finite when no time has passed.
    const float dt = std::max(Time::deltaTime, 0.0001f);
    // Blends in 30% of the new speed, then scales by releaseInertia at every movement, not once at
    // release. From rest, 0.1 panel in 0.02 s is 5 per second, which leaves 5 * 0.3 * 0.1 = 0.15.
    _run.velocity = releaseInertia * (_run.velocity + (step / dt - _run.velocity) * DRAG_VELOCITY_BLEND);
}

void LoopCarousel::ClearDragState() {
    _run.draggingLocal = false;
    _run.globalDragging = false;
    _run.activeTouchId = -1;
    _run.velocity = 0;
    _run.snapVel = 0;
}

void LoopCarousel::BeginDrag(Vector2 position) {
    _run.lastPos = position;
    _run.velocity = 0;
    _run.snapVel = 0;
}

void LoopCarousel::DragTo(Vector2 position) {
    ApplyDragDelta(position - _run.lastPos);
    _run.lastPos = position;
}

void LoopCarousel::HandleGlobalPointer() {
    if (!dragAnywhere) return;
    // The touches of this frame include those that ended in it, so a lifted finger ends the drag.
    if (Input::TouchCount() > 0)
        HandleGlobalTouches();
    else
        HandleGlobalMouse();
}

void LoopCarousel::HandleGlobalTouches() {
    if (!_run.globalDragging) {
        // The first touch leads the drag until it ends; other fingers are skipped by their id.
        const Touch first = Input::GetTouch(0);
        _run.globalDragging = true;
        _run.activeTouchId = first.fingerId;
        BeginDrag(first.position);
    }
    for (int i = 0; i < Input::TouchCount(); ++i) {
        const Touch touch = Input::GetTouch(i);
        if (touch.fingerId != _run.activeTouchId) continue;
        // A resting finger still counts as a movement of zero, which wears the velocity down, so
        // holding still before lifting leaves little inertia.
        if (touch.phase == TouchPhase::Moved || touch.phase == TouchPhase::Stationary) {
            DragTo(touch.position);
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            _run.globalDragging = false;
            _run.activeTouchId = -1;
        }
        return;
    }
}

void LoopCarousel::HandleGlobalMouse() {
    if (Input::GetMouseButtonDown(0)) {
        _run.globalDragging = true;
        BeginDrag(Input::MousePosition());
    } else if (_run.globalDragging && Input::GetMouseButton(0)) {
        DragTo(Input::MousePosition());
    }
    // Checked apart from the branches above, so a press and release within one frame still ends
    // the drag.
    if (Input::GetMouseButtonUp(0)) _run.globalDragging = false;
}

void LoopCarousel::HandleWheel() {
    const float wheel = Input::MouseScrollDelta().y;
    if (wheelStep == 0 || std::fabs(wheel) <= MIN_WHEEL) return;
    _run.velocity = 0;
    _run.snapVel = 0;
    // Only the wheel's direction counts, not its amount: scrolling up goes to lower indices.
    _run.offset += wheel > 0 ? -wheelStep : wheelStep;
}

void LoopCarousel::OnPointerDown(PointerEventData& eventData) {
    // The global drag already handles this pointer; following it here too would move the ring
    // twice.
    if (dragAnywhere) return;
    _run.draggingLocal = true;
    BeginDrag(eventData.position);
}

void LoopCarousel::OnDrag(PointerEventData& eventData) {
    if (dragAnywhere || !_run.draggingLocal) return;
    DragTo(eventData.position);
}

void LoopCarousel::OnPointerUp(PointerEventData&) {
    if (dragAnywhere) return;
    _run.draggingLocal = false;
}
