// WatchHistoryPage: the parent's "Ce qu'il a regardé" page — the last seven days as a bar chart
// stacked by channel, the channels with their times, and "Effacer l'historique" behind a confirmation.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "stats/WatchHistory.h"
#include "stats/WatchHistoryChart.h"
#include "stats/WatchTimeTracker.h"

class WatchHistoryPage : public eng::Behaviour {
public:
    static constexpr int SHOWN_DAYS = 7;
    static constexpr int LISTED_CHANNELS = 6;

    // Asked to write what it counted before the page reads the history.
    eng::Ref<WatchTimeTracker> tracker;
    eng::Ref<WatchHistoryChart> chart;
    // Under each bar its day ("Lun 21"), over it its total; oldest day first.
    std::array<eng::Ref<eng::Text>, SHOWN_DAYS> dayLabels;
    std::array<eng::Ref<eng::Text>, SHOWN_DAYS> dayTotals;
    // The lines of the most watched channels: a colour swatch and "Name — 42 min"; unused lines hide.
    struct ChannelLine {
        eng::Ref<eng::SceneObject> root;
        eng::Ref<eng::Image> swatch;
        eng::Ref<eng::Text> text;
    };
    std::array<ChannelLine, LISTED_CHANNELS> channelLines;
    // "… et 3 autres chaînes" when more channels were watched than there are lines.
    eng::Ref<eng::Text> moreText;
    // Shown when nothing was watched in the last days.
    eng::Ref<eng::SceneObject> emptyState;
    eng::Ref<eng::Button> clearButton;
    eng::Ref<eng::SceneObject> confirmation;
    eng::Ref<eng::Button> confirmClearButton;
    eng::Ref<eng::Button> cancelClearButton;
    // Whose history the page shows (and clears).
    std::string childId = plat::WatchTimeRow::FIRST_CHILD;

    // Reads the history again and shows it.
    void Refresh();
    void AskToClear();
    // Shows another child's history.
    void ShowChild(const std::string& id);
    // Deletes the child's history and what the tracker has not written yet.
    void ClearHistory();
    void CancelClear();

    void Awake() override;
    void OnEnable() override;

private:
    void ShowChart(const std::vector<DayWatchTime>& days, const std::vector<ChannelWatchTime>& totals);
    void ShowChannelLines(const std::vector<ChannelWatchTime>& totals);
};
