// GlobalMaskingSettings: the app-wide, persisted on/off switch of all click masking; one instance,
// kept alive across scene loads, reached through I().
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"

class GlobalMaskingSettings : public eng::Behaviour {
public:
    static constexpr const char* PrefKey = "UIMasks.GlobalEnabled";

    bool defaultEnabled = true;
    // Raised with the new value whenever Enabled changes.
    eng::Event<bool> OnGlobalChanged;

    // The live instance, or null.
    static GlobalMaskingSettings* I();

    bool Enabled() const { return _enabled; }
    // Changes, stores and announces the switch; nothing when it already has that value.
    void SetEnabled(bool enabled);

    // The stored switch: on exactly when the stored integer is 1; `defaultIfMissing` when none is.
    static bool ReadEnabledFromPrefs(bool defaultIfMissing);
    // Stores the switch, then brings the instance (if any) up to date, announcing a change.
    static void SetEnabledPersisted(bool enabled);

    void Awake() override;
    void OnDestroy() override;

private:
    // Sets Enabled and raises OnGlobalChanged when the value differs.
    void ApplyChange(bool enabled);

    bool _enabled = true;
};
