// RowWindow: where the rows of a virtualised list lie and which of them come near the viewport.
#pragma once

#include <vector>

// The first and last row to show; first > last shows none.
struct RowRange {
    int first = 0;
    int last = -1;

    bool operator==(const RowRange&) const = default;
};

// The tops of rows of these heights stacked down from `firstTop`, `spacing` apart, with one more entry
// past the last row: where a next row would start.
std::vector<float> StackedRowTops(float firstTop, const std::vector<float>& heights, float spacing);

// The rows whose extent comes within `margin` of the viewport, which starts `scrollOffset` below the
// content's top. At least one row index is always given (0 for an empty list, the count past its end
// when every row lies above), so that a range that shows nothing still compares with the last one.
RowRange VisibleRows(const std::vector<float>& tops, const std::vector<float>& heights, float scrollOffset,
                     float viewportHeight, float margin);
