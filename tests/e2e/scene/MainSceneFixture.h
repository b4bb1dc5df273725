// MainSceneFixture: the main scene "MainApp" built in-process on an off-screen display, with the
// bundled content, fake pages and in-memory preferences, and the taps and screenshots tests use on it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "app/mainscene/MainScene.h"
#include "browse/ChannelListView.h"
#include "device/DailyScreenTimeLimiter.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "parent/ParentAdminModeService.h"
#include "platform/device/DeviceClock.h"
#include "platform/device/TrustedClock.h"
#include "platform/files/DataFolders.h"
#include "platform/image/ImageCodec.h"
#include "platform/prefs/Prefs.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/webview/WebPageFactory.h"
#include "platform/webview/fake/FakeWebPage.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"
#include "support/TempDir.h"
#include "support/UiInput.h"

namespace scene_tests {

using namespace eng;

constexpr int WIDTH = 1280;
constexpr int HEIGHT = 720;

class MainSceneTest : public testing::Test {
protected:
    void SetUp() override {
        plat::DisplayOptions options;
        options.headless = true;
        options.window.width = WIDTH;
        options.window.height = HEIGHT;
        std::string error;
        display = plat::SdlDisplay::Create(options, &error);
        if (!display) GTEST_SKIP() << "no off-screen display: " << error;
        Log::SetStderrEnabled(false);
        // Pages are fakes: opening a channel needs no browser.
        singletons.UsePages([this] { return Task<std::shared_ptr<plat::IWebPage>>::FromResult(page); });
        singletons.UseFolders(persistent.Path(), std::string(TAVOLIN_SOURCE_DIR) + "/assets");
        singletons.UseMemoryPrefs();
        PrepareStore();
        engine.LoadScene("MainApp", BuildMainScene);
        ASSERT_TRUE(engine.RunUntilReal([] {
            auto* list = FindObjectOfType<ChannelListView>();
            return list && !list->VisibleItems().empty();
        }));
        engine.RunFrames(2);
    }
    // Preferences a test wants in place before the scene starts.
    virtual void PrepareStore() {}
    // A thirty-minute allowance running today with `remainingSeconds` left when the app starts, on a
    // manual date.
    void StoreRunningAllowance(int remainingSeconds);

    void TearDown() override {
        Engine::Reset();
        plat::TrustedClock::Restart();
        Log::SetStderrEnabled(true);
    }

public:
    static SceneObject* Named(const std::string& name) {
        for (Transform* transform : FindObjectsOfType<Transform>(true))
            if (transform->GameObject()->Name() == name) return transform->GameObject();
        return nullptr;
    }
    static bool Shown(const std::string& name) {
        SceneObject* object = Named(name);
        return object && object->ActiveInHierarchy();
    }

protected:
    void TapNamed(const std::string& name) {
        SceneObject* object = Named(name);
        ASSERT_NE(object, nullptr) << name;
        input.TapObject(object);
        engine.RunFrames(2);
    }
    void TypePin(const std::string& pin) {
        TapNamed("ParentEntry");
        ASSERT_TRUE(Shown("PinDoorCanvas"));
        for (char digit : pin) TapNamed(std::string("Key") + digit);
    }
    // With the built-in PIN; the prompt to choose one's own is put off.
    bool EnterParentMode() {
        TypePin("5870");
        if (!engine.RunUntilReal([] { return ParentAdminModeService::Instance()->IsParentAdmin(); }))
            return false;
        engine.RunFrames(1);
        if (Shown("DefaultPinPrompt")) TapNamed("PinLater");
        return !Shown("DefaultPinPrompt");
    }
    void Save(const std::string& file) {
        engine.RunFrames(2);
        std::string error;
        EXPECT_TRUE(display->SaveScreenshot(std::string(TAVOLIN_BINARY_DIR) + "/" + file, &error)) << error;
    }

    // The drawn colour at a screen point (as UiInput gives them), read from a screenshot.
    Rgba8 PixelAt(Vector2 screenPoint) {
        engine.RunFrames(2);
        const std::filesystem::path shot = persistent / "probe.png";
        std::string error;
        EXPECT_TRUE(display->SaveScreenshot(shot.string(), &error)) << error;
        std::ifstream file(shot, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        Texture2D image;
        EXPECT_TRUE(plat::ImageCodec::Decode(bytes, image, &error)) << error;
        // Screen points count from the bottom, the picture's rows from the top.
        return image.GetPixel(int(screenPoint.x), image.Height() - 1 - int(screenPoint.y));
    }

    std::shared_ptr<plat::FakeWebPage> page = std::make_shared<plat::FakeWebPage>();
    testing_support::TempDir persistent;
    testing_support::ScopedSingletons singletons;
    std::unique_ptr<plat::SdlDisplay> display;
    testing_support::EngineHarness engine;
    testing_support::UiInput input{engine, WIDTH, HEIGHT};
};

inline void MainSceneTest::StoreRunningAllowance(int remainingSeconds) {
    auto today = std::make_shared<plat::ManualDeviceClock>();
    singletons.UseClock(today);
    plat::TrustedClock::Restart();
    plat::Prefs& store = plat::Prefs::Instance();
    store.SetInt(DailyScreenTimeLimiter::PP_ENABLED, 1);
    store.SetInt(DailyScreenTimeLimiter::PP_HOURS, 0);
    store.SetInt(DailyScreenTimeLimiter::PP_MINUTES, 30);
    store.SetInt(DailyScreenTimeLimiter::PP_REMAINING_SEC, remainingSeconds);
    store.SetString(DailyScreenTimeLimiter::PP_LAST_RESET_YYYYMMDD, today->LocalDateYmd());
}

// Today's allowance almost spent when the app starts.
class MainSceneLastSecondsTest : public MainSceneTest {
protected:
    void PrepareStore() override { StoreRunningAllowance(3); }
};

// Six minutes and two seconds left of a thirty-minute allowance.
class MainSceneLastMinutesTest : public MainSceneTest {
protected:
    void PrepareStore() override { StoreRunningAllowance(362); }
};

}  // namespace scene_tests
