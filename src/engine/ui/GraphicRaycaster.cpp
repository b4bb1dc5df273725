// GraphicRaycaster: hit testing over the draw order, from the top.
#include "engine/ui/GraphicRaycaster.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace eng {
namespace {

// Walks the graphics from last drawn to first, so the results come out topmost first. Each must
// accept raycasts, lie on a screen-space canvas and contain the point within its clip and
// rectangle before its own location check is asked.
bool Hits(const GraphicEntry& entry, Vector2 point) {
    const Graphic* graphic = entry.graphic;
    if (!graphic->raycastTarget || !entry.group.blocksRaycasts || !entry.sortingCanvas->IsScreenSpace())
        return false;
    // Edges count as inside: a clip from x 10 to 50 accepts 50.
    if (entry.clipped && !(point.x >= entry.clipRect.XMin() && point.x <= entry.clipRect.XMax() &&
                           point.y >= entry.clipRect.YMin() && point.y <= entry.clipRect.YMax()))
        return false;
    const RectTransform* rect = graphic->GetRectTransform();
    return rect && rect->ContainsWorldPoint(point) && graphic->IsRaycastLocationValid(point);
}

}  // namespace

std::vector<RaycastResult> GraphicRaycaster::RaycastAll(Vector2 screenPoint) {
    std::vector<GraphicEntry> entries = CollectGraphicsInDrawOrder();
    std::vector<RaycastResult> results;
    // The signed index lets the loop end at -1, and skip an empty list; it is also reported as the
    // depth.
    for (int i = static_cast<int>(entries.size()) - 1; i >= 0; --i) {
        const GraphicEntry& entry = entries[i];
        if (!Hits(entry, screenPoint)) continue;
        Graphic* graphic = entry.graphic;
        results.push_back(
            {graphic->GameObject(), graphic, entry.sortingCanvas->sortingOrder, i, screenPoint});
    }
    return results;
}

}  // namespace eng
