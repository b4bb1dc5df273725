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
    eng::Event<> changed;
    CachedValue() {
        plat::Prefs::AddChangeListener([this](std::string_view key) {
            if (!key.empty() && key != StayInChannelsSetting::PrefKey) return;
            on.reset();
            changed.Invoke();
        });
    }
};

CachedValue& Cached() {
    static CachedValue cached;
    return cached;
}

}  // namespace

bool StayInChannelsSetting::IsOn() {
    CachedValue& cached = Cached();
    if (!cached.on) cached.on = plat::Prefs::Instance().GetInt(PrefKey, 1) != 0;
    return *cached.on;
}

eng::Event<>& StayInChannelsSetting::Changed() { return Cached().changed; }

void StayInChannelsSetting::Set(bool on) {
    plat::Prefs::Instance().SetInt(PrefKey, on ? 1 : 0);
    plat::Prefs::Instance().Save();
    eng::Log::Info(std::string("[Réglages] Rester dans les chaînes choisies = ") + (on ? "1" : "0"));
}
