// WatchHistoryPage: fills the chart, the day labels and the channel lines from the stored history.
#include "stats/WatchHistoryPage.h"

#include <algorithm>

#include "device/WeekdayAllowance.h"
#include "engine/core/Format.h"
#include "engine/ui/RectTransform.h"
#include "platform/device/CivilDate.h"
#include "platform/device/TrustedClock.h"
#include "stats/WatchHistory.h"

namespace {

// "Lun 21".
std::string DayLabel(const std::string& ymd) {
    const std::optional<plat::CivilDate> date = plat::CivilDate::FromYmd(ymd);
    // A day that is no valid date gets a blank label, and the weekday is never looked up for it.
    if (!date) return "";
    return std::string(WeekdayAllowance::DAY_NAMES[date->Weekday()]) + " " + std::to_string(date->day);
}

// The position in `totals`, or its size when the channel isn't there. ShowChart passes totals made
// from the same days, so each of its channels is found.
size_t RankOf(const std::vector<ChannelWatchTime>& totals, const std::string& channelId) {
    auto found = std::find_if(totals.begin(), totals.end(),
                              [&](const ChannelWatchTime& total) { return total.channelId == channelId; });
    return static_cast<size_t>(found - totals.begin());
}

void SetTextIfSet(const eng::Ref<eng::Text>& text, const std::string& value) {
    if (text) text->SetText(value);
}

}  // namespace

void WatchHistoryPage::Awake() {
    if (clearButton) clearButton->onClick.AddListener(this, &WatchHistoryPage::AskToClear);
    if (confirmClearButton) confirmClearButton->onClick.AddListener(this, &WatchHistoryPage::ClearHistory);
    if (cancelClearButton) cancelClearButton->onClick.AddListener(this, &WatchHistoryPage::CancelClear);
}

void WatchHistoryPage::OnEnable() {
    // The tracker holds counted seconds back between its writes; they must reach the table before
    // Refresh reads it.
    if (tracker) tracker->Flush();
    if (confirmation) confirmation->SetActive(false);
    Refresh();
}

// One reading of the days feeds both the chart and the lines, so a channel has the same rank, and
// so the same colour, in each. Today comes from the trusted clock, which also dates the tracker's
// rows.
void WatchHistoryPage::Refresh() {
    const auto days = WatchHistory::LastDays(childId, plat::TrustedClock::Instance().LocalDateYmd(), SHOWN_DAYS);
    const auto totals = WatchHistory::TotalsByChannel(days);
    ShowChart(days, totals);
    ShowChannelLines(totals);
    if (emptyState) emptyState->SetActive(totals.empty());
}

void WatchHistoryPage::ShowChart(const std::vector<DayWatchTime>& days,
                                 const std::vector<ChannelWatchTime>& totals) {
    std::vector<WatchHistoryChart::Bar> bars;
    for (size_t index = 0; index < days.size(); ++index) {
        // The week's most watched channel at the bottom of every bar.
        std::vector<std::pair<size_t, std::int64_t>> ranked;
        for (const auto& channel : days[index].channels)
            ranked.emplace_back(RankOf(totals, channel.channelId), channel.seconds);
        // Pairs compare by rank first, so blocks ranked 2, 0, 1 are stacked 0, 1, 2 from the
        // bottom.
        std::sort(ranked.begin(), ranked.end());
        WatchHistoryChart::Bar bar;
        for (const auto& [rank, seconds] : ranked)
            bar.push_back({static_cast<double>(seconds), WatchHistory::ColorOfRank(rank)});
        bars.push_back(std::move(bar));
        // The label arrays hold SHOWN_DAYS entries; a day beyond them would still get its bar but
        // no texts.
        if (index >= SHOWN_DAYS) continue;
        SetTextIfSet(dayLabels[index], DayLabel(days[index].day));
        const auto total = days[index].TotalSeconds();
        // A day with nothing watched gets an empty text, which also wipes the total left by an
        // earlier refresh or another child.
        SetTextIfSet(dayTotals[index], total > 0 ? WatchHistory::FormatDuration(total) : "");
    }
    if (chart) chart->SetBars(std::move(bars));
}

void WatchHistoryPage::ShowChannelLines(const std::vector<ChannelWatchTime>& totals) {
    // Goes over the lines, not the totals, so that lines left from a longer list are hidden again.
    for (size_t index = 0; index < channelLines.size(); ++index) {
        const ChannelLine& line = channelLines[index];
        const bool used = index < totals.size();
        if (line.root) line.root->SetActive(used);
        if (!used) continue;
        // The line's index is the channel's rank, which gives the swatch the colour of its blocks
        // in the chart.
        if (line.swatch) line.swatch->SetColor(WatchHistory::ColorOfRank(index));
        SetTextIfSet(line.text,
                     totals[index].channelName + " — " + WatchHistory::FormatDuration(totals[index].seconds));
    }
    // The sizes are unsigned: without the comparison, 4 channels on 6 lines would wrap to a huge
    // number. With 9 channels, 3 remain for the text.
    const size_t more = totals.size() > channelLines.size() ? totals.size() - channelLines.size() : 0;
    SetTextIfSet(moreText, more == 0
                               ? ""
                               : eng::Format(more == 1 ? "… et {0} autre chaîne" : "… et {0} autres chaînes",
                                             static_cast<int>(more)));
}

void WatchHistoryPage::AskToClear() {
    if (confirmation) confirmation->SetActive(true);
}

void WatchHistoryPage::ShowChild(const std::string& id) {
    if (id == childId) return;
    childId = id;
    // An open confirmation was asked about the previous child; left up, its button would now clear
    // the new child's history.
    if (confirmation) confirmation->SetActive(false);
    Refresh();
}

void WatchHistoryPage::ClearHistory() {
    // Without this the tracker's next write would put seconds from before the clearing back into
    // the emptied history.
    if (tracker) tracker->DiscardPending(childId);
    WatchHistory::Table().ClearChild(childId);
    if (confirmation) confirmation->SetActive(false);
    Refresh();
}

void WatchHistoryPage::CancelClear() {
    if (confirmation) confirmation->SetActive(false);
}
