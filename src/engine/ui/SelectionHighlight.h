// SelectionHighlight: a flat colour over some horizontal spans of its rectangle — a text selection
// that a change of direction splits into several pieces. Without spans it covers the whole rectangle.
#pragma once

#include <utility>
#include <vector>

#include "engine/ui/Graphic.h"

namespace eng {

class SelectionHighlight : public Graphic {
public:
    // Spans in the rectangle's local x, left to right.
    void SetSpans(std::vector<std::pair<float, float>> spans);
    const std::vector<std::pair<float, float>>& Spans() const { return _spans; }

protected:
    void OnPopulateMesh(MeshBuilder& builder) override;

private:
    std::vector<std::pair<float, float>> _spans;
};

}  // namespace eng
