// WeekdayAllowance: stored days and the weekday of a civil date.
#include "device/WeekdayAllowance.h"

#include <algorithm>

#include "device/TypedNumber.h"
#include "platform/device/CivilDate.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr std::array<const char*, WeekdayAllowance::DAYS> KEY_DAYS{
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

}  // namespace

std::string WeekdayAllowance::MinutesKey(int weekday) {
    return std::string("ScreenTime.Minutes.") + KEY_DAYS[weekday];
}

int WeekdayAllowance::ClampMinutes(int value) { return std::clamp(value, 0, MAX_MINUTES); }

bool WeekdayAllowance::ParseMinutes(const std::string& text, int& minutes) {
    int typed = 0;
    if (!ParseTypedNumber(text, 4, typed)) return false;
    minutes = ClampMinutes(typed);
    return true;
}

WeekdayAllowance WeekdayAllowance::Load(int sameDayMinutes) {
    plat::Prefs& store = plat::Prefs::Instance();
    WeekdayAllowance allowance;
    allowance.sameEveryDay = store.GetInt(PP_SAME_EVERY_DAY, 1) != 0;
    for (int day = 0; day < DAYS; ++day)
        allowance.minutes[day] = ClampMinutes(store.GetInt(MinutesKey(day), sameDayMinutes));
    return allowance;
}

void WeekdayAllowance::StoreSameEveryDay() const {
    plat::Prefs::Instance().SetInt(PP_SAME_EVERY_DAY, sameEveryDay ? 1 : 0);
}

void WeekdayAllowance::StoreDay(int weekday) const {
    plat::Prefs::Instance().SetInt(MinutesKey(weekday), minutes[weekday]);
}

int WeekdayAllowance::SecondsFor(const std::string& ymd, int sameDaySeconds) const {
    const int weekday = sameEveryDay ? -1 : WeekdayOf(ymd);
    return weekday < 0 ? sameDaySeconds : minutes[weekday] * 60;
}

int WeekdayAllowance::WeekdayOf(const std::string& ymd) {
    const std::optional<plat::CivilDate> date = plat::CivilDate::FromYmd(ymd);
    return date ? date->Weekday() : -1;
}
