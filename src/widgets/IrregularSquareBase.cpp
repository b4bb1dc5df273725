// IrregularSquareBase: the jittered outline, tilt on enable and ping-pong sway.
#include "widgets/IrregularSquareBase.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RectTransform.h"
#include "widgets/HandDrawnMesh.h"

using namespace eng;

// Gives a diamond-shaped graphic its irregular outline and its tilt. Enabling picks the seed, the
// sway phase and, without continuous rotation, one random tilt; Update then moves the tilt only
// when the rotation is continuous. BuildOutline restarts the generator at each call, so a fixed
// seed repeats the same shape on every rebuild.
void IrregularSquareBase::OnEnable() {
    Graphic::OnEnable();  // marks the mesh; it is built at the frame's layout stage, after the reseed
    if (autoReseedOnEnable) {
        useFixedSeed = false;
        seed = WidgetRandom::FreshSeed();
    }
    _didInitialAngle = false;
    // One full sway lasts pingPongDuration seconds, so the phase can fall anywhere in the cycle
    // and widgets enabled together sway out of step.
    _phaseOffset = WidgetRandom::Shared().Value() * std::max(0.1f, pingPongDuration);
    if (!continuousRotation && randomRotateOnEnable) {
        SetTilt(WidgetRandom::Shared().Range(SmallerZ(), LargerZ()));
        _didInitialAngle = true;
    }
}

void IrregularSquareBase::Update() {
    if (!continuousRotation) return;
    if (pingPongDuration <= 0.0001f) pingPongDuration = 0.1f;
    float t = static_cast<float>((Time::RealtimeSinceStartup() + _phaseOffset) / (pingPongDuration * 0.5f));
    // Wraps t into one cycle of 0 to 2, which the next line folds into 0 to 1 and back. With a
    // duration of 180, 225 seconds give t = 2.5, wrapped to 0.5, so p = 0.5: halfway between the
    // limits.
    t -= 2 * std::floor(t / 2);
    float p = 1 - std::abs(std::min(t, 2.0f) - 1);
    SetTilt(SmallerZ() + (LargerZ() - SmallerZ()) * Mathf::Clamp01(p));
}

float IrregularSquareBase::SmallerZ() const { return std::min(minZ, maxZ); }
float IrregularSquareBase::LargerZ() const { return std::max(minZ, maxZ); }

void IrregularSquareBase::SetTilt(float degrees) {
    Vector3 euler = GetTransform()->LocalEulerAngles();
    GetTransform()->SetLocalEulerAngles({euler.x, euler.y, degrees});
}

Rect IrregularSquareBase::ShapeRect() const {
    // The engine's canvases have no pixel-perfect mode, so the pixel-adjusted rectangle is the rectangle.
    Vector2 size = GetRectTransform()->GetRect().Size();
    return centered ? Rect(-size / 2, size) : Rect(Vector2::zero, size);
}

std::vector<Vector2> IrregularSquareBase::BuildOutline() {
    _rng = WidgetRandom(HandDrawnMesh::BuildSeed(useFixedSeed, seed));
    const Rect shape = ShapeRect();
    const Vector2 centre = shape.Center();
    const Vector2 half = shape.Size() / 2;
    // Top, right, bottom, left: the order must match CurvedSide, whose value indexes the side's
    // first point. A centred 100 by 60 shape gives (0, 30), (50, 0), (0, -30), (-50, 0).
    _baseCorners = {centre + Vector2(0, half.y), centre + Vector2(half.x, 0), centre - Vector2(0, half.y),
                    centre - Vector2(half.x, 0)};
    for (int k = 0; k < 4; ++k)
        _jitteredCorners[k] = _baseCorners[k] + HandDrawnMesh::Rand2D(_rng, jitterMax);

    const int side = static_cast<int>(curvedSide);
    const Vector2 from = _jitteredCorners[side];
    const Vector2 to = _jitteredCorners[(side + 1) % 4];
    // Drawn after the four corners; another order would change the shape a fixed seed gives. With
    // handleInfluence 0 the handle is the midpoint and the side is straight.
    _handle = (from + to) / 2 + HandDrawnMesh::Rand2D(_rng, handleJitterMax) * handleInfluence;

    std::vector<Vector2> outline;
    for (int k = 0; k < 4; ++k) {
        if (k != side) {
            outline.push_back(_jitteredCorners[k]);
            continue;
        }
        // At least one piece, so the curve is never divided by zero.
        for (Vector2 point : HandDrawnMesh::SampleQuadBezier(from, _handle, to, std::max(1, curveSegments)))
            outline.push_back(point);
    }
    return outline;
}
