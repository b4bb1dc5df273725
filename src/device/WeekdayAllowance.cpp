// WeekdayAllowance: stored days and the weekday of a civil date.
#include "device/WeekdayAllowance.h"

#include <algorithm>
#include <charconv>

#include "platform/prefs/Prefs.h"

namespace {

constexpr std::array<const char*, WeekdayAllowance::DAYS> KEY_DAYS{
    "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};

bool ReadNumber(const std::string& text, size_t at, size_t length, int& value) {
    const char* begin = text.data() + at;
    auto [stop, error] = std::from_chars(begin, begin + length, value);
    return error == std::errc() && stop == begin + length;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
long DaysFromCivil(int year, int month, int day) {
    year -= month <= 2 ? 1 : 0;
    const long era = (year >= 0 ? year : year - 399) / 400;
    const long yearOfEra = year - era * 400;
    const long dayOfYear = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}  // namespace

std::string WeekdayAllowance::MinutesKey(int weekday) {
    return std::string("ScreenTime.Minutes.") + KEY_DAYS[weekday];
}

int WeekdayAllowance::ClampMinutes(int value) { return std::clamp(value, 0, MAX_MINUTES); }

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
    int year = 0;
    int month = 0;
    int day = 0;
    if (ymd.size() != 8 || !ReadNumber(ymd, 0, 4, year) || !ReadNumber(ymd, 4, 2, month) ||
        !ReadNumber(ymd, 6, 2, day) || month < 1 || month > 12 || day < 1 || day > 31)
        return -1;
    // 1970-01-01 was a Thursday (3 with Monday = 0).
    const long days = DaysFromCivil(year, month, day);
    return static_cast<int>(((days % 7) + 7 + 3) % 7);
}
