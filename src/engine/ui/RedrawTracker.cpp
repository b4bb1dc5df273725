// RedrawTracker: change detection between frames, damage and the draw-and-present decision.
#include "engine/ui/RedrawTracker.h"

#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/DrawListDamage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UiSystem.h"

namespace eng {
namespace {

// Above this share of the screen a damage rectangle saves little: the frame is drawn whole, unless
// only pictures changed in place (a page or video frame), where everything else stays as it is.
constexpr float kWholeFrameShare = 0.6f;

// What a canvas contributes to a frame besides its graphics. The defaulted comparison covers the
// pointer too, so replacing one canvas with another of equal settings still counts as a
// difference.
struct CanvasSettings {
    const Canvas* canvas;
    int sortingOrder;
    bool overrideSorting;
    RenderMode renderMode;
    float scaleFactor;
    bool operator==(const CanvasSettings&) const = default;
};

// A canvas group with the alpha it had at the last baseline. The Ref tests false once its group is
// gone, and such entries are dropped in Remember and UnwatchGroup.
struct WatchedGroup {
    Ref<CanvasGroup> group;
    float drawnAlpha;
};

// The baseline the next frame is measured against. The initial values make the first frame dirty
// and whole, and Reset relies on that by assigning a fresh State.
struct State {
    bool changed = true;
    bool whole = true;
    uint64_t transformStamp = 0;
    int screenWidth = -1;
    int screenHeight = -1;
    std::vector<CanvasSettings> canvases;
    std::vector<WatchedGroup> groups;
    std::vector<DrawCommand> lastList;
    std::optional<Rect> lastDamage;
    int frames = 0;
};

State& TheState() {
    static State state;
    return state;
}

// Vectors of these settings are compared whole, so an added, removed or reordered canvas shows up
// as well as a changed field.
std::vector<CanvasSettings> SettingsOf(const std::vector<Canvas*>& canvases) {
    std::vector<CanvasSettings> settings;
    settings.reserve(canvases.size());
    for (const Canvas* c : canvases)
        settings.push_back({c, c->sortingOrder, c->overrideSorting, c->renderMode, c->ScaleFactor()});
    return settings;
}

// Each command keeps the texture version it was built with, so an edit in place is found although
// the texture pointer stays the same.
bool AnyTextureEdited(const std::vector<DrawCommand>& drawn) {
    for (const DrawCommand& command : drawn)
        if (command.texture && command.texture->Version() != command.textureVersion) return true;
    return false;
}

// Written as a negated equality so that the NaN WatchGroup stores counts as different from every
// alpha: a newly watched group makes the frame dirty until Remember records its real value.
bool AnyGroupFaded(const std::vector<WatchedGroup>& groups) {
    for (const WatchedGroup& watched : groups)
        if (watched.group && !(watched.group->alpha == watched.drawnAlpha)) return true;
    return false;
}

// Takes what the frame about to be drawn shows as the new baseline.
void Remember(State& s, const std::vector<Canvas*>& canvases) {
    s.changed = false;
    s.whole = false;
    // Read after the draw list was built, so transforms moved during that building belong to this
    // baseline and do not make the next frame dirty.
    s.transformStamp = Transform::LastChangeStamp();
    s.screenWidth = Screen::Width();
    s.screenHeight = Screen::Height();
    s.canvases = SettingsOf(canvases);
    for (Canvas* canvas : canvases) canvas->ClearDirty();
    // Dead groups must go first, because the loop below dereferences every remaining one.
    std::erase_if(s.groups, [](const WatchedGroup& w) { return !w.group; });
    for (WatchedGroup& watched : s.groups) watched.drawnAlpha = watched.group->alpha;
}

// The rectangle to redraw in, or nullopt for the whole frame.
std::optional<Rect> DamageToDraw(const Damage& damage) {
    if (damage.whole) return std::nullopt;
    Rect screen(0, 0, static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height()));
    // On a 1000 by 500 screen the limit is 300000 square pixels: damage of 800 by 400 (320000)
    // gives a whole frame, 700 by 400 (280000) stays a partial one.
    Rect inside = RectMask::Intersect(damage.bounds, screen);
    if (!damage.picturesOnly &&
        inside.width * inside.height > kWholeFrameShare * screen.width * screen.height)
        return std::nullopt;
    return inside;
}

}  // namespace

// Leaves `whole` alone, so the draw lists are still compared and an unchanged result draws
// nothing.
void RedrawTracker::MarkChanged() { TheState().changed = true; }

void RedrawTracker::MarkAll() {
    State& s = TheState();
    s.changed = true;
    s.whole = true;
}

bool RedrawTracker::IsDirty() {
    State& s = TheState();
    // The plain value comparisons come first; the canvas list is fetched and the settings gathered
    // only when they all match.
    if (s.changed || s.transformStamp != Transform::LastChangeStamp() || s.screenWidth != Screen::Width() ||
        s.screenHeight != Screen::Height())
        return true;
    std::vector<Canvas*> canvases = UiSystem::Canvases();
    for (const Canvas* canvas : canvases)
        if (canvas->IsDirty()) return true;
    return SettingsOf(canvases) != s.canvases || AnyGroupFaded(s.groups) || AnyTextureEdited(s.lastList);
}

bool RedrawTracker::DrawIfDirty(FrameRenderer& renderer) {
    if (!IsDirty()) return false;
    State& s = TheState();
    std::vector<DrawCommand> list = BuildDrawList();
    // Must be worked out before Remember, which clears `whole` and stores the current screen size.
    // A renderer that does not keep the presented frame has no old pixels to draw a part over, so
    // it gets whole frames.
    bool whole = s.whole || s.screenWidth != Screen::Width() || s.screenHeight != Screen::Height() ||
                 !renderer.KeepsPresentedFrame();
    Damage damage = whole ? Damage{.any = true, .whole = true, .picturesOnly = false, .bounds = {}}
                          : CompareDrawLists(s.lastList, list);
    Remember(s, UiSystem::Canvases());
    std::optional<Rect> area = damage.any ? DamageToDraw(damage) : std::nullopt;
    // A missing area means the whole frame here, since `any` is already known to be true. Damage
    // lying entirely off the screen is clipped to nothing and is not drawn.
    bool visible = damage.any && (!area || (area->width > 0 && area->height > 0));
    if (visible) renderer.DrawFrame(list, area);
    // Stored even when nothing was drawn, so the same invisible difference or texture edit is not
    // found again next time.
    s.lastList = std::move(list);
    if (!visible) return false;
    renderer.Present();
    s.lastDamage = area;
    ++s.frames;
    // Something moved: what moves tends to go on moving, so the next frame comes without a wait.
    Engine::RequestNextFrame();
    return true;
}

// Also nullopt before the first frame and after Reset, so FramesDrawn is needed to tell these from
// a whole frame.
std::optional<Rect> RedrawTracker::LastDamage() { return TheState().lastDamage; }
int RedrawTracker::FramesDrawn() { return TheState().frames; }

void RedrawTracker::WatchGroup(CanvasGroup* group) {
    // The NaN equals no alpha, which forces a comparison of the draw lists after a group is added.
    TheState().groups.push_back({Ref<CanvasGroup>(group), std::nanf("")});
}

void RedrawTracker::UnwatchGroup(CanvasGroup* group) {
    // Removes every entry of this group, however often it was added, and any dead ones met on the
    // way. The change is marked by hand because the group can no longer be noticed by its alpha.
    std::erase_if(TheState().groups, [group](const WatchedGroup& w) { return !w.group || w.group == group; });
    MarkChanged();
}

void RedrawTracker::Reset() { TheState() = State{}; }

}  // namespace eng
