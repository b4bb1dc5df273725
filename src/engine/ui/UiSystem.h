// UiSystem: the UI's per-frame passes and registries. Installs, once per engine run, the input
// reset at the Input stage and, at the Layout stage, canvas scaling, screen fitting, the layout
// pass and the rebuild of dirty graphic meshes (each at most once per frame).
#pragma once

#include <vector>

#include "engine/core/Object.h"

namespace eng {

class Canvas;
class Graphic;

class UiSystem {
public:
    // Idempotent; installs again after Engine::Reset dropped the hooks.
    static void EnsureInstalled();
    // The Layout-stage work; also callable directly (tests, screenshots).
    static void RunLayoutStage();

    static void RegisterCanvas(Canvas* canvas);
    static void UnregisterCanvas(Canvas* canvas);
    // Enabled canvases in the order they were enabled.
    static std::vector<Canvas*> Canvases();

    static void MarkForRebuild(Graphic* graphic);
    static void RebuildDirtyGraphics();
};

}  // namespace eng
