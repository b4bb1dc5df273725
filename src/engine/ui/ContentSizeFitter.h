// ContentSizeFitter: sizes its own rectangle, per axis, to its min or preferred layout size (a
// column of items grows with them).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutInterfaces.h"

namespace eng {

class ContentSizeFitter : public Behaviour, public ILayoutSelfController {
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };

    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayout(Axis axis) override;
};

}  // namespace eng
