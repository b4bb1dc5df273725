// CornerArrowUI: a pen-like arrow drawn inside the graphic's rectangle from one corner to another — a
// jittered quadratic curve (or a straight line), optionally cut to a length, with chevron heads.
#pragma once

#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"
#include "widgets/HandDrawnMesh.h"
#include "widgets/WidgetRandom.h"

class CornerArrowUI : public eng::Graphic {
public:
    enum class Corner { TopLeft = 0, TopRight = 1, BottomRight = 2, BottomLeft = 3 };
    enum class HandleAnchorMode { OppositeOfStart = 0, OppositeOfEnd = 1, SpecificCorner = 2 };

    Corner startCorner = Corner::TopLeft;
    Corner endCorner = Corner::BottomLeft;
    bool useBezier = true;
    int curveSegments = 24;
    HandleAnchorMode handleAnchor = HandleAnchorMode::OppositeOfStart;
    Corner specificHandleCorner = Corner::BottomRight;
    eng::Vector2 handleJitterMax{24, 24};
    float handleInfluence = 1;
    bool limitLength = false;
    float desiredLengthPx = 120;
    float strokeWidth = 3;
    float miterLimit = 4;
    bool pixelSnap = true;
    bool headAtStart = false;
    bool headAtEnd = true;
    float headLength = 18;
    float headAngleDeg = 30;
    bool useFixedSeed = true;
    int seed = 12345;
    bool autoReseedOnEnable = true;

    // With autoReseedOnEnable, switches to a new random seed; marks the mesh for rebuilding.
    void OnEnable() override;

    // Keeps the first point and the path up to `target` units along the polyline; a shorter polyline
    // is kept whole.
    static std::vector<eng::Vector2> TruncatePolylineByLength(const std::vector<eng::Vector2>& points,
                                                              float target);
    // v turned counter-clockwise by `deg` degrees.
    static eng::Vector2 Rotate(eng::Vector2 v, float deg);

protected:
    void OnPopulateMesh(eng::MeshBuilder& builder) override;

private:
    static eng::Vector2 CornerToPoint(const eng::Rect& rect, Corner corner);
    static eng::Vector2 OppositeCornerPoint(const eng::Rect& rect, Corner corner);
    eng::Vector2 ComputeHandle(const eng::Rect& rect);
    std::vector<eng::Vector2> StrokePoints(const eng::Rect& rect);
    void AddStrokePolyline(eng::MeshBuilder& builder, const std::vector<eng::Vector2>& points,
                           eng::Color32 color, const PixelSnapper& snapper) const;
    void AddChevron(eng::MeshBuilder& builder, eng::Vector2 previous, eng::Vector2 tip, eng::Color32 color,
                    const PixelSnapper& snapper) const;
    void AddSimpleSegmentQuad(eng::MeshBuilder& builder, eng::Vector2 a, eng::Vector2 b, eng::Color32 color,
                              const PixelSnapper& snapper) const;

    WidgetRandom _rng;
};
