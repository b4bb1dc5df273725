// StayInChannelsSetting: the parent setting "Rester dans les chaînes choisies" — whether what a page
// starts on its own is held to the curated channels — stored in the preferences, on when missing.
#pragma once

#include "engine/core/Event.h"

class StayInChannelsSetting {
public:
    static constexpr const char* PrefKey = "UserPref.StayInChannels";

    static bool IsOn();
    // Raised on the main thread when the stored value may have changed (its key, or the whole store).
    static eng::Event<>& Changed();
    // Stores the choice and saves the store at once.
    static void Set(bool on);
};
