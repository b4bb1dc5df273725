// PageResetter: what silences a channel page and leaves it clean — its load stopped, its media
// emptied, a blank page, then the home page, each script and load waited for within a limit — and the scripts
// that pause or mute its media and read its address. A page that fails on any of it is logged and
// the rest goes on.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Task.h"
#include "platform/webview/IWebPage.h"

class PageResetter {
public:
    static constexpr int BLANK_LOAD_TIMEOUT_MS = 1500;
    static constexpr int HOME_LOAD_TIMEOUT_MS = 2000;
    // The longest wait for the kill-audio script of a reset.
    static constexpr int SCRIPT_TIMEOUT_MS = 1500;

    // Empty the media and load `blankHtml` after the stop.
    bool hardReset = true;
    std::string blankHtml;

    // Stops the load; with hardReset, empties every video and audio and waits for the blank page.
    eng::Task<void> ClearAsync(std::shared_ptr<plat::IWebPage> page) const;
    // Loads `url` and waits for it to finish, for HOME_LOAD_TIMEOUT_MS at most.
    static eng::Task<void> OpenHomeAsync(std::shared_ptr<plat::IWebPage> page, std::string url);
    // Pauses the videos, then mutes everything, in every frame; the first failure ends it.
    static eng::Task<void> PauseMediaAsync(std::shared_ptr<plat::IWebPage> page, bool mute, bool pauseVideos);
    // True when the page finishes a load within `timeoutMs`, false when the time runs out.
    static eng::Task<bool> WaitForLoadCompleteAsync(std::shared_ptr<plat::IWebPage> page, int timeoutMs);
};
