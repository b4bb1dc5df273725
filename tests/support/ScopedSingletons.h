// ScopedSingletons: swaps the process-wide services a test replaces (the prefs store, the device clock,
// the Android system, the data folders, the web page maker) and puts them back when it goes.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/android/AndroidSystem.h"
#include "platform/device/DeviceClock.h"
#include "platform/files/DataFolders.h"
#include "platform/prefs/Prefs.h"
#include "platform/webview/WebPageFactory.h"

namespace testing_support {

// Declare it before the engine and the objects that use the services, so they are gone before the
// services are put back. Only what a test swapped is put back, the last swap first; a program links
// only the services it swaps.
class ScopedSingletons {
public:
    ScopedSingletons() = default;
    ~ScopedSingletons() {
        for (auto undo = _undo.rbegin(); undo != _undo.rend(); ++undo) (*undo)();
    }
    ScopedSingletons(const ScopedSingletons&) = delete;
    ScopedSingletons& operator=(const ScopedSingletons&) = delete;

    // Installs `prefs` as the process-wide store (null: the default file reopened at next use). A store
    // this object installed before is closed at once, as when the app quits; the store found at the
    // first call comes back at the end.
    void UsePrefs(std::unique_ptr<plat::Prefs> prefs) {
        auto previous =
            std::make_shared<std::unique_ptr<plat::Prefs>>(plat::Prefs::SetInstance(std::move(prefs)));
        Once(_prefsSwapped, [previous] { plat::Prefs::SetInstance(std::move(*previous)); });
    }
    void UseMemoryPrefs() { UsePrefs(plat::Prefs::InMemory()); }
    // A store over `file`, opened as the app opens it when it starts.
    void UsePrefsFile(const std::filesystem::path& file) { UsePrefs(plat::Prefs::OpenFile(file)); }

    // The clock every date and time reading goes by; the system clock comes back at the end.
    void UseClock(std::shared_ptr<plat::DeviceClock> clock) {
        plat::DeviceClock::SetCurrent(std::move(clock));
        Once(_clockSwapped, [] { plat::DeviceClock::SetCurrent(nullptr); });
    }
    // The Android system (a simulated one); the off-Android default comes back at the end.
    void UseAndroid(std::shared_ptr<plat::AndroidSystem> android) {
        plat::AndroidSystem::SetCurrent(std::move(android));
        Once(_androidSwapped, [] { plat::AndroidSystem::SetCurrent(nullptr); });
    }
    // The app's own data folder and its shipped content's; the default places come back at the end.
    void UsePersistentFolder(const std::filesystem::path& folder) {
        plat::DataFolders::SetPersistentOverride(folder);
        Once(_foldersSwapped, [] { plat::DataFolders::ClearOverrides(); });
    }
    void UseReadOnlyFolder(const std::filesystem::path& folder) {
        plat::DataFolders::SetReadOnlyOverride(folder);
        Once(_foldersSwapped, [] { plat::DataFolders::ClearOverrides(); });
    }
    void UseFolders(const std::filesystem::path& persistent, const std::filesystem::path& readOnly) {
        UsePersistentFolder(persistent);
        UseReadOnlyFolder(readOnly);
    }
    // What every web view gets its page from; the browser comes back at the end.
    void UsePages(plat::WebPageCreator creator) {
        plat::WebPageFactory::SetCreator(std::move(creator));
        Once(_pagesSwapped, [] { plat::WebPageFactory::ResetCreator(); });
    }

private:
    // `undo` kept the first time a service is swapped: later swaps of it need no undo of their own.
    void Once(bool& swapped, std::function<void()> undo) {
        if (swapped) return;
        swapped = true;
        _undo.push_back(std::move(undo));
    }

    std::vector<std::function<void()>> _undo;
    bool _prefsSwapped = false;
    bool _clockSwapped = false;
    bool _androidSwapped = false;
    bool _foldersSwapped = false;
    bool _pagesSwapped = false;
};

}  // namespace testing_support
