// Graphic: the base of everything a canvas draws — a colour, a raycast-target flag and a mesh
// built through MeshBuilder in the graphic's local space. Changes mark the mesh dirty; it is
// rebuilt at most once per frame at the Layout stage. Subclasses override OnPopulateMesh.
#pragma once

#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/MeshBuilder.h"

namespace eng {

class Canvas;
class RectTransform;

class Graphic : public Behaviour {
public:
    bool raycastTarget = true;

    Color GetColor() const { return _color; }
    void SetColor(Color value);
    // A multiplier applied at draw time (colour transitions, fades) that does not rebuild the mesh.
    Color Tint() const { return _tint; }
    void SetTint(Color value);

    RectTransform* GetRectTransform() const;
    // The nearest active canvas at or above this object.
    Canvas* GetCanvas() const;

    // Every change to what a graphic draws goes through one of these marks, so the frame is drawn
    // again (once). The mesh: rebuilt at the Layout stage, then its canvas is redrawn.
    void SetVerticesDirty();
    // What the mesh is drawn with (tint, texture, the texture's pixels, a caret's blink phase):
    // the canvas is redrawn without rebuilding the mesh.
    void SetMaterialDirty();
    // Mesh and layout; layout is recomputed every frame, so this marks the mesh.
    void SetAllDirty() { SetVerticesDirty(); }
    bool IsVerticesDirty() const { return _verticesDirty; }

    // What the renderer draws: the built mesh and its texture (null: plain colour).
    const MeshBuilder& GetMesh() const { return _mesh; }
    virtual std::shared_ptr<Texture2D> MainTexture() const { return nullptr; }
    // How many times the mesh was built (diagnostics and tests).
    int RebuildCount() const { return _rebuildCount; }

    // Builds the mesh now and clears the dirty mark.
    void Rebuild();
    // Further hit-test refinement for a world point already inside the rectangle.
    virtual bool IsRaycastLocationValid(Vector2 /*worldPoint*/) const { return true; }

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override { SetVerticesDirty(); }

protected:
    // Default: one quad over the rectangle in the graphic's colour.
    virtual void OnPopulateMesh(MeshBuilder& builder);

private:
    void MarkCanvasDirty() const;

    Color _color = Color::white;
    Color _tint = Color::white;
    MeshBuilder _mesh;
    bool _verticesDirty = true;
    bool _queued = false;
    int _rebuildCount = 0;
};

}  // namespace eng
