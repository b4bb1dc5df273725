// IrregularSquareUIStroke: the outline's joints and stroke strip.
#include "widgets/IrregularSquareUIStroke.h"

#include "widgets/HandDrawnMesh.h"

using namespace eng;

// Draws the jittered outline as a stroke: the base class supplies the points, JointOffsets their
// edge offsets, and the shared strip builder the quads.
void IrregularSquareUIStroke::OnPopulateMesh(MeshBuilder& builder) {
    const std::vector<Vector2> outline = BuildOutline();
    if (outline.size() < 2) return;
    HandDrawnMesh::AddStrokeStrip(builder, outline, JointOffsets(outline), Color32(GetColor()),
                                  PixelSnapper::For(*this, pixelSnap), closeShape);
}

std::vector<Vector2> IrregularSquareUIStroke::JointOffsets(const std::vector<Vector2>& outline) const {
    const size_t n = outline.size();
    const float half = strokeWidth / 2;
    std::vector<Vector2> offsets;
    offsets.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        // Adding n first keeps the unsigned index from wrapping below zero at i = 0. Where the
        // curve's last point repeats the next corner, one direction is zero, so each copy is
        // squared to its own segment and the quad between them fills the turn.
        const Vector2 previous = outline[(i + n - 1) % n];
        const Vector2 next = outline[(i + 1) % n];
        Vector2 incoming = outline[i] - previous;
        Vector2 outgoing = next - outline[i];
        // Without this an open outline's ends would lean towards the closing side that is not
        // drawn.
        if (!closeShape && i == 0) incoming = outgoing;
        if (!closeShape && i == n - 1) outgoing = incoming;
        offsets.push_back(HandDrawnMesh::JointOffset(incoming, outgoing, half, miterLimit));
    }
    return offsets;
}
