// KeyboardNavigation: reachability by raycast and reading order of the selectables.
#include "engine/ui/KeyboardNavigation.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Selectable.h"

namespace eng {
namespace {

// Decides where keyboard focus may land by raycasting at each candidate, so whatever is drawn on
// top hides the controls below it. FocusOrder filters all selectables through IsReachable, pairs
// the survivors with their screen rectangles and sorts them into rows; Next and ArrowStart pick
// from that list. The list is rebuilt on each call and nothing is cached, so a result holds only
// while the scene stays as it is. BringIntoView works apart from the list and only walks up the
// parents.
Rect ScreenRectOf(const SceneObject& object) {
    auto* rect = dynamic_cast<const RectTransform*>(object.GetTransform());
    return rect ? rect->WorldRect() : Rect(object.GetTransform()->Position().XY(), Vector2::zero);
}

// True when the topmost raycast target at `point` is `owner` or inside it.
bool TopmostHitIsWithin(Vector2 point, const SceneObject& owner) {
    auto hits = GraphicRaycaster::RaycastAll(point);
    if (hits.empty() || !hits.front().gameObject) return false;
    return hits.front().gameObject->GetTransform()->IsChildOf(owner.GetTransform());
}

struct Placed {
    Selectable* selectable;
    Rect rect;
};

// Rows from the top: a control starts a new row when its centre lies below the row's first control.
void SortInReadingOrder(std::vector<Placed>& placed) {
    // Row building relies on this order. Being stable, it keeps controls with equal tops in the
    // order they were collected.
    std::stable_sort(placed.begin(), placed.end(),
                     [](const Placed& a, const Placed& b) { return a.rect.YMax() > b.rect.YMax(); });
    auto rowStart = placed.begin();
    while (rowStart != placed.end()) {
        // If the row's first control spans y 100 to 140, one centred at 110 joins the row and one
        // centred at 95 starts the next. The search begins after rowStart, so a row holds at least
        // one control and the loop ends.
        const float rowBottom = rowStart->rect.YMin();
        auto rowEnd = std::find_if(rowStart + 1, placed.end(),
                                   [&](const Placed& p) { return p.rect.Center().y < rowBottom; });
        std::stable_sort(rowStart, rowEnd,
                         [](const Placed& a, const Placed& b) { return a.rect.x < b.rect.x; });
        rowStart = rowEnd;
    }
}

}  // namespace

bool KeyboardNavigation::IsReachable(const Selectable& selectable) {
    const SceneObject& object = *selectable.GameObject();
    const Rect rect = ScreenRectOf(object);
    const RectMask* mask = selectable.GetComponentInParent<RectMask>();
    if (!mask) return TopmostHitIsWithin(rect.Center(), object);
    // Probing the visible part matters for a half-scrolled control: its own centre may lie outside
    // the clip rectangle, where the raycast skips it.
    const Rect shown = RectMask::Intersect(rect, mask->ClipRect());
    if (shown.width > 0 && shown.height > 0) return TopmostHitIsWithin(shown.Center(), object);
    // Scrolled out of its view: reachable when the view is, and focusing it scrolls it in.
    return TopmostHitIsWithin(mask->ClipRect().Center(), *mask->GameObject());
}

std::vector<Selectable*> KeyboardNavigation::FocusOrder() {
    std::vector<Placed> placed;
    // IsReachable comes last because it raycasts; the cheaper tests spare that for controls that
    // cannot take focus.
    for (Selectable* s : Selectable::AllSelectables())
        if (s->IsInteractable() && s->navigation != Selectable::NavigationMode::None && IsReachable(*s))
            placed.push_back({s, ScreenRectOf(*s->GameObject())});
    SortInReadingOrder(placed);
    std::vector<Selectable*> order;
    order.reserve(placed.size());
    for (const Placed& p : placed) order.push_back(p.selectable);
    return order;
}

Selectable* KeyboardNavigation::Next(const SceneObject* current, bool backwards) {
    std::vector<Selectable*> order = FocusOrder();
    if (order.empty()) return nullptr;
    auto at = std::find_if(order.begin(), order.end(),
                           [&](const Selectable* s) { return s->GameObject() == current; });
    if (at == order.end()) return backwards ? order.back() : order.front();
    const auto index = static_cast<std::size_t>(at - order.begin());
    const std::size_t count = order.size();
    // Adding count before subtracting keeps the unsigned index from wrapping below zero: with
    // three controls, going back from index 0 gives (0 + 3 - 1) % 3 = 2.
    return order[backwards ? (index + count - 1) % count : (index + 1) % count];
}

Selectable* KeyboardNavigation::ArrowStart() {
    std::vector<Selectable*> order = FocusOrder();
    auto inList = std::find_if(order.begin(), order.end(), [](const Selectable* s) {
        return s->GetComponentInParent<ScrollView>() != nullptr;
    });
    if (inList != order.end()) return *inList;
    return order.empty() ? nullptr : order.front();
}

void KeyboardNavigation::BringIntoView(SceneObject& object) {
    auto* target = dynamic_cast<RectTransform*>(object.GetTransform());
    if (!target) return;
    // Starts at the parent, so a scroll view on the object itself is not asked. Nested views are
    // asked from the innermost outwards.
    for (Transform* t = object.GetTransform()->Parent(); t; t = t->Parent())
        if (auto* view = t->GameObject()->GetComponent<ScrollView>(); view && view->IsActiveAndEnabled())
            view->ScrollIntoView(*target);
}

}  // namespace eng
