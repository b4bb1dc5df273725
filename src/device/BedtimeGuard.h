// BedtimeGuard: within the bedtime hours the night screen is up, on clocks a child may have set. The hours
// are read on the wall clock and on the app's own clock (the wall clock as it read at start, moved on
// since by uptime, which nobody can set), and it is bedtime when either says so; a night under way when
// the app stopped lasts to its stored end.
#pragma once

#include <cstdint>

#include "device/BedtimeHours.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"

class BedtimeGuard : public eng::Behaviour {
public:
    // The wall-clock end of the night under way (seconds since 1970 UTC), so that a restart keeps it.
    static constexpr const char* PP_NIGHT_END_UTC = "Bedtime.NightEndUtc";

    // The settings: on or off, and the two times as "HH:MM".
    eng::Ref<eng::Toggle> enabledToggle;
    eng::Ref<eng::InputField> fromInput;
    eng::Ref<eng::InputField> toInput;
    // Shown while it is bedtime; it covers the whole app.
    eng::Ref<eng::SceneObject> nightScreen;
    bool verbose = true;

    // Raised with true when the night screen comes up and with false when it goes.
    eng::Event<bool> OnNightScreenChanged;
    bool IsNightScreenShown() const { return _nightShown; }
    const BedtimeHours& Hours() const { return _hours; }

    // A parent's changes: stored at once; the clocks are read afresh (the parent sees the device's time).
    void SetEnabled(bool on);
    void SetFromMinute(int minuteOfDay);
    void SetToMinute(int minuteOfDay);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    void BindControls();
    void UnbindControls();
    void OnFromEndEdit(const std::string& text);
    void OnToEndEdit(const std::string& text);
    void TakeTypedMinute(const std::string& text, void (BedtimeGuard::*set)(int));
    void ShowHours() const;
    void ApplyChange();
    // Sets the app's clock to the wall clock and drops a night resumed from an earlier run.
    void TrustWallClock();
    // A night kept from an earlier run lasts to its stored end, at most a night's length from now.
    void ResumeStoredNight();
    eng::Routine CheckLoop();
    void Check();
    // The seconds of night left now on the wall clock or the app's clock, whichever is more.
    int NightSecondsLeft(int64_t wallUtc, double uptime) const;
    void KeepNightEnd(int64_t endUtc);
    void ShowNight(bool shown);

    struct Running {
        eng::RoutineHandle checker;
    };

    BedtimeHours _hours;
    // The app's clock: the wall clock as it read at `_anchorUptime`, moved on since by uptime alone.
    int64_t _anchorUtc = 0;
    double _anchorUptime = 0;
    // A night under way when the app last stopped ends at this uptime.
    double _resumedNightEndUptime = 0;
    int64_t _keptNightEndUtc = 0;
    bool _nightShown = false;
    eng::ResetOnCopy<Running> _running;
};
