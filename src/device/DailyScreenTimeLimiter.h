// DailyScreenTimeLimiter: the watching child's daily viewing allowance, counted down once per second of
// foreground time outside parent mode, refilled on a new day of the trusted clock and kept in the
// preferences store under the child's key prefix.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "device/ChildAllowance.h"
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
    // The first child's keys; another child's are the same under their prefix (keyPrefix).
    static constexpr const char* PP_ENABLED = childkeys::ALLOWANCE_ENABLED;
    static constexpr const char* PP_HOURS = childkeys::ALLOWANCE_HOURS;
    static constexpr const char* PP_MINUTES = childkeys::ALLOWANCE_MINUTES;
    static constexpr const char* PP_REMAINING_SEC = childkeys::REMAINING_SECONDS;
    static constexpr const char* PP_LAST_RESET_YYYYMMDD = childkeys::LAST_RESET_YMD;
    // The latest day the allowance was ever refilled for (the remainder's day); only a later one is a new
    // day.
    static constexpr const char* PP_ALLOWANCE_YYYYMMDD = childkeys::ALLOWANCE_YMD;
    static constexpr int DEFAULT_HOURS = ChildAllowanceSettings::DEFAULT_HOURS;
    static constexpr int DEFAULT_MINUTES = ChildAllowanceSettings::DEFAULT_MINUTES;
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
    // The watching child's keys ("" for the first child); set before Awake, or through SwitchChild.
    std::string keyPrefix;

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
    // Another child watches: what was counted is stored under the previous child's keys, then the new
    // child's allowance is read and shown.
    void SwitchChild(const std::string& prefix);
    // Watching that does not count (a category the child's rules leave free) stops the count while it
    // lasts; the scene says when.
    void SetWatchingCounts(bool counts);

    bool IsFeatureEnabled() const { return _settings.enabled; }
    // A parent paused the child's watching: the limit screen is up until the pause is lifted.
    bool IsPaused() const { return _state.paused; }
    // The allowance of the day the remainder belongs to.
    int DailySeconds() const { return _state.dailySeconds; }
    const WeekdayAllowance& Weekdays() const { return _settings.weekdays; }
    int RemainingSeconds() const { return _state.remainingSeconds; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnApplicationFocus(bool hasFocus) override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    ChildAllowance Stored() const;
    void LoadStoredState();
    // The stored state read again and shown (another screen changed this child's keys).
    void Reload();
    void ListenToStore();
    void OnStoreChanged(std::string_view key);
    void PrepareInputs();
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
    void StoreDates();
    // Today's allowance after a change of the settings.
    void ApplyAllowanceChange();
    void PrepareWeekdayInputs();
    void ShowWeekdays() const;
    void StoreRemaining();
    // Own writes are not news to the limiter: the store's change listener ignores them.
    template <class TWrite>
    void WriteOwn(TWrite write);
    bool LimitReached() const;
    void ApplyLimitVisuals(bool reached);
    void ApplyEnabledVisuals();
    void SetAppActive(bool active);

    // What belongs to this instance only: a copy of the component starts without loops.
    struct Running {
        eng::RoutineHandle ticker;
        eng::RoutineHandle colonBlinker;
        int storeListener = 0;  // Prefs change listener, 0: none
    };

    ChildAllowanceSettings _settings;
    ChildAllowanceState _state;
    bool _appActive = true;
    bool _watchingCounts = true;
    bool _writing = false;
    eng::ResetOnCopy<Running> _running;
};
