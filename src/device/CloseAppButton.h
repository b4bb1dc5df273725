// CloseAppButton: closes the app at once (removes the Android task, then asks the engine to quit).
#pragma once

#include "engine/core/Behaviour.h"
#include "platform/android/AndroidSystem.h"

class CloseAppButton : public eng::Behaviour {
public:
    // Remove the task instead of first sending it to the back.
    bool androidRemoveTask = true;

    void QuitApp();

private:
    plat::AndroidResult CloseAndroidTask(plat::AndroidSystem& android) const;
};
