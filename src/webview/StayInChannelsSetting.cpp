// StayInChannelsSetting: 1 or 0 under its key; anything but 0 reads as on.
#include "webview/StayInChannelsSetting.h"

#include <string>

#include "engine/core/Log.h"
#include "platform/prefs/Prefs.h"

bool StayInChannelsSetting::IsOn() { return plat::Prefs::Instance().GetInt(PrefKey, 1) != 0; }

void StayInChannelsSetting::Set(bool on) {
    plat::Prefs::Instance().SetInt(PrefKey, on ? 1 : 0);
    plat::Prefs::Instance().Save();
    eng::Log::Info(std::string("[Réglages] Rester dans les chaînes choisies = ") + (on ? "1" : "0"));
}
