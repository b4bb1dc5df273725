// RedrawTracker: draws a frame only when something it shows changed. Graphics mark their canvas
// dirty (mesh, colour, tint, texture, activation); the tracker also notices moved transforms,
// canvas and canvas-group settings, the screen size and edited textures. A dirty frame's draw list
// is compared with the one last drawn: nothing different means no draw and no present; a small
// difference is drawn inside its damage rectangle only.
#pragma once

#include <optional>

#include "engine/math/Rect.h"
#include "engine/ui/FrameRenderer.h"

namespace eng {

class CanvasGroup;

class RedrawTracker {
public:
    // A change no single canvas owns (a canvas or group enabled or disabled, a graphic outside any
    // canvas): the next frame compares its draw list with the last one.
    static void MarkChanged();
    // The pixels shown can no longer be trusted: the next frame is drawn whole.
    static void MarkAll();
    // True when the next DrawIfDirty has to look at the draw list.
    static bool IsDirty();
    // Draws and presents when something changed; returns whether it did.
    static bool DrawIfDirty(FrameRenderer& renderer);
    // The damage of the last frame drawn (nullopt: drawn whole) and how many frames were drawn.
    static std::optional<Rect> LastDamage();
    static int FramesDrawn();

    // Canvas groups are watched for alpha changes while enabled.
    static void WatchGroup(CanvasGroup* group);
    static void UnwatchGroup(CanvasGroup* group);
    // Forgets the last frame (engine reset).
    static void Reset();
};

}  // namespace eng
