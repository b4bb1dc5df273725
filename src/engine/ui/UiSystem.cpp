// UiSystem: hook installation, canvas registry and the Layout-stage passes.
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RedrawTracker.h"

namespace eng {
namespace {

// Keeps the lists of known canvases and of graphics awaiting a rebuild, and does the UI's share of
// a frame from one Layout-stage hook. A pass runs scalers first, then screen fitting, then the
// layout of root canvases, and last the rebuild of marked graphics, so a graphic marked during the
// earlier steps is still handled in the same pass. Both lists hold Refs that go empty when their
// object is gone, so each entry is tested before it is used.
struct Registry {
    std::weak_ptr<int> hookToken;
    std::vector<Ref<Canvas>> canvases;
    std::vector<Ref<Graphic>> dirtyGraphics;
};

Registry& State() {
    static Registry registry;
    return registry;
}

}  // namespace

void UiSystem::EnsureInstalled() {
    Input::EnsureFrameHookInstalled();
    Registry& s = State();
    if (!s.hookToken.expired()) return;
    // The hook owns the token; Engine::Reset drops both, and the next call installs afresh.
    auto token = std::make_shared<int>(0);
    s.hookToken = token;
    RedrawTracker::Reset();
    Engine::AddHook(FrameStage::Layout, [token] { RunLayoutStage(); });
}

void UiSystem::RunLayoutStage() {
    // Canvases() returns a copy, so a canvas that registers or unregisters during a pass does not
    // change the list these loops walk.
    std::vector<Canvas*> canvases = Canvases();
    for (Canvas* canvas : canvases)
        if (auto* scaler = canvas->GetComponent<CanvasScaler>(); scaler && scaler->IsActiveAndEnabled())
            scaler->Apply();
    for (Canvas* canvas : canvases) canvas->FitToScreen();
    for (Canvas* canvas : canvases)
        if (canvas->IsRootCanvas()) LayoutRebuilder::ForceRebuildLayoutImmediate(canvas->GetRectTransform());
    RebuildDirtyGraphics();
}

void UiSystem::RegisterCanvas(Canvas* canvas) {
    auto& list = State().canvases;
    std::erase_if(list, [](const Ref<Canvas>& c) { return !c; });
    // A canvas that is already listed keeps its place, so registering it twice neither duplicates
    // nor reorders it.
    if (std::find(list.begin(), list.end(), canvas) == list.end()) list.emplace_back(canvas);
}

void UiSystem::UnregisterCanvas(Canvas* canvas) {
    std::erase_if(State().canvases, [canvas](const Ref<Canvas>& c) { return !c || c == canvas; });
}

std::vector<Canvas*> UiSystem::Canvases() {
    std::vector<Canvas*> alive;
    for (const Ref<Canvas>& canvas : State().canvases)
        if (canvas && canvas->IsActiveAndEnabled()) alive.push_back(canvas.Get());
    return alive;
}

void UiSystem::MarkForRebuild(Graphic* graphic) { State().dirtyGraphics.emplace_back(graphic); }

void UiSystem::RebuildDirtyGraphics() {
    // The list is moved out first, so a graphic marked during a Rebuild lands in the emptied list
    // and waits for the next call instead of growing the vector being walked.
    auto dirty = std::move(State().dirtyGraphics);
    State().dirtyGraphics.clear();
    for (const Ref<Graphic>& graphic : dirty)
        if (graphic && graphic->IsActiveAndEnabled()) graphic->Rebuild();
}

}  // namespace eng
