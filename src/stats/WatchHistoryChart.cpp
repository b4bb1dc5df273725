// WatchHistoryChart: blocks as quads, scaled to the tallest bar, over a thin baseline.
#include "stats/WatchHistoryChart.h"

#include <algorithm>

#include "engine/ui/MeshBuilder.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

namespace {

// Also taken off the height that bars may fill, so the tallest one ends at the top edge and not
// above it.
constexpr float BASELINE_THICKNESS = 3;

double TotalOf(const WatchHistoryChart::Bar& bar) {
    double total = 0;
    for (const auto& block : bar) total += block.seconds;
    return total;
}

}  // namespace

void WatchHistoryChart::SetBars(std::vector<Bar> bars) {
    _bars = std::move(bars);
    SetVerticesDirty();
}

double WatchHistoryChart::ScaleSeconds() const {
    // Starting from the minimum keeps short days from filling the chart and, as long as it is
    // positive, keeps OnPopulateMesh from dividing by zero when there are no bars.
    double tallest = minimumScaleSeconds;
    for (const auto& bar : _bars) tallest = std::max(tallest, TotalOf(bar));
    return tallest;
}

float WatchHistoryChart::ColumnWidth() const {
    return _bars.empty() ? 0 : GetRectTransform()->GetRect().width / static_cast<float>(_bars.size());
}

float WatchHistoryChart::ColumnCenterX(size_t index) const {
    // The half step lands in the middle of the column: with seven bars over a width of 700, index
    // 0 is centred 50 from the left edge and index 6 at 650.
    return GetRectTransform()->GetRect().x + ColumnWidth() * (static_cast<float>(index) + 0.5f);
}

void WatchHistoryChart::OnPopulateMesh(MeshBuilder& builder) {
    const Rect area = GetRectTransform()->GetRect();
    builder.AddQuad({area.x, area.y, area.width, BASELINE_THICKNESS}, Color32(baselineColor), {});
    const double scale = ScaleSeconds();
    const float barWidth = ColumnWidth() * std::clamp(barShare, 0.05f, 1.0f);
    for (size_t index = 0; index < _bars.size(); ++index) {
        const float left = ColumnCenterX(index) - barWidth / 2;
        float bottom = area.y + BASELINE_THICKNESS;
        for (const auto& block : _bars[index]) {
            // With a scale of 3600 seconds and 200 units above the baseline, a block of 1800
            // seconds is 100 high.
            const float height =
                static_cast<float>(block.seconds / scale) * (area.height - BASELINE_THICKNESS);
            // An empty block adds no quad and leaves bottom where it was, so the next one closes
            // up.
            if (height <= 0) continue;
            builder.AddQuad({left, bottom, barWidth, height}, Color32(block.color), {});
            bottom += height;
        }
    }
}
