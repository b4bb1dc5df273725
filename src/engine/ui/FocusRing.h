// FocusRing: the outline drawn around the control the keyboard has focused, on a canvas of its own
// above every screen; it follows the control's rectangle and hides when the control loses the
// selection, goes inactive, or the pointer takes over.
#pragma once

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace eng {

class FocusRing : public Graphic {
public:
    // Outline width and its gap from the control, in screen pixels.
    float thickness = 4;
    float outset = 3;
    Color innerColor = Color::white;

    // Makes the ring's canvas under `parent` (the event system's object) and returns its ring.
    static FocusRing* Create(Transform* parent);
    // The control to outline; null hides the ring.
    void Follow(SceneObject* target);
    SceneObject* Target() const { return _target.Get(); }
    // True while an outline is drawn.
    bool IsShown() const { return _shown; }

    void Awake() override;
    void LateUpdate() override;

protected:
    void OnPopulateMesh(MeshBuilder& builder) override;

private:
    Ref<SceneObject> _target;
    Rect _placed;
    bool _shown = false;
};

}  // namespace eng
