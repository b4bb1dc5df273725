// WatchHistoryChart: the history's bar chart — one bar per day, side by side in the graphic's
// rectangle, each stacked from the bottom with one block per channel in the channel's colour.
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/ui/Graphic.h"

class WatchHistoryChart : public eng::Graphic {
public:
    struct Block {
        double seconds = 0;
        eng::Color color;
    };
    using Bar = std::vector<Block>;

    // The share of each day's column the bar takes; the rest is space between bars.
    float barShare = 0.56f;
    // The tallest bar reaches the top; bars are never scaled for less than this many seconds.
    double minimumScaleSeconds = 60;
    eng::Color baselineColor{0.45f, 0.42f, 0.50f, 0.5f};

    // Oldest day first.
    void SetBars(std::vector<Bar> bars);
    const std::vector<Bar>& Bars() const { return _bars; }

protected:
    void OnPopulateMesh(eng::MeshBuilder& builder) override;

private:
    double ScaleSeconds() const;
    float ColumnWidth() const;
    float ColumnCenterX(size_t index) const;

    std::vector<Bar> _bars;
};
