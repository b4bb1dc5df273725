// CivilDate: day counts after Howard Hinnant's civil-date algorithms, and the "yyyyMMdd" form.
#include "platform/device/CivilDate.h"

#include <charconv>

#include "engine/core/Format.h"

namespace {

// Converts between "yyyyMMdd" text, calendar fields and a day count, so that moving a date by days
// is plain addition on the count. Both conversions start the year on 1 March, which puts the leap
// day last, and work within 400-year eras of 146097 days.
bool ReadNumber(const std::string& text, size_t at, size_t length, int& value) {
    const char* begin = text.data() + at;
    auto [stop, error] = std::from_chars(begin, begin + length, value);
    return error == std::errc() && stop == begin + length;
}

}  // namespace

namespace plat {

std::optional<CivilDate> CivilDate::FromYmd(const std::string& ymd) {
    CivilDate date;
    // The length is tested first because ReadNumber reads at fixed offsets without checking
    // bounds.
    if (ymd.size() != 8 || !ReadNumber(ymd, 0, 4, date.year) || !ReadNumber(ymd, 4, 2, date.month) ||
        !ReadNumber(ymd, 6, 2, date.day) || date.month < 1 || date.month > 12 || date.day < 1 ||
        date.day > 31)
        return std::nullopt;
    return date;
}

long CivilDate::DaysSinceEpoch() const {
    const int y = year - (month <= 2 ? 1 : 0);
    // Shifting negative years by 399 makes the division round down: year -1 gives era -1 and
    // yearOfEra 399, never a negative remainder.
    const long era = (y >= 0 ? y : y - 399) / 400;
    const long yearOfEra = y - era * 400;
    const long dayOfYear = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    // For 1970-01-01, y is 1969, era 4 and dayOfEra 135080, so 584388 + 135080 - 719468 = 0.
    return era * 146097 + dayOfEra - 719468;
}

CivilDate CivilDate::FromDaysSinceEpoch(long days) {
    days += 719468;
    const long era = (days >= 0 ? days : days - 146096) / 146097;
    const long dayOfEra = days - era * 146097;
    // Leap days are taken out before dividing by 365; otherwise the era's last day, 146096, would
    // give year 400 instead of 399.
    const long yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long shiftedMonth = (5 * dayOfYear + 2) / 153;
    CivilDate date;
    date.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    date.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    date.year = static_cast<int>(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

std::string CivilDate::YmdPlusDays(const std::string& ymd, long days) {
    const std::optional<CivilDate> date = FromYmd(ymd);
    return date ? FromDaysSinceEpoch(date->DaysSinceEpoch() + days).Ymd() : "";
}

std::string CivilDate::Ymd() const { return eng::Format("{0:0000}{1:00}{2:00}", year, month, day); }

// 1970-01-01 was a Thursday (3 with Monday = 0).
int CivilDate::Weekday() const { return static_cast<int>(((DaysSinceEpoch() % 7) + 7 + 3) % 7); }

}  // namespace plat
