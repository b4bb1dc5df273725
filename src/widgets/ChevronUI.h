// ChevronUI: a thick rounded "›" filling the graphic's rectangle, pointing right; turn its transform to
// point it elsewhere (a category header turns it down when the category is open).
#pragma once

#include "engine/ui/Graphic.h"

class ChevronUI : public eng::Graphic {
public:
    // The stroke width as a share of the rectangle's smaller side.
    float lineWidth = 0.22f;

protected:
    void OnPopulateMesh(eng::MeshBuilder& builder) override;
};
