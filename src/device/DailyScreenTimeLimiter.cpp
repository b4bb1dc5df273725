// DailyScreenTimeLimiter: stored state, the tick loop, the day change and the limit-reached visuals.
#include "device/DailyScreenTimeLimiter.h"

#include <algorithm>

#include "device/TypedNumber.h"
#include "engine/core/Format.h"
#include "platform/device/CivilDate.h"
#include "platform/device/TrustedClock.h"
#include "platform/prefs/Prefs.h"

namespace {

constexpr int MAX_DAILY_HOURS = ChildAllowanceSettings::MAX_HOURS;
// From this many seconds left the hours read 99.
constexpr int SHOWN_HOURS_LIMIT = 360000;
// The shown and hidden spans add up to the one-second blink, so changing one alone changes the
// rate.
constexpr double COLON_SHOWN_SECONDS = 0.8;
constexpr double COLON_HIDDEN_SECONDS = 0.2;
// How long ColonLoop waits before looking again while it does not blink, and so about the longest
// delay before the blinking starts once the app is back or the feature is on.
constexpr double COLON_RECHECK_SECONDS = 0.2;

plat::Prefs& Store() { return plat::Prefs::Instance(); }

std::string TrustedToday() { return plat::TrustedClock::Instance().LocalDateYmd(); }

void SetActiveIfSet(const eng::Ref<eng::SceneObject>& object, bool active) {
    if (object) object->SetActive(active);
}

// Switches the component's whole scene object, so a hidden button disappears entirely;
// SetColonShown by contrast only disables the text component.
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

int ClampHours(int hours) { return ChildAllowanceSettings::ClampHours(hours); }

int ClampMinutes(int minutes, int hours) { return ChildAllowanceSettings::ClampMinutes(minutes, hours); }

// The keys of the allowance a change of which the limiter follows.
bool IsAllowanceKey(std::string_view name) {
    // The name must come without the child's prefix, since it is compared whole with the listed
    // keys. A listed key outside the "ScreenTime." group answers false.
    for (const char* key : childkeys::ALL)
        if (name == key) return std::string_view(key).starts_with("ScreenTime.");
    return false;
}

void ShowTwoDigits(const eng::Ref<eng::InputField>& input, int value) {
    if (input) input->SetText(TwoDigits(value));
}

}  // namespace

// The stored state comes first because the steps after it show or change it. The date check runs
// before the label and the visuals, so that they are drawn from a remainder that is already
// refilled.
void DailyScreenTimeLimiter::Awake() {
    LoadStoredState();
    PrepareInputs();
    PrepareTexts();
    BindControls();
    MidnightCheck();
    UpdateLabel();
    ApplyLimitVisuals(LimitReached());
    ApplyEnabledVisuals();
    ListenToStore();
}

void DailyScreenTimeLimiter::OnDestroy() {
    // The listener holds a bare pointer to this object, so it has to go before the object does;
    // otherwise the next store change would call into a destroyed limiter.
    if (_running.storeListener) plat::Prefs::RemoveChangeListener(_running.storeListener);
    _running.storeListener = 0;
}

void DailyScreenTimeLimiter::OnEnable() { StartLoops(); }

void DailyScreenTimeLimiter::OnDisable() { StoreRemaining(); }

void DailyScreenTimeLimiter::OnApplicationFocus(bool hasFocus) { SetAppActive(hasFocus); }

void DailyScreenTimeLimiter::OnApplicationPause(bool paused) { SetAppActive(!paused); }

ChildAllowance DailyScreenTimeLimiter::Stored() const { return ChildAllowance(Store(), keyPrefix); }

void DailyScreenTimeLimiter::LoadStoredState() {
    // The settings are read first because the state is loaded with them and with today's date.
    const ChildAllowance stored = Stored();
    _settings = stored.LoadSettings();
    _state = stored.LoadState(_settings, TrustedToday());
}

// Another screen (a parent's page, the limit screen's extra time, the settings of another child's
// card) changed this child's allowance: the store is the truth.
void DailyScreenTimeLimiter::ListenToStore() {
    // A second listener would reload twice for each change, and only the last id could be removed
    // in OnDestroy.
    if (_running.storeListener) return;
    _running.storeListener = plat::Prefs::AddChangeListener([this](std::string_view key) { OnStoreChanged(key); });
}

void DailyScreenTimeLimiter::OnStoreChanged(std::string_view key) {
    // WriteOwn raises this flag around the limiter's own writes. Without it each counted second
    // would read the state back and redraw everything.
    if (_writing) return;
    // An empty key counts as a change to anything and reloads. Otherwise the name must start with
    // this child's prefix, and what follows must be an allowance key. With an empty prefix the
    // first test accepts any name, so the whole-name comparison is what keeps other children's
    // keys out.
    const bool mine = key.empty() || (key.starts_with(keyPrefix) && IsAllowanceKey(key.substr(keyPrefix.size())));
    if (mine) Reload();
}

// Repeats the showing part of Awake without binding the controls again, which would make each
// handler run twice.
void DailyScreenTimeLimiter::Reload() {
    LoadStoredState();
    ShowInInputs(_settings.hours, _settings.minutes);
    PrepareWeekdayInputs();
    MidnightCheck();
    UpdateLabel();
    ApplyLimitVisuals(LimitReached());
    ApplyEnabledVisuals();
}

void DailyScreenTimeLimiter::SwitchChild(const std::string& prefix) {
    if (prefix == keyPrefix) return;
    // Must come before the prefix changes: Stored() builds its keys from keyPrefix, so a later
    // call would write the previous child's seconds under the new child's keys.
    StoreRemaining();
    keyPrefix = prefix;
    Reload();
}

void DailyScreenTimeLimiter::SetWatchingCounts(bool counts) { _watchingCounts = counts; }

template <class TWrite>
void DailyScreenTimeLimiter::WriteOwn(TWrite write) {
    // Only the outermost call lowers the flag, so a write nested in another does not end the
    // protection early.
    const bool outer = !_writing;
    _writing = true;
    write(Stored());
    if (outer) _writing = false;
}

void DailyScreenTimeLimiter::PrepareInputs() {
    if (reflectConfigToInputsOnStart) ShowInInputs(_settings.hours, _settings.minutes);
    for (const auto* input : {&hoursInput, &minutesInput}) {
        if (!*input) continue;
        (*input)->SetContentType(eng::InputField::ContentType::IntegerNumber);
        (*input)->characterLimit = 2;
    }
    // Both reads are made for their side effect: they clamp what the fields hold and write it back
    // as two digits. This also tidies fields left with their own text when
    // reflectConfigToInputsOnStart is off.
    ReadHoursInput();
    ReadMinutesInput();
    PrepareWeekdayInputs();
}

void DailyScreenTimeLimiter::PrepareWeekdayInputs() {
    // Set without notifying, because on a reload the toggle is already bound to SetSameEveryDay,
    // which would store the value just read.
    if (sameEveryDayToggle) sameEveryDayToggle->SetIsOnWithoutNotify(_settings.weekdays.sameEveryDay);
    for (const auto& input : weekdayInputs) {
        if (!input) continue;
        input->SetContentType(eng::InputField::ContentType::IntegerNumber);
        // A day is typed in minutes, and a full day of 1440 needs four digits.
        input->characterLimit = 4;
    }
    ShowWeekdays();
}

void DailyScreenTimeLimiter::ShowWeekdays() const {
    for (int day = 0; day < WeekdayAllowance::DAYS; ++day)
        if (weekdayInputs[day])
            weekdayInputs[day]->SetTextWithoutNotify(std::to_string(_settings.weekdays.minutes[day]));
}

void DailyScreenTimeLimiter::PrepareTexts() {
    if (txtColon) txtColon->SetText(":");
    // The single text is retired only when hours, minutes and colon are all there to replace it.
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
    // Each handler captures its own copy of the index, so a field keeps reporting its own weekday
    // after the loop has ended.
    for (int day = 0; day < WeekdayAllowance::DAYS; ++day)
        if (weekdayInputs[day])
            weekdayInputs[day]->onEndEdit.AddListener(
                this, [this, day](const std::string& text) { OnWeekdayEndEdit(day, text); });
}

// The loops run while the object is active; they are started again when it comes back.
void DailyScreenTimeLimiter::StartLoops() {
    // The check keeps a second ticker from starting beside a running one, which would take two
    // seconds off for each second watched.
    if (!_running.ticker.IsRunning()) _running.ticker = StartRoutine(TickLoop());
    if (!_running.colonBlinker.IsRunning()) _running.colonBlinker = StartRoutine(ColonLoop());
}

// The tick comes before the wait, so a freshly started loop checks the date and updates the label
// at once.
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
        // Shown before the enabled check, so that a feature that is off leaves the colon visible
        // while the loop keeps polling.
        SetColonShown(true);
        if (!_settings.enabled) {
            co_await eng::RealSeconds(COLON_RECHECK_SECONDS);
            continue;
        }
        co_await eng::RealSeconds(COLON_SHOWN_SECONDS);
        if (!_settings.enabled) continue;  // turned off meanwhile: the colon stays
        SetColonShown(false);
        co_await eng::RealSeconds(COLON_HIDDEN_SECONDS);
    }
}

void DailyScreenTimeLimiter::SetColonShown(bool shown) {
    if (txtColon) txtColon->SetEnabled(shown);
}

void DailyScreenTimeLimiter::UpdateLabel() {
    // Seconds are cut off, not rounded: 5399 gives 1 hour and 1799 / 60 = 29 minutes, shown as
    // 01:29. During the last 59 seconds the label already reads 00:00, although the limit is
    // reached only at 0.
    int seconds = std::max(0, _state.remainingSeconds);
    int hours = seconds >= SHOWN_HOURS_LIMIT ? 99 : seconds / 3600;
    int minutes = (seconds % 3600) / 60;
    if (txtHours) txtHours->SetText(TwoDigits(hours));
    if (txtMinutes) txtMinutes->SetText(TwoDigits(minutes));
    if ((!txtHours || !txtMinutes) && TXTtmpcountdown)
        TXTtmpcountdown->SetText(eng::Format("{0:00}:{1:00}", hours, minutes));
}

// One second is counted per tick, however long the tick took to come.
void DailyScreenTimeLimiter::Tick() {
    // The date is checked before counting, so the first second of a new day is taken from the
    // refilled allowance and not from yesterday's remainder.
    MidnightCheck();
    // Every condition must hold for a second to count. As the remainder must be above 0, the count
    // stops at 0, and the limit visuals switch just once, on the tick from 1 to 0.
    if (_settings.enabled && !parentModeActive && _appActive && _watchingCounts && !_state.paused &&
        _state.remainingSeconds > 0 && _state.dailySeconds > 0) {
        --_state.remainingSeconds;
        StoreRemaining();
        if (_state.remainingSeconds == 0) ApplyLimitVisuals(true);
    }
    UpdateLabel();
}

// The date is the trusted clock's, which setting the device's clock does not move within a boot. A day
// later than the latest one ever refilled for refills the allowance (when the feature is on); any other
// date, earlier (a new boot with the clock set back, a time zone further west) or the same, refills
// nothing, so that going back and coming forward again never buys a day.
void DailyScreenTimeLimiter::MidnightCheck() {
    bool refilled = false;
    // Tick asks once a second, so returning here when there is nothing new spares the store and
    // the visuals.
    if (!ChildAllowance::DayCheck(_state, _settings, TrustedToday(), refilled)) return;
    if (refilled) {
        // The remainder is stored before the dates. The other way round, an app ended between the
        // two writes would keep the new date with the old remainder.
        if (_settings.enabled) StoreRemaining();
        ApplyLimitVisuals(LimitReached());
        UpdateLabel();
    }
    StoreDates();
}

void DailyScreenTimeLimiter::StoreDates() {
    WriteOwn([this](const ChildAllowance& stored) { stored.StoreDates(_state); });
    plat::TrustedClock::Instance().Stamp();
}

void DailyScreenTimeLimiter::StoreRemaining() {
    WriteOwn([this](const ChildAllowance& stored) { stored.StoreRemaining(_state); });
}

bool DailyScreenTimeLimiter::LimitReached() const { return _state.remainingSeconds <= 0 || _state.paused; }

void DailyScreenTimeLimiter::ApplyLimitVisuals(bool reached) {
    // A parent's pause shows the limit screen even with the feature off, while a used-up remainder
    // needs the feature on. So 0 seconds left with the feature off shows nothing, and 3600 left
    // with a pause shows the screen.
    bool effective = (reached && _settings.enabled) || _state.paused;
    for (const auto& object : activateOnLimitReached) SetActiveIfSet(object, effective);
    for (const auto& object : deactivateOnLimitReached) SetActiveIfSet(object, !effective);
}

void DailyScreenTimeLimiter::ApplyEnabledVisuals() {
    SetObjectActiveIfSet(enableButton, !_settings.enabled);
    SetObjectActiveIfSet(disableButton, _settings.enabled);
    SetObjectActiveIfSet(resetButton, true);
    SetActiveIfSet(disabledOverlay, !_settings.enabled && !parentModeActive);
    if (hoursInput) hoursInput->SetInteractable(parentModeActive);
    if (minutesInput) minutesInput->SetInteractable(parentModeActive);
    if (sameEveryDayToggle) sameEveryDayToggle->SetInteractable(parentModeActive);
    for (const auto& input : weekdayInputs)
        if (input) input->SetInteractable(parentModeActive && !_settings.weekdays.sameEveryDay);
    // The feature may be turned off during the hidden part of a blink, so the colon is brought
    // back here instead of waiting for the loop.
    if (!_settings.enabled) SetColonShown(true);
}

void DailyScreenTimeLimiter::SetAppActive(bool active) {
    _appActive = active;
    StoreRemaining();
}

void DailyScreenTimeLimiter::EnableFeature() {
    if (_settings.enabled) return;
    _settings.enabled = true;
    WriteOwn([](const ChildAllowance& stored) { Store().SetInt(stored.Key(PP_ENABLED), 1); });
    ApplyEnabledVisuals();
    UpdateLabel();
}

void DailyScreenTimeLimiter::DisableFeature() {
    if (!_settings.enabled) return;
    _settings.enabled = false;
    WriteOwn([](const ChildAllowance& stored) { Store().SetInt(stored.Key(PP_ENABLED), 0); });
    ApplyEnabledVisuals();
    // Passing false clears a used-up limit only; a parent's pause still keeps the limit screen up.
    ApplyLimitVisuals(false);
    UpdateLabel();
}

// The parent's refill is today's: today becomes the remainder's day, so that days refill again from it
// after a clock that was far ahead has been put right.
void DailyScreenTimeLimiter::ResetCountdown() {
    const std::string today = TrustedToday();
    // The day's allowance is worked out again before the remainder is copied from it, since
    // another weekday may have other minutes.
    if (today != _state.allowanceYmd || today != _state.lastResetYmd) {
        _state.allowanceYmd = _state.lastResetYmd = today;
        _state.dailySeconds = _settings.SecondsFor(today);
        StoreDates();
    }
    _state.remainingSeconds = _state.dailySeconds;
    StoreRemaining();
    ApplyLimitVisuals(false);
    UpdateLabel();
}

void DailyScreenTimeLimiter::OnHoursEndEdit(const std::string& text) {
    int hours = 0;
    if (!ParseTypedNumber(text, 2, hours)) return RefuseTypedAllowance();
    ShowHint(allowanceHint, false);
    // With a maximum of 24, typing 30 becomes 24 and the minutes go to 00, so the total cannot
    // pass a full day.
    if (hours >= MAX_DAILY_HOURS) {
        hours = MAX_DAILY_HOURS;
        if (minutesInput) minutesInput->SetText("00");
    }
    // The clamped hours must be in the field first, because ReadMinutesInput takes the hours from
    // there to clamp the minutes.
    ShowTwoDigits(hoursInput, hours);
    SaveConfig(hours, ReadMinutesInput());
}

void DailyScreenTimeLimiter::OnMinutesEndEdit(const std::string& text) {
    int typed = 0;
    if (!ParseTypedNumber(text, 2, typed)) return RefuseTypedAllowance();
    ShowHint(allowanceHint, false);
    // The hours come from the field, clamped and rewritten on the way, and are saved together with
    // the new minutes.
    int hours = ReadHoursInput();
    int minutes = ClampMinutes(typed, hours);
    ShowTwoDigits(minutesInput, minutes);
    SaveConfig(hours, minutes);
}

// Nothing is saved: the fields go back to the settings in memory, which a refused text never
// changes.
void DailyScreenTimeLimiter::RefuseTypedAllowance() {
    ShowInInputs(_settings.hours, _settings.minutes);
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
    // Tests the hours as passed in, before clamping, so 24 with 30 minutes is stored as 24 and 0.
    // Below 24, minutes stop at 59 (2 and 75 give 2 and 59) and negative ones become 0.
    int m = hours > 23 || minutes < 0 ? 0 : std::min(minutes, 59);
    // Both keys are written under one guard. A reload after the first write would read the new
    // hours with the old minutes.
    WriteOwn([h, m](const ChildAllowance& stored) {
        Store().SetInt(stored.Key(PP_HOURS), h);
        Store().SetInt(stored.Key(PP_MINUTES), m);
    });
    _settings.hours = h;
    _settings.minutes = m;
    ApplyAllowanceChange();
    ShowInInputs(h, m);
}

// Runs from the toggle and from direct calls alike, so the toggle is set without notifying to keep
// it from calling back in here. The enabled visuals follow because the day fields are locked while
// every day is the same.
void DailyScreenTimeLimiter::SetSameEveryDay(bool same) {
    _settings.weekdays.sameEveryDay = same;
    WriteOwn([this](const ChildAllowance& stored) { stored.StoreSameEveryDay(_settings.weekdays); });
    if (sameEveryDayToggle) sameEveryDayToggle->SetIsOnWithoutNotify(same);
    ApplyAllowanceChange();
    ApplyEnabledVisuals();
}

void DailyScreenTimeLimiter::SetWeekdayMinutes(int weekday, int minutes) {
    // The weekday indexes a fixed array, so a day outside Monday (0) to Sunday (6) is ignored.
    if (weekday < 0 || weekday >= WeekdayAllowance::DAYS) return;
    _settings.weekdays.minutes[weekday] = WeekdayAllowance::ClampMinutes(minutes);
    WriteOwn([this, weekday](const ChildAllowance& stored) { stored.StoreDay(_settings.weekdays, weekday); });
    ShowWeekdays();
    ApplyAllowanceChange();
}

// Extra time given for the day stays on top of a smaller allowance.
void DailyScreenTimeLimiter::ApplyAllowanceChange() {
    // Uses the day the remainder belongs to, not the clock's today, so the remainder is compared
    // with the allowance it came from.
    _state.dailySeconds = _settings.SecondsFor(_state.allowanceYmd);
    const int ceiling = _state.dailySeconds + Stored().ExtraOn(_state.allowanceYmd);
    // Only ever lowers the remainder. With 7000 seconds left, 600 extra and a new allowance of
    // 3600, the ceiling is 4200 and 2800 seconds are cut; with a new allowance of 7200 the ceiling
    // is 7800 and the 7000 stay.
    if (ceiling < _state.remainingSeconds) {
        _state.remainingSeconds = ceiling;
        StoreRemaining();
    }
    // A cut down to 0 brings up the limit screen at once, without waiting for a tick.
    ApplyLimitVisuals(LimitReached());
    UpdateLabel();
}

void DailyScreenTimeLimiter::ShowInInputs(int hours, int minutes) const {
    ShowTwoDigits(hoursInput, hours);
    ShowTwoDigits(minutesInput, minutes);
}

void DailyScreenTimeLimiter::SetParentMode(bool active) {
    // Tick reads this flag each second, so the count stops or resumes by itself; only the controls
    // and the overlay need updating here.
    parentModeActive = active;
    ApplyEnabledVisuals();
}
