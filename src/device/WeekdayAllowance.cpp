// WeekdayAllowance: a day's allowance, typed minutes and the weekday of a civil date.
#include "device/WeekdayAllowance.h"

#include <algorithm>

#include "device/TypedNumber.h"
#include "platform/device/CivilDate.h"

int WeekdayAllowance::ClampMinutes(int value) { return std::clamp(value, 0, MAX_MINUTES); }

bool WeekdayAllowance::ParseMinutes(const std::string& text, int& minutes) {
    int typed = 0;
    // Four digits let 9999 through, which the clamp brings to 1440; five digits are refused and
    // `minutes` stays unchanged.
    if (!ParseTypedNumber(text, 4, typed)) return false;
    minutes = ClampMinutes(typed);
    return true;
}

int WeekdayAllowance::SecondsFor(const std::string& ymd, int sameDaySeconds) const {
    // -1 stands for both "same every day" and an unreadable date, so one test covers both. A day
    // of 90 minutes gives 5400 seconds.
    const int weekday = sameEveryDay ? -1 : WeekdayOf(ymd);
    return weekday < 0 ? sameDaySeconds : minutes[weekday] * 60;
}

int WeekdayAllowance::WeekdayOf(const std::string& ymd) {
    const std::optional<plat::CivilDate> date = plat::CivilDate::FromYmd(ymd);
    return date ? date->Weekday() : -1;
}
