// BedtimeHours: stored hours, the night's length and what is left of it, and the times as text.
#include "device/BedtimeHours.h"

#include <algorithm>

#include "device/TypedNumber.h"
#include "engine/core/Format.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr int SECONDS_PER_DAY = BedtimeHours::MINUTES_PER_DAY * 60;

// A value outside the day stops at its nearest end instead of wrapping: 1440 becomes 1439 (23:59),
// not 0.
int IntoTheDay(int minute) { return std::clamp(minute, 0, BedtimeHours::MINUTES_PER_DAY - 1); }

// The number `text` holds from `begin` to `end` in one or two digits, or -1.
int NumberOf(const std::string& text, size_t begin, size_t end) {
    // An empty range gives -1 just as unreadable text does, so ParseMinute refuses both with its
    // one range check.
    int value = 0;
    return begin < end && ParseTypedNumber(std::string_view(text).substr(begin, end - begin), 2, value)
               ? value
               : -1;
}

}  // namespace

namespace {

std::string KeyOf(std::string_view prefix, const char* name) { return std::string(prefix) + name; }

}  // namespace

BedtimeHours BedtimeHours::Load(plat::Prefs& store, std::string_view keyPrefix) {
    BedtimeHours hours;
    hours.enabled = store.GetInt(KeyOf(keyPrefix, PP_ENABLED), 0) == 1;
    hours.fromMinute = IntoTheDay(store.GetInt(KeyOf(keyPrefix, PP_FROM), DEFAULT_FROM));
    hours.toMinute = IntoTheDay(store.GetInt(KeyOf(keyPrefix, PP_TO), DEFAULT_TO));
    return hours;
}

// One change: a listener never reads a night half written.
void BedtimeHours::Store(plat::Prefs& store, std::string_view keyPrefix) const {
    store.SetInts({{KeyOf(keyPrefix, PP_ENABLED), enabled ? 1 : 0},
                   {KeyOf(keyPrefix, PP_FROM), IntoTheDay(fromMinute)},
                   {KeyOf(keyPrefix, PP_TO), IntoTheDay(toMinute)}});
}

int BedtimeHours::NightLengthSeconds() const {
    if (!IsSet()) return 0;
    // The added day keeps the difference positive across midnight: 20:00 to 07:00 is (420 - 1200 +
    // 1440) % 1440 = 660 minutes, so 39600 s.
    return ((toMinute - fromMinute + MINUTES_PER_DAY) % MINUTES_PER_DAY) * 60;
}

int BedtimeHours::SecondsLeftAt(int secondsOfDay) const {
    if (!IsSet()) return 0;
    // In C++ % keeps the sign of its left side, hence the added day and second %: at 02:00 with a
    // 20:00 start, 7200 - 72000 = -64800 becomes 21600, six hours in.
    const int sinceStart =
        ((secondsOfDay - fromMinute * 60) % SECONDS_PER_DAY + SECONDS_PER_DAY) % SECONDS_PER_DAY;
    const int length = NightLengthSeconds();
    // The end itself lies outside the night: from 20:00 to 07:00, 02:00 leaves 39600 - 21600 =
    // 18000 s and 07:00 leaves 0.
    return sinceStart < length ? length - sinceStart : 0;
}

std::string BedtimeHours::FormatMinute(int minuteOfDay) {
    const int minute = IntoTheDay(minuteOfDay);
    return eng::Format("{0:00}:{1:00}", minute / 60, minute % 60);
}

bool BedtimeHours::ParseMinute(const std::string& text, int& minuteOfDay) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return false;
    const size_t last = text.find_last_not_of(' ') + 1;
    const size_t mark = text.find_first_of(":hH", first);
    int hours = -1;
    int minutes = 0;
    // Without a separator `mark` is npos, which is above `last`, so the text falls to the
    // digits-only forms.
    if (mark < last) {
        hours = NumberOf(text, first, mark);
        minutes = mark + 1 == last ? 0 : NumberOf(text, mark + 1, last);
        // Minutes after a separator need two characters: "7:5" is refused, while "7h" means 7:00.
        if (mark + 1 < last && last - mark - 1 != 2) minutes = -1;
    } else if (last - first == 4) {
        hours = NumberOf(text, first, first + 2);
        minutes = NumberOf(text, first + 2, last);
    } else {
        hours = NumberOf(text, first, last);
    }
    // A part that could not be read is -1 and fails here too; `minuteOfDay` is written only on
    // success.
    if (hours < 0 || hours > 23 || minutes < 0 || minutes > 59) return false;
    minuteOfDay = hours * 60 + minutes;
    return true;
}
