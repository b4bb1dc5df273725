// LayoutRebuilder: runs the layout of a subtree — per axis, horizontal first: element sizes from
// the leaves up, then controllers from the root down (self controllers before groups).
// The UI runs it over every root canvas each frame at the Layout stage.
#pragma once

namespace eng {

class RectTransform;

class LayoutRebuilder {
public:
    static void ForceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace eng
