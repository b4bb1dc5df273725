// LayoutElement: sizes given by hand for a layout group's child (-1: no opinion), or a request to
// be left out of the group's layout; wins over sizes from graphics (priority 1).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutInterfaces.h"

namespace eng {

class LayoutElement : public Behaviour, public ILayoutElement {
public:
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
    int priority = 1;

    float GetMinSize(Axis axis) const override { return axis == Axis::Horizontal ? minWidth : minHeight; }
    float GetPreferredSize(Axis axis) const override {
        return axis == Axis::Horizontal ? preferredWidth : preferredHeight;
    }
    float GetFlexibleSize(Axis axis) const override {
        return axis == Axis::Horizontal ? flexibleWidth : flexibleHeight;
    }
    int LayoutPriority() const override { return priority; }
};

}  // namespace eng
