// RowWindow: stacking rows and finding the visible ones.
#include "browse/RowWindow.h"

#include <algorithm>

// Lays rows out from top to bottom, then scans those tops and heights in order to find the ones
// near the viewport.
std::vector<float> StackedRowTops(float firstTop, const std::vector<float>& heights, float spacing) {
    std::vector<float> tops;
    tops.reserve(heights.size() + 1);
    float y = firstTop;
    for (float height : heights) {
        tops.push_back(y);
        y += height + spacing;
    }
    tops.push_back(y);
    return tops;
}

RowRange VisibleRows(const std::vector<float>& tops, const std::vector<float>& heights, float scrollOffset,
                     float viewportHeight, float margin) {
    const int count = static_cast<int>(heights.size());
    RowRange range{0, count - 1};
    for (int i = 0; i < count; ++i) {
        // A row that ends exactly at the margin still counts as visible.
        if (scrollOffset - margin > tops[i] + heights[i]) {
            range.first = i + 1;
        } else if (tops[i] > scrollOffset + viewportHeight + margin) {
            range.last = i - 1;
            break;
        }
    }
    // With 3 rows all above, first is 3 and last 2, so last becomes 3.
    if (range.first > range.last) range.last = range.first;
    return range;
}
