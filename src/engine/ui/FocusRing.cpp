// FocusRing: following the focused control and drawing the outline as four bars.
#include "engine/ui/FocusRing.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// Above every screen and dialog of the app.
constexpr int RING_CANVAS_ORDER = 30000;
// A blue that stands out on light cards and dark veils alike (with its white inner line).
constexpr Color RING_COLOR{0.11f, 0.42f, 0.95f, 1};

// The top and bottom bars span the full width and the side bars fit between them, so corners are
// not drawn twice. With a 100 by 40 frame and width 4, the sides are 32 high.
void AddFrame(MeshBuilder& builder, const Rect& outer, float width, Color32 color) {
    const float w = width;
    builder.AddQuad(Rect(outer.x, outer.YMax() - w, outer.width, w), color, {0, 0, 1, 1});
    builder.AddQuad(Rect(outer.x, outer.y, outer.width, w), color, {0, 0, 1, 1});
    builder.AddQuad(Rect(outer.x, outer.y + w, w, outer.height - 2 * w), color, {0, 0, 1, 1});
    builder.AddQuad(Rect(outer.XMax() - w, outer.y + w, w, outer.height - 2 * w), color, {0, 0, 1, 1});
}

}  // namespace

FocusRing* FocusRing::Create(Transform* parent) {
    SceneObject* canvasObject = SceneObject::CreateWith<RectTransform>("FocusRingCanvas", parent);
    auto* canvas = canvasObject->AddComponent<Canvas>();
    canvas->sortingOrder = RING_CANVAS_ORDER;
    canvas->overrideSorting = true;
    SceneObject* ringObject =
        SceneObject::CreateWith<RectTransform>("FocusRing", canvasObject->GetTransform());
    auto* rect = static_cast<RectTransform*>(ringObject->GetTransform());
    // Both anchors and the pivot share the lower left corner, so LateUpdate can write a position
    // and a full size straight into the anchored position and size delta.
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({0, 0});
    rect->SetPivot({0, 0});
    return ringObject->AddComponent<FocusRing>();
}

void FocusRing::Awake() {
    // The ring lies above the control it outlines and must not take its pointer hits.
    raycastTarget = false;
    SetColor(RING_COLOR);
}

void FocusRing::Follow(SceneObject* target) {
    _target = target;
    // Placing the ring at once spares it from showing the old target until the next LateUpdate.
    LateUpdate();
}

void FocusRing::LateUpdate() {
    SceneObject* target = _target.Get();
    EventSystem* system = EventSystem::Current();
    // The cast to RectTransform is part of the test, which makes the static_cast below valid.
    const bool show = target && target->ActiveInHierarchy() && system &&
                      system->CurrentSelectedGameObject() == target &&
                      dynamic_cast<RectTransform*>(target->GetTransform());
    Rect placed;
    if (show) {
        // With the defaults this is 3 + 4 = 7 per side, so a 100 by 40 control gets a 114 by 54
        // ring.
        const float grow = outset + thickness;
        const Rect around = static_cast<RectTransform*>(target->GetTransform())->WorldRect();
        placed = Rect(around.x - grow, around.y - grow, around.width + 2 * grow, around.height + 2 * grow);
    }
    // While hidden, the placement stays the default rectangle, so an idle ring, shown or not,
    // leaves its mesh alone.
    if (show == _shown && placed == _placed) return;
    _shown = show;
    _placed = placed;
    RectTransform* rect = GetRectTransform();
    rect->SetAnchoredPosition(placed.Position());
    rect->SetSizeDelta(placed.Size());
    SetVerticesDirty();
}

void FocusRing::OnPopulateMesh(MeshBuilder& builder) {
    // Hiding works by adding no quads; BuildDrawList skips a graphic whose mesh has no vertices.
    if (!_shown) return;
    const Rect outer = GetRectTransform()->GetRect();
    AddFrame(builder, outer, thickness, Color32(GetColor()));
    // The inner line sits in the outset gap, leaving 1 of its default 3 units clear beside the
    // control.
    const float inner = 2;
    AddFrame(builder,
             Rect(outer.x + thickness, outer.y + thickness, outer.width - 2 * thickness,
                  outer.height - 2 * thickness),
             inner, Color32(innerColor));
}

}  // namespace eng
