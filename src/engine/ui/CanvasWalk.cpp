// CanvasWalk: ordered collection of graphics with inherited group and clip state.
#include "engine/ui/CanvasWalk.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiSystem.h"

namespace eng {
namespace {

// Lists enabled graphics with their group and clip state by walking down from each canvas that
// decides its own draw order. The state is passed by value, so what a group or mask adds reaches
// its own object and the children but not the siblings. CollectGraphicsInDrawOrder sorts the
// canvases and seeds each walk with StateAbove. Walk stops at a nested canvas that has its own
// walk, so its graphics are not listed twice.
struct WalkState {
    GroupState group;
    bool clipped = false;
    Rect clipRect;
};

WalkState ApplyObject(const Transform* transform, WalkState state) {
    state.group = CanvasGroup::ApplyGroupsOf(transform, state.group);
    for (RectMask* mask : transform->GameObject()->GetComponents<RectMask>()) {
        if (!mask->Enabled()) continue;
        // The first mask sets the rectangle and later ones narrow it: x from 0 to 100 and then 50
        // to 200 leaves 50 to 100.
        state.clipRect =
            state.clipped ? RectMask::Intersect(state.clipRect, mask->ClipRect()) : mask->ClipRect();
        state.clipped = true;
    }
    return state;
}

// The state a canvas inherits from the objects above it (a nested canvas inside a mask or group).
WalkState StateAbove(const Transform* transform) {
    std::vector<const Transform*> chain;
    // Starts at the parent because Walk applies the canvas's own object; including it here would
    // multiply its group alpha twice.
    for (const Transform* t = transform->Parent(); t; t = t->Parent()) chain.push_back(t);
    WalkState state;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) state = ApplyObject(*it, state);
    return state;
}

bool StartsOtherSortingCanvas(const SceneObject* object, const Canvas* current) {
    for (Canvas* canvas : object->GetComponents<Canvas>())
        if (canvas != current && canvas->IsActiveAndEnabled() && canvas->SortingCanvas() == canvas)
            return true;
    return false;
}

void Walk(const Transform* transform, const Canvas* canvas, WalkState state, std::vector<GraphicEntry>& out) {
    const SceneObject* object = transform->GameObject();
    // Returning here drops the whole subtree, whereas a disabled graphic below is skipped alone
    // and its children are still visited.
    if (!object->ActiveInHierarchy() || StartsOtherSortingCanvas(object, canvas)) return;
    state = ApplyObject(transform, state);
    for (Graphic* graphic : object->GetComponents<Graphic>())
        if (graphic->Enabled()) out.push_back({graphic, canvas, state.group, state.clipped, state.clipRect});
    for (const Transform* child : transform->Children()) Walk(child, canvas, state, out);
}

}  // namespace

std::vector<GraphicEntry> CollectGraphicsInDrawOrder() {
    std::vector<Canvas*> sorting;
    for (Canvas* canvas : UiSystem::Canvases())
        if (canvas->SortingCanvas() == canvas) sorting.push_back(canvas);
    // Stable, so canvases with equal sortingOrder keep the order in which UiSystem lists them.
    std::stable_sort(sorting.begin(), sorting.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<GraphicEntry> entries;
    for (const Canvas* canvas : sorting)
        Walk(canvas->GetTransform(), canvas, StateAbove(canvas->GetTransform()), entries);
    return entries;
}

}  // namespace eng
