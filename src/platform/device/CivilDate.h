// CivilDate: a proleptic Gregorian date, read from and written as "yyyyMMdd", counted in days from
// 1970-01-01.
#pragma once

#include <optional>
#include <string>

namespace plat {

struct CivilDate {
    int year = 1970;
    int month = 1;
    int day = 1;

    // The date a "yyyyMMdd" text names; nothing when it is not one.
    static std::optional<CivilDate> FromYmd(const std::string& ymd);
    static CivilDate FromDaysSinceEpoch(long days);
    // The "yyyyMMdd" date `days` after `ymd` (before it when negative); "" when `ymd` is no date.
    static std::string YmdPlusDays(const std::string& ymd, long days);
    long DaysSinceEpoch() const;
    std::string Ymd() const;
    // Monday = 0 … Sunday = 6.
    int Weekday() const;
};

}  // namespace plat
