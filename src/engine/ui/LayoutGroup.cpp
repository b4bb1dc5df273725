// LayoutGroup: size inputs from the children and their placement along and across the axis.
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/LayoutUtility.h"

namespace eng {

// Null when the transform is not a RectTransform. The arranging methods dereference the result, so
// the group needs one.
RectTransform* LayoutGroup::GetRect() const { return dynamic_cast<RectTransform*>(GetTransform()); }

std::vector<RectTransform*> LayoutGroup::Children() const {
    std::vector<RectTransform*> children;
    for (Transform* child : GetTransform()->Children()) {
        auto* childRect = dynamic_cast<RectTransform*>(child);
        // A skipped child takes neither size nor spacing.
        if (childRect && child->GameObject()->ActiveInHierarchy() && !LayoutUtility::IgnoresLayout(childRect))
            children.push_back(childRect);
    }
    // Reversing here keeps measuring and placing in the same order.
    if (reverseArrangement) std::reverse(children.begin(), children.end());
    return children;
}

LayoutGroup::ChildSizes LayoutGroup::SizesOf(RectTransform* child, Axis axis) const {
    ChildSizes sizes{};
    if (Controls(axis)) {
        sizes = {LayoutUtility::GetMinSize(child, axis), LayoutUtility::GetPreferredSize(child, axis),
                 LayoutUtility::GetFlexibleSize(child, axis)};
    } else {
        float size = AxisValue(child->SizeDelta(), axis);
        // An uncontrolled child is rigid: with min and preferred equal, interpolating between them
        // returns its own size.
        sizes = {size, size, 0};
    }
    // For an uncontrolled child this widens only its cell; Place keeps the child's size.
    if (Expands(axis)) sizes.flexible = std::max(sizes.flexible, 1.0f);
    return sizes;
}

void LayoutGroup::CalculateLayoutInput(Axis axis) {
    float pad = Padding(axis);
    float totalMin = pad, totalPreferred = pad, totalFlexible = 0;
    auto children = Children();
    for (RectTransform* child : children) {
        ChildSizes s = SizesOf(child, axis);
        // Across the axis the largest child decides; along it the sizes add up. With padding 10,
        // spacing 5 and children of 50 and 30, the results are 60 across and 95 along.
        if (IsAcross(axis)) {
            totalMin = std::max(s.min + pad, totalMin);
            totalPreferred = std::max(s.preferred + pad, totalPreferred);
            totalFlexible = std::max(s.flexible, totalFlexible);
        } else {
            totalMin += s.min + spacing;
            totalPreferred += s.preferred + spacing;
            totalFlexible += s.flexible;
        }
    }
    // The loop added spacing after every child, one too many. With no children only the padding
    // remains.
    if (!IsAcross(axis) && !children.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    int i = Index(axis);
    _min[i] = totalMin;
    // Keeps preferred from falling below min, so ArrangeAlong never divides by a negative range.
    _preferred[i] = std::max(totalMin, totalPreferred);
    _flexible[i] = totalFlexible;
}

// CalculateLayoutInput must have run for this axis first, as ArrangeAlong reads its stored totals.
void LayoutGroup::SetLayout(Axis axis) {
    if (IsAcross(axis))
        ArrangeAcross(axis);
    else
        ArrangeAlong(axis);
}

float LayoutGroup::StartOffset(Axis axis, float requiredWithoutPadding) const {
    float required = requiredWithoutPadding + Padding(axis);
    float available = AxisValue(GetRect()->GetRect().Size(), axis);
    // With 200 available, padding 10 on both sides, 100 required and a fraction of 0.5, the start
    // is 10 + 80 * 0.5 = 50.
    return StartPadding(axis) + (available - required) * Alignment(axis);
}

void LayoutGroup::Place(RectTransform* child, Axis axis, float position, float size, bool setSize) const {
    RectTransform::Edge edge =
        axis == Axis::Horizontal ? RectTransform::Edge::Left : RectTransform::Edge::Top;
    if (setSize) {
        child->SetInsetAndSizeFromParentEdge(edge, position, size);
        return;
    }
    // Keep the child's size and centre it in its cell by the alignment.
    float own = AxisValue(child->SizeDelta(), axis);
    // A child of 40 in a cell of 100 moves in by 30 at a fraction of 0.5.
    child->SetInsetAndSizeFromParentEdge(edge, position + (size - own) * Alignment(axis), own);
}

void LayoutGroup::ArrangeAcross(Axis axis) {
    float size = AxisValue(GetRect()->GetRect().Size(), axis);
    float inner = size - Padding(axis);
    for (RectTransform* child : Children()) {
        ChildSizes s = SizesOf(child, axis);
        // With inner 180, min 50 and preferred 120 the child gets 120, or 180 if flexible. With
        // inner 30 it keeps 50 and overflows. The inner max keeps the upper bound from dropping
        // below the lower, which std::clamp requires.
        float required = std::clamp(inner, s.min, std::max(s.min, s.flexible > 0 ? size : s.preferred));
        Place(child, axis, StartOffset(axis, required), required, Controls(axis));
    }
}

void LayoutGroup::ArrangeAlong(Axis axis) {
    int i = Index(axis);
    float size = AxisValue(GetRect()->GetRect().Size(), axis);
    float position = StartPadding(axis);
    float flexibleMultiplier = 0;
    float surplus = size - _preferred[i];
    if (surplus > 0) {
        // With nobody to take the surplus, the children move as one block by the alignment.
        // StartOffset adds the padding itself, so it is taken off here.
        if (_flexible[i] == 0)
            position = StartOffset(axis, _preferred[i] - Padding(axis));
        else
            flexibleMultiplier = surplus / _flexible[i];
    }
    // With min 100, preferred 200 and size 150 this is 0.5, so a child of min 20 and preferred 60
    // gets 40. Below the total min it stays 0 and the children overflow.
    float minToPreferred =
        _min[i] != _preferred[i] ? Mathf::Clamp01((size - _min[i]) / (_preferred[i] - _min[i])) : 0;
    for (RectTransform* child : Children()) {
        ChildSizes s = SizesOf(child, axis);
        float childSize = Mathf::Lerp(s.min, s.preferred, minToPreferred) + s.flexible * flexibleMultiplier;
        Place(child, axis, position, childSize, Controls(axis));
        // Advances by the cell, not by the child's own size, which may differ when it is
        // uncontrolled.
        position += childSize + spacing;
    }
}

}  // namespace eng
