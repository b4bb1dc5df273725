// ToolbarButtons: the back, forward, home, reload and stop buttons of a web view toolbar, wired once
// for the router's toolbar, the toolbar binder and the home button set: each set button runs its
// action for as long as the component that wired it lives.
#pragma once

#include <functional>

#include "engine/core/Object.h"
#include "engine/ui/Button.h"

class ChannelWebViewRouter;

struct ToolbarButtons {
    eng::Ref<eng::Button> back;
    eng::Ref<eng::Button> forward;
    eng::Ref<eng::Button> home;
    eng::Ref<eng::Button> reload;
    eng::Ref<eng::Button> stop;
};

struct ToolbarActions {
    std::function<void()> back;
    std::function<void()> forward;
    std::function<void()> home;
    std::function<void()> reload;
    std::function<void()> stop;
};

// Each button that is set runs its action (when set) on a click, until `owner` is destroyed.
void WireToolbarButtons(eng::Object& owner, const ToolbarButtons& buttons, const ToolbarActions& actions);

// The router's own: back, forward and home start as the router's tasks, reload and stop are calls.
ToolbarActions RouterToolbarActions(ChannelWebViewRouter& router);

// Reload is usable while nothing loads, stop while something does.
void ShowLoadingOn(const ToolbarButtons& buttons, bool loading);
