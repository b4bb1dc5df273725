// DailyScreenTimeLimiter: stored state, the tick loop, the day change and the limit-reached visuals.
#include "device/DailyScreenTimeLimiter.h"

#include <algorithm>

#include "device/TypedNumber.h"
#include "engine/core/Format.h"
#include "platform/device/CivilDate.h"
#include "platform/device/TrustedClock.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr int MAX_DAILY_HOURS = 24;
// From this many seconds left the hours read 99.
constexpr int SHOWN_HOURS_LIMIT = 360000;
constexpr double COLON_SHOWN_SECONDS = 0.8;
constexpr double COLON_HIDDEN_SECONDS = 0.2;
constexpr double COLON_RECHECK_SECONDS = 0.2;

plat::Prefs& Store() { return plat::Prefs::Instance(); }

std::string TrustedToday() { return plat::TrustedClock::Instance().LocalDateYmd(); }

// The allowance in seconds for hours and minutes already in range.
int AllowanceSeconds(int hours, int minutes) { return hours * 3600 + minutes * 60; }

// A real calendar date as "yyyyMMdd" (a stored text may be anything).
bool IsYmd(const std::string& text) { return plat::CivilDate::FromYmd(text).has_value(); }

void SetActiveIfSet(const eng::Ref<eng::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

template <class TComponent>
void SetObjectActiveIfSet(const eng::Ref<TComponent>& component, bool active) {
    if (component) component->GameObject()->SetActive(active);
}

std::string TwoDigits(int value) { return eng::Format("{0:00}", value); }

// The number a field shows (the limiter wrote it), or 0 when it shows none.
int ShownNumber(const std::string& text) {
    int value = 0;
    return ParseTypedNumber(text, 9, value) ? value : 0;
}

void ShowHint(const eng::Ref<eng::Text>& hint, bool shown) {
    if (hint) hint->SetText(shown ? DailyScreenTimeLimiter::HINT_NOT_A_NUMBER : "");
}

int ClampHours(int hours) { return std::clamp(hours, 0, MAX_DAILY_HOURS); }

int ClampMinutes(int minutes, int hours) { return hours >= MAX_DAILY_HOURS ? 0 : std::clamp(minutes, 0, 59); }

void ShowTwoDigits(const eng::Ref<eng::InputField>& input, int value) {
    if (input) input->SetText(TwoDigits(value));
}

}  // namespace

void DailyScreenTimeLimiter::Awake() {
    int hours = DEFAULT_HOURS;
    int minutes = DEFAULT_MINUTES;
    LoadStoredState(hours, minutes);
    PrepareInputs(hours, minutes);
    PrepareTexts();
    BindControls();
    MidnightCheck();
    UpdateLabel();
    ApplyLimitVisuals(_remainingSeconds <= 0);
    ApplyEnabledVisuals();
}

void DailyScreenTimeLimiter::OnEnable() { StartLoops(); }

void DailyScreenTimeLimiter::OnDisable() { StoreRemaining(); }

void DailyScreenTimeLimiter::OnApplicationFocus(bool hasFocus) { SetAppActive(hasFocus); }

void DailyScreenTimeLimiter::OnApplicationPause(bool paused) { SetAppActive(!paused); }

void DailyScreenTimeLimiter::LoadStoredState(int& hours, int& minutes) {
    _enabled = Store().GetInt(PP_ENABLED, DEFAULT_ENABLED ? 1 : 0) == 1;
    int storedHours = Store().GetInt(PP_HOURS, DEFAULT_HOURS);
    hours = ClampHours(storedHours);
    minutes = ClampMinutes(Store().GetInt(PP_MINUTES, DEFAULT_MINUTES), storedHours);
    _sameDaySeconds = AllowanceSeconds(hours, minutes);
    _weekdays = WeekdayAllowance::Load(_sameDaySeconds / 60);
    _lastResetYmd = Store().GetString(PP_LAST_RESET_YYYYMMDD, TrustedToday());
    _allowanceYmd = Store().GetString(PP_ALLOWANCE_YYYYMMDD, _lastResetYmd);
    _dailySeconds = _weekdays.SecondsFor(_allowanceYmd, _sameDaySeconds);
    _remainingSeconds = std::max(0, Store().GetInt(PP_REMAINING_SEC, _dailySeconds));
}

void DailyScreenTimeLimiter::PrepareInputs(int hours, int minutes) {
    if (reflectConfigToInputsOnStart) ShowInInputs(hours, minutes);
    for (const auto* input : {&hoursInput, &minutesInput}) {
        if (!*input) continue;
        (*input)->SetContentType(eng::InputField::ContentType::IntegerNumber);
        (*input)->characterLimit = 2;
    }
    ReadHoursInput();
    ReadMinutesInput();
    PrepareWeekdayInputs();
}

void DailyScreenTimeLimiter::PrepareWeekdayInputs() {
    if (sameEveryDayToggle) sameEveryDayToggle->SetIsOnWithoutNotify(_weekdays.sameEveryDay);
    for (const auto& input : weekdayInputs) {
        if (!input) continue;
        input->SetContentType(eng::InputField::ContentType::IntegerNumber);
        input->characterLimit = 4;
    }
    ShowWeekdays();
}

void DailyScreenTimeLimiter::ShowWeekdays() const {
    for (int day = 0; day < WeekdayAllowance::DAYS; ++day)
        if (weekdayInputs[day])
            weekdayInputs[day]->SetTextWithoutNotify(std::to_string(_weekdays.minutes[day]));
}

void DailyScreenTimeLimiter::PrepareTexts() {
    if (txtColon) txtColon->SetText(":");
    if (txtHours && txtMinutes && txtColon && TXTtmpcountdown) {
        TXTtmpcountdown->SetText("");
        TXTtmpcountdown->GameObject()->SetActive(false);
    }
}

void DailyScreenTimeLimiter::BindControls() {
    if (hoursInput) hoursInput->onEndEdit.AddListener(this, &DailyScreenTimeLimiter::OnHoursEndEdit);
    if (minutesInput) minutesInput->onEndEdit.AddListener(this, &DailyScreenTimeLimiter::OnMinutesEndEdit);
    if (enableButton) enableButton->onClick.AddListener(this, &DailyScreenTimeLimiter::EnableFeature);
    if (disableButton) disableButton->onClick.AddListener(this, &DailyScreenTimeLimiter::DisableFeature);
    if (resetButton) resetButton->onClick.AddListener(this, &DailyScreenTimeLimiter::ResetCountdown);
    if (sameEveryDayToggle)
        sameEveryDayToggle->onValueChanged.AddListener(this, &DailyScreenTimeLimiter::SetSameEveryDay);
    for (int day = 0; day < WeekdayAllowance::DAYS; ++day)
        if (weekdayInputs[day])
            weekdayInputs[day]->onEndEdit.AddListener(
                this, [this, day](const std::string& text) { OnWeekdayEndEdit(day, text); });
}

// The loops run while the object is active; they are started again when it comes back.
void DailyScreenTimeLimiter::StartLoops() {
    if (!_running.ticker.IsRunning()) _running.ticker = StartRoutine(TickLoop());
    if (!_running.colonBlinker.IsRunning()) _running.colonBlinker = StartRoutine(ColonLoop());
}

eng::Routine DailyScreenTimeLimiter::TickLoop() {
    for (;;) {
        Tick();
        co_await eng::RealSeconds(1);
    }
}

// The colon blinks once a second while the feature is on (paused by parent mode or not) and stays while
// it is off; the colon is left alone while the app is in the background.
eng::Routine DailyScreenTimeLimiter::ColonLoop() {
    if (!txtColon) co_return;
    for (;;) {
        if (!_appActive) {
            co_await eng::RealSeconds(COLON_RECHECK_SECONDS);
            continue;
        }
        SetColonShown(true);
        if (!_enabled) {
            co_await eng::RealSeconds(COLON_RECHECK_SECONDS);
            continue;
        }
        co_await eng::RealSeconds(COLON_SHOWN_SECONDS);
        if (!_enabled) continue;  // turned off meanwhile: the colon stays
        SetColonShown(false);
        co_await eng::RealSeconds(COLON_HIDDEN_SECONDS);
    }
}

void DailyScreenTimeLimiter::SetColonShown(bool shown) {
    if (txtColon) txtColon->SetEnabled(shown);
}

void DailyScreenTimeLimiter::UpdateLabel() {
    int seconds = std::max(0, _remainingSeconds);
    int hours = seconds >= SHOWN_HOURS_LIMIT ? 99 : seconds / 3600;
    int minutes = (seconds % 3600) / 60;
    if (txtHours) txtHours->SetText(TwoDigits(hours));
    if (txtMinutes) txtMinutes->SetText(TwoDigits(minutes));
    if ((!txtHours || !txtMinutes) && TXTtmpcountdown)
        TXTtmpcountdown->SetText(eng::Format("{0:00}:{1:00}", hours, minutes));
}

// One second is counted per tick, however long the tick took to come.
void DailyScreenTimeLimiter::Tick() {
    MidnightCheck();
    if (_enabled && !parentModeActive && _appActive && _remainingSeconds > 0 && _dailySeconds > 0) {
        --_remainingSeconds;
        StoreRemaining();
        if (_remainingSeconds == 0) ApplyLimitVisuals(true);
    }
    UpdateLabel();
}

// The date is the trusted clock's, which setting the device's clock does not move within a boot. A day
// later than the latest one ever refilled for refills the allowance (when the feature is on); any other
// date, earlier (a new boot with the clock set back, a time zone further west) or the same, refills
// nothing, so that going back and coming forward again never buys a day.
void DailyScreenTimeLimiter::MidnightCheck() {
    const std::string today = TrustedToday();
    if (today == _lastResetYmd) return;
    const bool newDay = !IsYmd(_allowanceYmd) || today > _allowanceYmd;
    // The refill is stored before the dates: a kill between the writes then finds the day still new and
    // refills again, where the other order would lose the day's refill.
    if (newDay) Refill(today);
    _lastResetYmd = today;
    if (newDay) _allowanceYmd = today;
    StoreDates();
}

void DailyScreenTimeLimiter::StoreDates() const {
    // Both dates are stored: the remainder's day must outlive a restart once the two differ.
    Store().SetString(PP_ALLOWANCE_YYYYMMDD, _allowanceYmd);
    Store().SetString(PP_LAST_RESET_YYYYMMDD, _lastResetYmd);
    plat::TrustedClock::Instance().Stamp();
}

void DailyScreenTimeLimiter::Refill(const std::string& ymd) {
    _dailySeconds = _weekdays.SecondsFor(ymd, _sameDaySeconds);
    if (_enabled) {
        _remainingSeconds = _dailySeconds;
        StoreRemaining();
    }
    ApplyLimitVisuals(_remainingSeconds == 0);
    UpdateLabel();
}

void DailyScreenTimeLimiter::StoreRemaining() const { Store().SetInt(PP_REMAINING_SEC, _remainingSeconds); }

void DailyScreenTimeLimiter::ApplyLimitVisuals(bool reached) {
    bool effective = reached && _enabled;
    for (const auto& object : activateOnLimitReached) SetActiveIfSet(object, effective);
    for (const auto& object : deactivateOnLimitReached) SetActiveIfSet(object, !effective);
}

void DailyScreenTimeLimiter::ApplyEnabledVisuals() {
    SetObjectActiveIfSet(enableButton, !_enabled);
    SetObjectActiveIfSet(disableButton, _enabled);
    SetObjectActiveIfSet(resetButton, true);
    SetActiveIfSet(disabledOverlay, !_enabled && !parentModeActive);
    if (hoursInput) hoursInput->SetInteractable(parentModeActive);
    if (minutesInput) minutesInput->SetInteractable(parentModeActive);
    if (sameEveryDayToggle) sameEveryDayToggle->SetInteractable(parentModeActive);
    for (const auto& input : weekdayInputs)
        if (input) input->SetInteractable(parentModeActive && !_weekdays.sameEveryDay);
    if (!_enabled) SetColonShown(true);
}

void DailyScreenTimeLimiter::SetAppActive(bool active) {
    _appActive = active;
    StoreRemaining();
}

void DailyScreenTimeLimiter::EnableFeature() {
    if (_enabled) return;
    _enabled = true;
    Store().SetInt(PP_ENABLED, 1);
    ApplyEnabledVisuals();
    UpdateLabel();
}

void DailyScreenTimeLimiter::DisableFeature() {
    if (!_enabled) return;
    _enabled = false;
    Store().SetInt(PP_ENABLED, 0);
    ApplyEnabledVisuals();
    ApplyLimitVisuals(false);
    UpdateLabel();
}

// The parent's refill is today's: today becomes the remainder's day, so that days refill again from it
// after a clock that was far ahead has been put right.
void DailyScreenTimeLimiter::ResetCountdown() {
    const std::string today = TrustedToday();
    if (today != _allowanceYmd || today != _lastResetYmd) {
        _allowanceYmd = _lastResetYmd = today;
        _dailySeconds = _weekdays.SecondsFor(today, _sameDaySeconds);
        StoreDates();
    }
    _remainingSeconds = _dailySeconds;
    StoreRemaining();
    ApplyLimitVisuals(false);
    UpdateLabel();
}

void DailyScreenTimeLimiter::OnHoursEndEdit(const std::string& text) {
    int hours = 0;
    if (!ParseTypedNumber(text, 2, hours)) return RefuseTypedAllowance();
    ShowHint(allowanceHint, false);
    if (hours >= MAX_DAILY_HOURS) {
        hours = MAX_DAILY_HOURS;
        if (minutesInput) minutesInput->SetText("00");
    }
    ShowTwoDigits(hoursInput, hours);
    SaveConfig(hours, ReadMinutesInput());
}

void DailyScreenTimeLimiter::OnMinutesEndEdit(const std::string& text) {
    int typed = 0;
    if (!ParseTypedNumber(text, 2, typed)) return RefuseTypedAllowance();
    ShowHint(allowanceHint, false);
    int hours = ReadHoursInput();
    int minutes = ClampMinutes(typed, hours);
    ShowTwoDigits(minutesInput, minutes);
    SaveConfig(hours, minutes);
}

void DailyScreenTimeLimiter::RefuseTypedAllowance() {
    ShowInInputs(_sameDaySeconds / 3600, _sameDaySeconds % 3600 / 60);
    ShowHint(allowanceHint, true);
}

void DailyScreenTimeLimiter::OnWeekdayEndEdit(int weekday, const std::string& text) {
    int minutes = 0;
    const bool typed = WeekdayAllowance::ParseMinutes(text, minutes);
    ShowHint(weekdaysHint, !typed);
    if (typed)
        SetWeekdayMinutes(weekday, minutes);
    else
        ShowWeekdays();
}

int DailyScreenTimeLimiter::ReadHoursInput() const {
    if (!hoursInput) return DEFAULT_HOURS;
    int hours = ClampHours(ShownNumber(hoursInput->GetText()));
    ShowTwoDigits(hoursInput, hours);
    return hours;
}

// Minutes are 0 when the hours input reads 24.
int DailyScreenTimeLimiter::ReadMinutesInput() const {
    if (!minutesInput) return DEFAULT_MINUTES;
    int hoursShown = hoursInput ? ShownNumber(hoursInput->GetText()) : DEFAULT_HOURS;
    int minutes = ClampMinutes(ShownNumber(minutesInput->GetText()), hoursShown);
    ShowTwoDigits(minutesInput, minutes);
    return minutes;
}

void DailyScreenTimeLimiter::SaveConfig(int hours, int minutes) {
    int h = ClampHours(hours);
    int m = hours > 23 || minutes < 0 ? 0 : std::min(minutes, 59);
    Store().SetInt(PP_HOURS, h);
    Store().SetInt(PP_MINUTES, m);
    _sameDaySeconds = AllowanceSeconds(h, m);
    ApplyAllowanceChange();
    ShowInInputs(h, m);
}

void DailyScreenTimeLimiter::SetSameEveryDay(bool same) {
    _weekdays.sameEveryDay = same;
    _weekdays.StoreSameEveryDay();
    if (sameEveryDayToggle) sameEveryDayToggle->SetIsOnWithoutNotify(same);
    ApplyAllowanceChange();
    ApplyEnabledVisuals();
}

void DailyScreenTimeLimiter::SetWeekdayMinutes(int weekday, int minutes) {
    if (weekday < 0 || weekday >= WeekdayAllowance::DAYS) return;
    _weekdays.minutes[weekday] = WeekdayAllowance::ClampMinutes(minutes);
    _weekdays.StoreDay(weekday);
    ShowWeekdays();
    ApplyAllowanceChange();
}

void DailyScreenTimeLimiter::ApplyAllowanceChange() {
    _dailySeconds = _weekdays.SecondsFor(_allowanceYmd, _sameDaySeconds);
    if (_dailySeconds < _remainingSeconds) {
        _remainingSeconds = _dailySeconds;
        StoreRemaining();
    }
    ApplyLimitVisuals(_remainingSeconds == 0);
    UpdateLabel();
}

void DailyScreenTimeLimiter::ShowInInputs(int hours, int minutes) const {
    ShowTwoDigits(hoursInput, hours);
    ShowTwoDigits(minutesInput, minutes);
}

void DailyScreenTimeLimiter::SetParentMode(bool active) {
    parentModeActive = active;
    ApplyEnabledVisuals();
}
