// ProgressRingUI: a ring inside the graphic's rectangle — a faint full track and, over it, the part
// `fraction` of the turn drawn from twelve o'clock clockwise (a calm "time left" picture).
#pragma once

#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

class ProgressRingUI : public eng::Graphic {
public:
    eng::Color trackColor{1, 1, 1, 0.35f};
    // The ring's thickness as a share of the rectangle's smaller side.
    float thickness = 0.22f;
    int segments = 64;

    float Fraction() const { return _fraction; }
    // Clamped to 0..1; the mesh is rebuilt only when the drawn ring changes by a visible step.
    void SetFraction(float value);

protected:
    void OnPopulateMesh(eng::MeshBuilder& builder) override;

private:
    float _fraction = 1;
};
