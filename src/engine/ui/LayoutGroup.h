// LayoutGroup: arranges the active children of its rectangle in a row (HorizontalLayoutGroup) or a
// column (VerticalLayoutGroup) — padding, spacing, child alignment, optional control of the
// children's sizes from their layout sizes, forced expansion into the free space, reversed order.
// Its own min / preferred / flexible sizes come from the children.
#pragma once

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/TextAnchor.h"

namespace eng {

struct RectOffset {
    float left = 0;
    float right = 0;
    float top = 0;
    float bottom = 0;
    float Horizontal() const { return left + right; }
    float Vertical() const { return top + bottom; }
};

// Both directions share this code; _vertical alone decides which axis the children follow. For
// each axis CalculateLayoutInput stores the totals that SetLayout then uses.
class LayoutGroup : public Behaviour, public ILayoutElement, public ILayoutController {
public:
    RectOffset padding;
    // Added between neighbours only, not before the first child or after the last.
    float spacing = 0;
    // Shifts the children within leftover space, and an uncontrolled child within its cell.
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    // When off, the child keeps its own size on that axis and is only positioned.
    bool childControlWidth = true;
    bool childControlHeight = true;
    // Raises each child's flexible size to at least 1, so every child shares the surplus.
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool reverseArrangement = false;

    void CalculateLayoutInput(Axis axis) override;
    // The three getters return stored totals, which are 0 until CalculateLayoutInput has run for
    // the axis.
    float GetMinSize(Axis axis) const override { return _min[Index(axis)]; }
    float GetPreferredSize(Axis axis) const override { return _preferred[Index(axis)]; }
    float GetFlexibleSize(Axis axis) const override { return _flexible[Index(axis)]; }
    void SetLayout(Axis axis) override;

protected:
    explicit LayoutGroup(bool vertical) : _vertical(vertical) {}

private:
    struct ChildSizes {
        float min;
        float preferred;
        float flexible;
    };
    static int Index(Axis axis) { return axis == Axis::Horizontal ? 0 : 1; }
    RectTransform* GetRect() const;
    std::vector<RectTransform*> Children() const;
    ChildSizes SizesOf(RectTransform* child, Axis axis) const;
    bool Controls(Axis axis) const {
        return axis == Axis::Horizontal ? childControlWidth : childControlHeight;
    }
    bool Expands(Axis axis) const {
        return axis == Axis::Horizontal ? childForceExpandWidth : childForceExpandHeight;
    }
    float Padding(Axis axis) const {
        return axis == Axis::Horizontal ? padding.Horizontal() : padding.Vertical();
    }
    // The left or top padding, matching the edge that Place measures from.
    float StartPadding(Axis axis) const { return axis == Axis::Horizontal ? padding.left : padding.top; }
    // A fraction of 0 leaves the spare space after the children, and 1 puts it before them.
    float Alignment(Axis axis) const {
        return axis == Axis::Horizontal ? HorizontalFraction(childAlignment)
                                        : FractionFromTop(childAlignment);
    }
    // True for the horizontal axis of a column and the vertical axis of a row.
    bool IsAcross(Axis axis) const { return _vertical == (axis == Axis::Horizontal); }
    float StartOffset(Axis axis, float requiredWithoutPadding) const;
    void Place(RectTransform* child, Axis axis, float position, float size, bool setSize) const;
    void ArrangeAcross(Axis axis);
    void ArrangeAlong(Axis axis);

    bool _vertical;
    // Index 0 is horizontal and 1 vertical, as Index gives them.
    float _min[2] = {0, 0};
    float _preferred[2] = {0, 0};
    float _flexible[2] = {0, 0};
};

class HorizontalLayoutGroup : public LayoutGroup {
public:
    HorizontalLayoutGroup() : LayoutGroup(false) {}
};

class VerticalLayoutGroup : public LayoutGroup {
public:
    VerticalLayoutGroup() : LayoutGroup(true) {}
};

}  // namespace eng
