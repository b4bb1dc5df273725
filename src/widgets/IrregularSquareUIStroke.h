// IrregularSquareUIStroke: the outline of the hand-made-looking quadrilateral as a mitred stroke,
// closed or open, snapped to device pixels.
#pragma once

#include "widgets/IrregularSquareBase.h"

class IrregularSquareUIStroke : public IrregularSquareBase {
public:
    float strokeWidth = 2;
    bool closeShape = true;
    float miterLimit = 4;
    bool pixelSnap = true;

protected:
    void OnPopulateMesh(eng::MeshBuilder& builder) override;

private:
    // The joint offset at each outline point; the ends of an open outline continue their one segment.
    std::vector<eng::Vector2> JointOffsets(const std::vector<eng::Vector2>& outline) const;
};
