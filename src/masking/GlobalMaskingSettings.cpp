// GlobalMaskingSettings: the single instance, its stored value under "UIMasks.GlobalEnabled", and the
// change announcements.
#include "masking/GlobalMaskingSettings.h"

#include "engine/core/Format.h"
#include "engine/core/KeptInstance.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "platform/prefs/Prefs.h"

using namespace eng;

// Holds the masking switch in memory and mirrors it in the preferences. A change enters through
// the instance's SetEnabled or, when there may be no instance, through the static
// SetEnabledPersisted; both store the value before listeners hear of it.
GlobalMaskingSettings* GlobalMaskingSettings::I() { return KeptInstance<GlobalMaskingSettings>::Get(); }

void GlobalMaskingSettings::Awake() {
    // An instance that fails the claim stops here, before it reads the stored value.
    if (!KeptInstance<GlobalMaskingSettings>::Claim(this)) return;
    _enabled = ReadEnabledFromPrefs(defaultEnabled);
}

void GlobalMaskingSettings::OnDestroy() { KeptInstance<GlobalMaskingSettings>::Release(this); }

void GlobalMaskingSettings::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    // Set before the value is stored: SetEnabledPersisted calls ApplyChange on the live instance,
    // which then finds no difference and stays silent, so the listeners hear of the change once,
    // from the Invoke below.
    _enabled = enabled;
    SetEnabledPersisted(enabled);
    OnGlobalChanged.Invoke(_enabled);
    Log::Info(Format("[GlobalMasking] Enabled = {0}", enabled));
}

bool GlobalMaskingSettings::ReadEnabledFromPrefs(bool defaultIfMissing) {
    return plat::Prefs::Instance().GetInt(PrefKey, defaultIfMissing ? 1 : 0) == 1;
}

void GlobalMaskingSettings::SetEnabledPersisted(bool enabled) {
    plat::Prefs& prefs = plat::Prefs::Instance();
    prefs.SetInt(PrefKey, enabled ? 1 : 0);
    prefs.Save();
    if (GlobalMaskingSettings* instance = I()) instance->ApplyChange(enabled);
}

void GlobalMaskingSettings::ApplyChange(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    OnGlobalChanged.Invoke(enabled);
}
