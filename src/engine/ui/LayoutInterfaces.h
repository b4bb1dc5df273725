// Layout interfaces: ILayoutElement (a component that reports min / preferred / flexible sizes,
// computed first for children then parents) and ILayoutController (a component that sets rectangle
// sizes, run parents first; self controllers such as fitters before group controllers).
#pragma once

#include "engine/ui/RectTransform.h"

namespace eng {

using Axis = RectTransform::Axis;

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    // Computes the sizes along `axis`; children's sizes along it are already known.
    virtual void CalculateLayoutInput(Axis /*axis*/) {}
    // A negative size means "no opinion".
    virtual float GetMinSize(Axis axis) const = 0;
    virtual float GetPreferredSize(Axis axis) const = 0;
    virtual float GetFlexibleSize(Axis axis) const = 0;
    // The element with the highest priority on an object wins; equal priorities take the largest.
    virtual int LayoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayout(Axis axis) = 0;
    virtual bool IsSelfController() const { return false; }
};

// A controller that sizes its own rectangle (fitters); runs before the groups of the same object.
class ILayoutSelfController : public ILayoutController {
public:
    bool IsSelfController() const final { return true; }
};

}  // namespace eng
