// ToggleGlobalMaskBinding: the silent toggle updates, the user-change handler, and the subscription to
// the global switch (waiting for it when it is not there yet).
#include "masking/ToggleGlobalMaskBinding.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "masking/GlobalMaskingSettings.h"

using namespace eng;

// Keeps a toggle and its caption in step with the global switch, in both directions. A user's
// change goes through OnToggleChanged to the switch or straight to the preferences; a change of
// the switch returns through OnGlobalChanged and is shown without notifying. Enabling shows the
// stored value first, then subscribes or starts waiting for the switch, and resyncs one frame
// later; disabling stops the routines and removes the listeners.
bool ToggleGlobalMaskBinding::StoredEnabled() { return GlobalMaskingSettings::ReadEnabledFromPrefs(true); }

void ToggleGlobalMaskBinding::Awake() {
    // A toggle assigned beforehand is kept; the component lookup only fills a gap.
    if (!toggle) toggle = GetComponent<Toggle>();
}

void ToggleGlobalMaskBinding::OnEnable() {
    SetToggleSilently(StoredEnabled());
    if (Toggle* bound = toggle.Get()) ListenToToggle(*bound);
    SubscribeToSwitch();
    StartRoutine(ResyncNextFrame());
}

void ToggleGlobalMaskBinding::Start() { SetToggleSilently(ResyncValue()); }

void ToggleGlobalMaskBinding::ListenToToggle(Toggle& bound) {
    // Removed before it is added, so enabling again leaves one registration and one call per
    // change.
    bound.onValueChanged.RemoveListener(this, &ToggleGlobalMaskBinding::OnToggleChanged);
    bound.onValueChanged.AddListener(this, &ToggleGlobalMaskBinding::OnToggleChanged);
}

void ToggleGlobalMaskBinding::OnDisable() {
    // Also ends a pending WaitForSwitch, which could otherwise subscribe a disabled object.
    StopAllRoutines();
    if (Toggle* bound = toggle.Get())
        bound->onValueChanged.RemoveListener(this, &ToggleGlobalMaskBinding::OnToggleChanged);
    if (GlobalMaskingSettings* settings = GlobalMaskingSettings::I(); settings && _subscribed)
        settings->OnGlobalChanged.RemoveListener(this, &ToggleGlobalMaskBinding::OnGlobalChanged);
    // Cleared even when the switch is gone, so that the next enable subscribes to its successor.
    _subscribed = false;
}

void ToggleGlobalMaskBinding::SetToggleSilently(bool on) {
    Toggle* bound = toggle.Get();
    if (!bound) return;
    // Out of its group, a toggle can be switched off even when it is the group's only one on.
    _originalGroup = bound->GetGroup();
    if (_originalGroup) bound->SetGroup(nullptr);
    bound->SetIsOnWithoutNotify(on);
    if (ToggleGroup* group = _originalGroup.Get()) bound->SetGroup(group);
    _originalGroup = nullptr;
    // Reads the state back from the toggle, now in its group again, so the caption shows what the
    // toggle holds and not merely what was asked for.
    UpdateSubcaption(bound->IsOn());
}

void ToggleGlobalMaskBinding::UpdateSubcaption(bool on) {
    if (subcaption) subcaption->SetText(on ? SUBCAPTION_ON : SUBCAPTION_OFF);
}

void ToggleGlobalMaskBinding::SubscribeToSwitch() {
    if (GlobalMaskingSettings* settings = GlobalMaskingSettings::I()) {
        if (!_subscribed) Subscribe(*settings);
        return;
    }
    StartRoutine(WaitForSwitch());
}

void ToggleGlobalMaskBinding::Subscribe(GlobalMaskingSettings& settings) {
    settings.OnGlobalChanged.AddListener(this, &ToggleGlobalMaskBinding::OnGlobalChanged);
    _subscribed = true;
    // Called last, so an override runs with the listener and the flag already in place.
    OnSubscribed(settings);
}

Routine ToggleGlobalMaskBinding::WaitForSwitch() {
    // Counted in unscaled time, so a paused or slowed game clock does not stretch the wait.
    const double giveUpAt = Time::unscaledTime + SWITCH_WAIT_SECONDS;
    while (!GlobalMaskingSettings::I()) {
        if (Time::unscaledTime >= giveUpAt) co_return;
        co_await NextFrame();
    }
    // Another call may have subscribed while this routine waited; a second listener would handle
    // each change twice.
    if (_subscribed) co_return;
    GlobalMaskingSettings& settings = *GlobalMaskingSettings::I();
    Subscribe(settings);
    // The switch may hold another value than the stored one shown on enabling, so the toggle is
    // brought up to date here.
    SetToggleSilently(settings.Enabled());
}

Routine ToggleGlobalMaskBinding::ResyncNextFrame() {
    co_await NextFrame();
    // ResyncValue is virtual and asked only now, so a derived panel that has subscribed meanwhile
    // can answer with the switch's own value.
    SetToggleSilently(ResyncValue());
}

void ToggleGlobalMaskBinding::OnToggleChanged(bool value) {
    // Without a live switch the choice still reaches the preferences, where a switch that awakes
    // later reads it.
    if (GlobalMaskingSettings* settings = GlobalMaskingSettings::I())
        settings->SetEnabled(value);
    else
        GlobalMaskingSettings::SetEnabledPersisted(value);
    // Done here as well because OnGlobalChanged brings no update when there is no subscription or
    // the switch already had this value.
    UpdateSubcaption(value);
}

// The silent update keeps this from calling OnToggleChanged and sending the value back to the
// switch.
void ToggleGlobalMaskBinding::OnGlobalChanged(bool enabled) { SetToggleSilently(enabled); }
