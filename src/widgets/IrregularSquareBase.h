// IrregularSquareBase: what the hand-drawn square fill and outline share — the jittered diamond of
// side midpoints with one curved side, its seeding, and the random tilt or slow sway of the graphic.
#pragma once

#include <array>
#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"
#include "widgets/WidgetRandom.h"

class IrregularSquareBase : public eng::Graphic {
public:
    // Side k runs from point k to point (k + 1) mod 4.
    enum class CurvedSide { Top = 0, Right = 1, Bottom = 2, Left = 3 };

    bool centered = true;
    eng::Vector2 jitterMax{8, 8};
    CurvedSide curvedSide = CurvedSide::Top;
    int curveSegments = 16;
    eng::Vector2 handleJitterMax{20, 20};
    float handleInfluence = 1;
    bool useFixedSeed = true;
    int seed = 12345;
    bool autoReseedOnEnable = true;
    bool randomRotateOnEnable = true;
    float minZ = -6;
    float maxZ = 6;
    bool continuousRotation = false;
    float pingPongDuration = 180;
    // Kept for scenes that set it; this engine has no edit mode, so the sway always runs.
    bool animateInEditor = false;

    // Reseeds (with autoReseedOnEnable), draws a sway phase, tilts (without continuous rotation) and
    // marks the mesh for rebuilding.
    void OnEnable() override;
    // Sways the tilt between minZ and maxZ when continuousRotation is on.
    void Update() override;

    float PhaseOffset() const { return _phaseOffset; }
    bool DidInitialAngle() const { return _didInitialAngle; }

protected:
    // The shape's outline for the current rectangle: jittered corners with the curved side sampled in
    // their place, the curve's last point repeating the next corner.
    std::vector<eng::Vector2> BuildOutline();
    // The local rectangle the shape spans: around the origin when centred, else from (0, 0).
    eng::Rect ShapeRect() const;

private:
    float SmallerZ() const;
    float LargerZ() const;
    void SetTilt(float degrees);

    WidgetRandom _rng;
    std::array<eng::Vector2, 4> _baseCorners{};
    std::array<eng::Vector2, 4> _jitteredCorners{};
    eng::Vector2 _handle;
    float _phaseOffset = 0;
    bool _didInitialAngle = false;
};
