// SdlTestScene: the headless display and canvas shared by the rendering tests.
#include "SdlTestScene.h"

#include <gtest/gtest.h>

#include "engine/input/Screen.h"

namespace sdl_test {

// Sets up a small headless screen with one canvas, on which tests place objects, run a frame and
// probe the captured pixels. The screen state is reset first, then the display is created and its
// hooks installed, and the canvas is fitted last, once the screen has its size.
HeadlessScene::HeadlessScene() {
    eng::Screen::Reset();
    plat::DisplayOptions options;
    options.headless = true;
    options.window.width = kWidth;
    options.window.height = kHeight;
    options.background = kBackground;
    std::string error;
    display = plat::SdlDisplay::Create(options, &error);
    // A constructor cannot use ASSERT_TRUE, which returns from the function, so the failure is
    // recorded and the pointer checked separately.
    EXPECT_TRUE(display) << error;
    if (display) display->InstallHooks();
    eng::SceneObject* root = eng::SceneObject::CreateWith<eng::RectTransform>("Canvas");
    canvas = root->AddComponent<eng::Canvas>();
    canvas->FitToScreen();
}

std::shared_ptr<eng::Texture2D> HeadlessScene::RenderFrame() {
    engine.RunFrames(1);
    return display->GetRenderer().Capture();
}

eng::Rgba8 HeadlessScene::At(const eng::Texture2D& frame, int x, int y) {
    // Texture rows count from the top: with 120 rows, y = 0 reads row 119.
    return frame.GetPixel(x, frame.Height() - 1 - y);
}

eng::SceneObject* HeadlessScene::MakeRect(const char* name, eng::Transform* parent, eng::Rect area) {
    eng::SceneObject* object =
        eng::SceneObject::CreateWith<eng::RectTransform>(name, parent ? parent : canvas->GetTransform());
    auto* rect = static_cast<eng::RectTransform*>(object->GetTransform());
    rect->SetPlacement(eng::Vector2::zero, eng::Vector2::zero, eng::Vector2::zero, area.Position(),
                       area.Size());
    return object;
}

}  // namespace sdl_test
