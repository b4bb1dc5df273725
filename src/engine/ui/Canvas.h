// Canvas: the root of a UI tree that is drawn and hit-tested together. A root screen-space canvas
// covers the screen: its RectTransform is the screen size divided by the scale factor and scaled
// back up, so canvas units times scaleFactor are screen pixels (origin bottom-left, y up).
// Nested canvases draw within their parent's order unless they override the sorting.
#pragma once

#include "engine/core/Behaviour.h"

namespace eng {

class RectTransform;

enum class RenderMode { ScreenOverlay, ScreenCamera, World };

class Canvas : public Behaviour {
public:
    // ScreenCamera canvases are placed like overlays until cameras exist; World canvases keep their
    // own transform, are drawn in world units and take no pointer input.
    RenderMode renderMode = RenderMode::ScreenOverlay;
    int sortingOrder = 0;
    bool overrideSorting = false;
    float referencePixelsPerUnit = 100;

    float ScaleFactor() const { return _scaleFactor; }
    void SetScaleFactor(float value);

    RectTransform* GetRectTransform() const;
    // No active canvas above this one.
    bool IsRootCanvas() const;
    // The topmost active canvas of this tree (this one when it is the root).
    Canvas* RootCanvas() const;
    // The canvas that decides this canvas's draw order: itself when root or overriding, else its parent's.
    const Canvas* SortingCanvas() const;
    int EffectiveSortingOrder() const { return SortingCanvas()->sortingOrder; }
    bool IsScreenSpace() const { return RootCanvas()->renderMode != RenderMode::World; }

    // Sizes a root screen-space canvas to the screen at the current scale factor.
    void FitToScreen();

    // Something drawn in this canvas changed since the last frame was drawn (graphics mark it).
    void SetDirty() { _dirty = true; }
    bool IsDirty() const { return _dirty; }
    void ClearDirty() { _dirty = false; }

    void OnEnable() override;
    void OnDisable() override;

private:
    float _scaleFactor = 1;
    bool _dirty = true;
};

}  // namespace eng
