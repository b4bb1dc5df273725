// SettingsHealthNotice: in parent mode, one calm line about the settings' file when the parent
// should know: changes that cannot be saved now (a full disk, a read-only folder, a lock), or a
// damaged file that was repaired (what came back, and from when).
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "platform/prefs/Prefs.h"

class SettingsHealthNotice : public eng::Behaviour {
public:
    // The strip shown with the message, and its text.
    eng::Ref<eng::SceneObject> strip;
    eng::Ref<eng::Text> messageText;
    // How often the store's state is looked at.
    float checkEverySeconds = 0.5f;

    // The message for the store's state ("" when all is well). A fault wins over the repair.
    static std::string MessageFor(plat::PrefsWriteFault fault, const plat::PrefsRepair& repair);

    void Start() override;
    void Update() override;

private:
    void Refresh();

    float _sinceCheck = 0;
};
