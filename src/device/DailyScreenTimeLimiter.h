// DailyScreenTimeLimiter: the child's daily viewing allowance, counted down once per second of foreground
// time outside parent mode, refilled on a new day of the trusted clock and kept in the preferences store.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "device/WeekdayAllowance.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class DailyScreenTimeLimiter : public eng::Behaviour {
public:
    static constexpr const char* PP_ENABLED = "ScreenTime.Enabled";
    static constexpr const char* PP_HOURS = "ScreenTime.Hours";
    static constexpr const char* PP_MINUTES = "ScreenTime.Minutes";
    static constexpr const char* PP_REMAINING_SEC = "ScreenTime.RemainingSeconds";
    static constexpr const char* PP_LAST_RESET_YYYYMMDD = "ScreenTime.LastResetDate";
    // The latest day the allowance was ever refilled for (the remainder's day); only a later one is a new
    // day.
    static constexpr const char* PP_ALLOWANCE_YYYYMMDD = "ScreenTime.AllowanceDate";
    static constexpr int DEFAULT_HOURS = 1;
    static constexpr int DEFAULT_MINUTES = 30;
    static constexpr bool DEFAULT_ENABLED = false;
    // Shown under the fields when what was typed is no number (the field shows the stored value again).
    static constexpr const char* HINT_NOT_A_NUMBER = "Des chiffres seulement";

    // The allowance, two digits each; editable only in parent mode.
    eng::Ref<eng::InputField> hoursInput;
    eng::Ref<eng::InputField> minutesInput;
    // Day by day: "Même durée tous les jours" (on: the hours and minutes above) and each day's minutes,
    // Monday first; editable only in parent mode.
    eng::Ref<eng::Toggle> sameEveryDayToggle;
    std::array<eng::Ref<eng::InputField>, WeekdayAllowance::DAYS> weekdayInputs;
    // Where HINT_NOT_A_NUMBER shows, for the hours and minutes and for the days; empty otherwise.
    eng::Ref<eng::Text> allowanceHint;
    eng::Ref<eng::Text> weekdaysHint;
    eng::Ref<eng::Button> enableButton;
    eng::Ref<eng::Button> disableButton;
    eng::Ref<eng::Button> resetButton;
    eng::Ref<eng::SceneObject> disabledOverlay;
    // The countdown as hours, colon and minutes; the single text serves when either number is missing.
    eng::Ref<eng::Text> txtHours;
    eng::Ref<eng::Text> txtMinutes;
    eng::Ref<eng::Text> txtColon;
    eng::Ref<eng::Text> TXTtmpcountdown;
    std::vector<eng::Ref<eng::SceneObject>> activateOnLimitReached;
    std::vector<eng::Ref<eng::SceneObject>> deactivateOnLimitReached;
    bool parentModeActive = false;
    bool reflectConfigToInputsOnStart = true;

    void EnableFeature();
    void DisableFeature();
    // Refills today's allowance; today becomes the day the remainder belongs to.
    void ResetCountdown();
    // Parent mode pauses the count and unlocks the inputs; the scene passes it on.
    void SetParentMode(bool active);
    // Day by day or the same every day; a day's minutes (Monday = 0). A smaller allowance for the
    // remainder's day cuts the remainder, a larger one waits for the next refill.
    void SetSameEveryDay(bool same);
    void SetWeekdayMinutes(int weekday, int minutes);

    bool IsFeatureEnabled() const { return _enabled; }
    // The allowance of the day the remainder belongs to.
    int DailySeconds() const { return _dailySeconds; }
    const WeekdayAllowance& Weekdays() const { return _weekdays; }
    int RemainingSeconds() const { return _remainingSeconds; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;

private:
    // Loads the stored state; gives the stored allowance's hours and minutes.
    void LoadStoredState(int& hours, int& minutes);
    void PrepareInputs(int hours, int minutes);
    void PrepareTexts();
    void BindControls();
    void OnHoursEndEdit(const std::string& text);
    void OnMinutesEndEdit(const std::string& text);
    void OnWeekdayEndEdit(int weekday, const std::string& text);
    // A typed text that is no number: the fields show the stored allowance again, with the hint.
    void RefuseTypedAllowance();
    // The input's value, parsed and clamped, written back as two digits; the default without an input.
    int ReadHoursInput() const;
    int ReadMinutesInput() const;
    // Stores a new allowance; a smaller one cuts today's remainder, a larger one waits for the next refill.
    void SaveConfig(int hours, int minutes);
    void ShowInInputs(int hours, int minutes) const;
    void StartLoops();
    eng::Routine TickLoop();
    eng::Routine ColonLoop();
    void SetColonShown(bool shown);
    void UpdateLabel();
    void Tick();
    void MidnightCheck();
    // The two dates, with the trusted clock's stamp.
    void StoreDates() const;
    // The day `ymd`'s allowance, when the feature is on.
    void Refill(const std::string& ymd);
    // Today's allowance after a change of the settings.
    void ApplyAllowanceChange();
    void PrepareWeekdayInputs();
    void ShowWeekdays() const;
    void StoreRemaining() const;
    void ApplyLimitVisuals(bool reached);
    void ApplyEnabledVisuals();
    void SetAppActive(bool active);

    // What belongs to this instance only: a copy of the component starts without loops.
    struct Running {
        eng::RoutineHandle ticker;
        eng::RoutineHandle colonBlinker;
    };

    bool _enabled = DEFAULT_ENABLED;
    int _dailySeconds = 0;
    // The hours and minutes of the screen-time keys, and the days set one by one.
    int _sameDaySeconds = 0;
    WeekdayAllowance _weekdays;
    int _remainingSeconds = 0;
    // The local date last seen by the day check, and the day the current remainder belongs to.
    std::string _lastResetYmd;
    std::string _allowanceYmd;
    bool _appActive = true;
    eng::ResetOnCopy<Running> _running;
};
