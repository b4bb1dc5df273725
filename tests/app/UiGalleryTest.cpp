// The developer gallery: its controls work when tapped, the drop-down among them; the software
// renderer's fast paths draw it as triangles would.
#include <gtest/gtest.h>

#include "app/UiGalleryScene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "platform/sdl/SdlDisplay.h"
#include "platform/sdl/SdlRenderer.h"
#include "support/EngineHarness.h"
#include "support/FrameCompare.h"
#include "support/UiInput.h"

using namespace eng;

namespace {

TEST(UiGallery, TheButtonCountsClicksAndTheDropDownPicksAColour) {
    testing_support::EngineHarness engine;
    testing_support::UiInput input(engine, 1280, 720);
    engine.LoadScene("UiGallery", BuildUiGalleryScene);
    engine.RunFrames(1);

    input.TapObject(FindObjectByName("GalleryButton"));
    EXPECT_EQ(FindObjectByName("ClickStatus")->GetComponent<Text>()->GetText(), "Clicked 1 time");

    auto* dropdown = FindObjectByName("ColourDropdown")->GetComponent<Dropdown>();
    EXPECT_EQ(dropdown->captionText->GetText(), "Red");
    input.TapObject(dropdown->GameObject());
    ASSERT_TRUE(dropdown->IsExpanded());
    SceneObject* blue = FindObjectByName("Item 2: Blue");
    ASSERT_NE(blue, nullptr);
    input.TapObject(blue);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->GetValue(), 2);
    EXPECT_EQ(dropdown->captionText->GetText(), "Blue");
    EXPECT_TRUE(engine.log().Contains("[UiGallery] Colour 2 picked"));
}

TEST(UiGallery, FastPathsDrawItLikeTriangles) {
    testing_support::EngineHarness engine;
    plat::DisplayOptions options;
    options.headless = true;
    std::string error;
    auto display = plat::SdlDisplay::Create(options, &error);
    if (!display) GTEST_SKIP() << "no off-screen display: " << error;
    engine.LoadScene("UiGallery", BuildUiGalleryScene);
    engine.RunFrames(2);
    plat::SdlRenderer& renderer = display->GetRenderer();
    display->DrawFrame();
    auto fast = renderer.Capture();
    renderer.SetFastPaths(false);
    display->DrawFrame();
    auto triangles = renderer.Capture();
    ASSERT_TRUE(fast && triangles);
    // Edges may land half a pixel apart, leaving stray pixels at rounded corners and small glyphs;
    // colours, pictures and the places of things must be the same.
    auto difference = testing_support::CompareFrames(*fast, *triangles, 24, 1);
    ASSERT_TRUE(difference.sameSize);
    EXPECT_LT(difference.farShare, 0.003);
    Engine::Reset();
}

}  // namespace
