// AspectRatioFitter: keeps its rectangle at aspectRatio (width / height) — the width driving the
// height, the height driving the width, or filling the parent inside (FitInParent) or outside
// (EnvelopeParent).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutInterfaces.h"

namespace eng {

class AspectRatioFitter : public Behaviour, public ILayoutSelfController {
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };

    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;

    void SetLayout(Axis axis) override;

private:
    void FitParent(RectTransform& rect) const;
};

}  // namespace eng
