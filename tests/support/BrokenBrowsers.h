// BrokenBrowsers: programs to give the app as its browser that fail the way real browsers can — one
// that exits at once, and one that speaks the DevTools pipe protocol but cannot make a page.
#pragma once

#include <filesystem>

namespace testing_support {

// A browser that exits as soon as it starts; its path (written into `folder`).
std::filesystem::path ExitingBrowser(const std::filesystem::path& folder);
// A browser on the debugging pipe (fds 3 and 4) that answers every command with an empty result
// and Target.createTarget with a protocol error; its path (written into `folder`, run by python3).
std::filesystem::path PagelessBrowser(const std::filesystem::path& folder);

}  // namespace testing_support
