// StartupScreen: the calm screen the start-up scenes share — the app's name, a progress bar and a
// status line.
#pragma once

#include <memory>

#include "platform/net/NetworkBudget.h"

namespace eng {
class RichText;
class SceneObject;
class Slider;
}  // namespace eng

struct StartupScreen {
    eng::SceneObject* root = nullptr;
    eng::Slider* progress = nullptr;
    eng::RichText* status = nullptr;
};

// Builds the screen (and the scene's event system) with `statusText` shown until a component
// replaces it.
StartupScreen BuildStartupScreen(const char* statusText);
// For a scene whose work has no progress of its own: the bar fills with the network time spent
// against what `budget` has left, so a wait never looks frozen.
void ShowTimeWhileWaiting(const StartupScreen& screen, std::shared_ptr<plat::NetworkBudget> budget);
