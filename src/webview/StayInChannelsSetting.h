// StayInChannelsSetting: the parent setting "Rester dans les chaînes choisies" — whether what a page
// starts on its own is held to the curated channels — stored in the preferences, on when missing.
#pragma once

class StayInChannelsSetting {
public:
    static constexpr const char* PrefKey = "UserPref.StayInChannels";

    static bool IsOn();
    // Stores the choice and saves the store at once.
    static void Set(bool on);
};
