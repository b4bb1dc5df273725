// The developer gallery: its controls work when tapped, the drop-down among them.
#include <gtest/gtest.h>

#include "app/UiGalleryScene.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Text.h"
#include "support/EngineHarness.h"
#include "support/UiInput.h"

using namespace eng;

namespace {

TEST(UiGallery, TheButtonCountsClicksAndTheDropDownPicksAColour) {
    testing_support::EngineHarness engine;
    testing_support::UiInput input(engine, 1280, 720);
    engine.LoadScene("UiGallery", BuildUiGalleryScene);
    engine.RunFrames(1);

    input.TapObject(FindObjectByName("GalleryButton"));
    EXPECT_EQ(FindObjectByName("ClickStatus")->GetComponent<Text>()->text(), "Clicked 1 time");

    auto* dropdown = FindObjectByName("ColourDropdown")->GetComponent<Dropdown>();
    EXPECT_EQ(dropdown->captionText->text(), "Red");
    input.TapObject(dropdown->gameObject());
    ASSERT_TRUE(dropdown->IsExpanded());
    SceneObject* blue = FindObjectByName("Item 2: Blue");
    ASSERT_NE(blue, nullptr);
    input.TapObject(blue);
    EXPECT_FALSE(dropdown->IsExpanded());
    EXPECT_EQ(dropdown->value(), 2);
    EXPECT_EQ(dropdown->captionText->text(), "Blue");
    EXPECT_TRUE(engine.log().Contains("UiGallery: colour 2 picked"));
}

}  // namespace
