// EditingFixture: a real catalogue in temporary data folders, a toast manager whose toasts the test
// reads, the parent screens' orchestrator, a router on fake pages, and a channel form and picker
// overlay wired as a scene would wire them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "catalogue/ChannelsManager.h"
#include "editing/ChannelFormView.h"
#include "editing/WebViewPickerOverlay.h"
#include "editing/WebViewScreenshotter.h"
#include "engine/core/SceneObject.h"
#include "notify/NotificationManager.h"
#include "parent/ParentAdminUiOrchestrator.h"
#include "platform/webview/fake/FakeWebPage.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"
#include "webview/ChannelWebViewRouter.h"

// One shown toast as the parent reads it.
struct ShownToast {
    std::string key;
    std::string title;
    std::string message;
    bool operator==(const ShownToast&) const = default;
};
void PrintTo(const ShownToast& toast, std::ostream* out);

class EditingFixture : public ::testing::Test {
protected:
    EditingFixture();
    ~EditingFixture() override;

    // Writes the base list with one channel per (id, name) pair and starts the catalogue.
    void StartCatalogue(std::initializer_list<std::pair<const char*, const char*>> baseChannels);
    // Builds the screens; `configure` sets the form before it wakes.
    void BuildScreens(const std::function<void(ChannelFormView&)>& configure = {});
    // Runs frames until the router's web view has its page.
    void WaitForPage();

    // The toasts on screen, oldest first (a frame is run first so that queued toasts show).
    std::vector<ShownToast> Toasts();
    // Sets a field's text as if typed.
    static void Type(eng::InputField* field, const std::string& text) { field->SetText(text); }
    // PNG bytes of a w x h image of one colour.
    static std::vector<uint8_t> PngOf(int width, int height, eng::Rgba8 color);

    testing_support::TempDir persistent;
    testing_support::TempDir readOnly;
    testing_support::ScopedSingletons singletons;
    testing_support::EngineHarness engine;
    std::shared_ptr<plat::FakeWebPage> page = std::make_shared<plat::FakeWebPage>();

    ChannelsManager* catalogue = nullptr;
    NotificationManager* toasts = nullptr;
    ParentAdminUiOrchestrator* orchestrator = nullptr;
    ChannelWebViewRouter* router = nullptr;
    ChannelFormView* form = nullptr;
    WebViewPickerOverlay* overlay = nullptr;
    WebViewScreenshotter* screenshotter = nullptr;

    eng::SceneObject* listCanvas = nullptr;
    eng::SceneObject* formCanvas = nullptr;
    eng::SceneObject* webViewCanvas = nullptr;
    eng::SceneObject* overlayObject = nullptr;
    eng::InputField* nameField = nullptr;
    eng::InputField* idField = nullptr;
    eng::InputField* urlField = nullptr;
    eng::InputField* categoryField = nullptr;
    eng::InputField* tagsField = nullptr;
    eng::InputField* languagesField = nullptr;
    eng::Toggle* enabledToggle = nullptr;
    eng::Button* captureButton = nullptr;
    eng::Button* browseButton = nullptr;
    eng::Button* editMasksButton = nullptr;

private:
    void MakeToastManager();
    eng::InputField* MakeField(const char* name);
    eng::Button* MakeButton(const char* name, eng::Transform* parent);
};
