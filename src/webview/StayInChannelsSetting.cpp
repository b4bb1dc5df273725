// StayInChannelsSetting: 1 or 0 under its key; anything but 0 reads as on. The value read is kept
// until the store says the key (or the whole store) changed.
#include "webview/StayInChannelsSetting.h"

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "platform/prefs/Prefs.h"

namespace {

// Main thread only, as the store's change notices are.
struct CachedValue {
    std::optional<bool> on;
    CachedValue() {
        plat::Prefs::AddChangeListener([this](std::string_view key) {
            if (key.empty() || key == StayInChannelsSetting::PrefKey) on.reset();
        });
    }
};

}  // namespace

bool StayInChannelsSetting::IsOn() {
    static CachedValue cached;
    if (!cached.on) cached.on = plat::Prefs::Instance().GetInt(PrefKey, 1) != 0;
    return *cached.on;
}

void StayInChannelsSetting::Set(bool on) {
    plat::Prefs::Instance().SetInt(PrefKey, on ? 1 : 0);
    plat::Prefs::Instance().Save();
    eng::Log::Info(std::string("[Réglages] Rester dans les chaînes choisies = ") + (on ? "1" : "0"));
}
