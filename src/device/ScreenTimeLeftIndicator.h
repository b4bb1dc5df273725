// ScreenTimeLeftIndicator: while today's allowance counts (the feature on, time left, outside parent
// mode) shows a ring that shrinks with the time left; with `announceLastMinutes`, a gentle toast tells
// the child when five minutes and then one minute are left.
#pragma once

#include "device/DailyScreenTimeLimiter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "widgets/ProgressRingUI.h"

class ScreenTimeLeftIndicator : public eng::Behaviour {
public:
    static constexpr int FIVE_MINUTES_LEFT = 5 * 60;
    static constexpr int ONE_MINUTE_LEFT = 60;
    static constexpr const char* KEY_FIVE_MINUTES = "screentime.left.fiveMinutes";
    static constexpr const char* KEY_ONE_MINUTE = "screentime.left.oneMinute";

    eng::Ref<DailyScreenTimeLimiter> limiter;
    // Shown and hidden with the count; its fraction follows the time left.
    eng::Ref<ProgressRingUI> ring;
    bool announceLastMinutes = false;

    void Update() override;

private:
    bool IsCounting(const DailyScreenTimeLimiter& counter) const;
    void AnnounceCrossings(int remaining);

    // The time left last seen, to announce a threshold once, when the count goes past it.
    int _lastRemaining = -1;
};
