// BedtimeGuard: within the bedtime hours the night screen is up. The hours are local times read on the
// trusted clock (which setting the device's clock does not move within a boot) through the time zone's
// rules; a night under way when the app stopped lasts to its stored end, at most a night's length.
#pragma once

#include <cstdint>

#include "device/BedtimeHours.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

class BedtimeGuard : public eng::Behaviour {
public:
    // The end of the night under way on the trusted clock (seconds since 1970 UTC), so that a restart
    // keeps it.
    static constexpr const char* PP_NIGHT_END_UTC = childkeys::NIGHT_END_UTC;

    // The settings: on or off, and the two times as "HH:MM".
    eng::Ref<eng::Toggle> enabledToggle;
    eng::Ref<eng::InputField> fromInput;
    eng::Ref<eng::InputField> toInput;
    // Shows HINT_NOT_A_TIME when a typed time is refused (the field shows the stored time again); empty
    // otherwise.
    eng::Ref<eng::Text> hint;
    static constexpr const char* HINT_NOT_A_TIME = "Heure non valable : par exemple 21:30";
    // Shown while it is bedtime; it covers the whole app.
    eng::Ref<eng::SceneObject> nightScreen;
    bool verbose = true;
    // The watching child's keys ("" for the first child); set before Awake, or through SwitchChild.
    std::string keyPrefix;

    // Raised with true when the night screen comes up and with false when it goes.
    eng::Event<bool> OnNightScreenChanged;
    bool IsNightScreenShown() const { return _nightShown; }
    const BedtimeHours& Hours() const { return _hours; }

    // A parent's changes: stored at once; the device's clock is trusted as it reads (the parent sees it).
    void SetEnabled(bool on);
    void SetFromMinute(int minuteOfDay);
    void SetToMinute(int minuteOfDay);
    // Another child watches: their hours and their night under way.
    void SwitchChild(const std::string& prefix);

    void Awake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    // The stored hours read again and shown (a parent's page or an import changed them).
    void Reload();
    void OnStoreChanged(std::string_view key);
    std::string Key(const char* name) const { return keyPrefix + name; }
    void BindControls();
    void UnbindControls();
    void OnFromEndEdit(const std::string& text);
    void OnToEndEdit(const std::string& text);
    void TakeTypedMinute(const std::string& text, void (BedtimeGuard::*set)(int));
    void ShowHours() const;
    void ApplyChange();
    // Takes the wall clock as it reads and drops a night resumed from an earlier run.
    void TrustWallClock();
    // A night kept from an earlier run lasts to its stored end, at most a night's length from now.
    void ResumeStoredNight();
    eng::Routine CheckLoop();
    void Check();
    // The end of the night that `utcSeconds` lies in, or 0 outside the night.
    int64_t NightEndAfter(int64_t utcSeconds) const;
    void KeepNightEnd(int64_t endUtc);
    void ShowNight(bool shown);

    struct Running {
        eng::RoutineHandle checker;
        int storeListener = 0;  // Prefs change listener, 0: none
    };

    BedtimeHours _hours;
    // A night under way when the app last stopped ends then (0: none).
    int64_t _resumedNightEndUtc = 0;
    int64_t _keptNightEndUtc = 0;
    bool _nightShown = false;
    eng::ResetOnCopy<Running> _running;
};
