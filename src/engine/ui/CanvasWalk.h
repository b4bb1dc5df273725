// CanvasWalk: every drawable graphic of the enabled canvases in draw order (canvases by sorting
// order, lowest first; within a canvas, parents before children and earlier siblings first), each
// with its canvas-group state and clip rectangle. Drawing walks it forwards, raycasting backwards,
// so what is drawn on top is what a touch hits.
#pragma once

#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/CanvasGroup.h"

namespace eng {

class Canvas;
class Graphic;

struct GraphicEntry {
    Graphic* graphic = nullptr;
    const Canvas* sortingCanvas = nullptr;
    GroupState group;
    bool clipped = false;
    Rect clipRect;  // world units; meaningful when clipped
};

std::vector<GraphicEntry> CollectGraphicsInDrawOrder();

}  // namespace eng
