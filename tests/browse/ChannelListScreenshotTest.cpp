// A headless drawing of the channel list with the default templates and real thumbnails, in the
// child's mode and in parent mode (written to the build tree for a look).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ChannelListFixture.h"
#include "engine/input/Screen.h"
#include "platform/sdl/SdlDisplay.h"

using namespace eng;

namespace {

class ChannelListScreenshotTest : public ChannelListFixture {
protected:
    void SetUp() override {
        plat::DisplayOptions options;
        options.headless = true;
        options.window.width = 1280;
        options.window.height = 720;
        std::string error;
        display = plat::SdlDisplay::Create(options, &error);
        if (!display) GTEST_SKIP() << "no off-screen display: " << error;
    }
    ChannelItem Pictured(const std::string& id, const std::string& name, const std::string& category,
                         Color color, int userPref = 1) const {
        ChannelItem item = Channel(id, name, category, userPref);
        item.image.src = WritePicture(id, color);
        return item;
    }
    std::shared_ptr<Texture2D> Save(const std::string& file) {
        std::string error;
        EXPECT_TRUE(display->SaveScreenshot(std::string(TAVOLIN_BINARY_DIR) + "/" + file, &error)) << error;
        return display->GetRenderer().Capture();
    }

    std::unique_ptr<plat::SdlDisplay> display;
};

TEST_F(ChannelListScreenshotTest, ChildAndParentModes) {
    WriteBase({Pictured("a", "Les aventures de Petit Ours", "Dessins animés", {0.95f, 0.55f, 0.20f}, 4),
               Pictured("b", "Comptines et chansons", "Dessins animés", {0.30f, 0.65f, 0.95f}),
               Pictured("c", "La ferme des animaux", "Dessins animés", {0.35f, 0.75f, 0.35f}),
               Pictured("d", "Petits scientifiques", "Découvertes", {0.65f, 0.40f, 0.85f})});
    StartCatalogue();
    ParentAdminModeService* mode = StartParentMode();
    StartList();
    ASSERT_TRUE(engine.RunUntilReal([this] {
        for (const auto& [index, row] : list->VisibleItems())
            if (row->loadingIndicator->ActiveSelf()) return false;
        return true;
    }));
    engine.RunFrames(2);

    auto child = Save("browse_channel_list_child.png");
    // The first row's thumbnail (orange, the favourite) lies under its frame.
    ChannelListItem* first = list->VisibleItems().begin()->second.Get();
    Rect frame = static_cast<RectTransform*>(first->thumbnail->GetTransform())->WorldRect();
    Rgba8 inside =
        child->GetPixel(static_cast<int>(frame.x + 6), 720 - static_cast<int>(frame.y + frame.height / 2));
    EXPECT_GT(inside.r, inside.b + 60);

    // Each header's chevron: the open category's points down, a closed one's to the right. Ink at the
    // tip's side of the chevron's centre, none at the opposite side.
    auto inkAt = [&child](const Rect& area, Vector2 unit) {
        float reach = std::min(area.width, area.height) / 4;
        Vector2 point = area.Center() + unit * reach;
        Rgba8 pixel = child->GetPixel(static_cast<int>(point.x), 720 - 1 - static_cast<int>(point.y));
        return pixel.r > 215 && pixel.g > 215 && pixel.b > 215;
    };
    int checked = 0;
    for (const auto& [index, header] : list->VisibleHeaders()) {
        const std::string& category = list->Rows()[index].category;
        SCOPED_TRACE(category);
        Rect area = static_cast<RectTransform*>(header->GetTransform()->Find("Bar/Chevron"))->WorldRect();
        if (area.y < 0) continue;  // below the screen
        Vector2 tip = category == "Dessins animés" ? Vector2{0, -1} : Vector2{1, 0};
        EXPECT_TRUE(inkAt(area, tip));
        EXPECT_FALSE(inkAt(area, tip * -1.0f));
        ++checked;
    }
    EXPECT_GE(checked, 1);

    mode->Enter();
    engine.RunUntilReal([this] {
        for (const auto& [index, row] : list->VisibleItems())
            if (row->loadingIndicator->ActiveSelf()) return false;
        return true;
    });
    engine.RunFrames(2);
    Save("browse_channel_list_parent.png");
}

}  // namespace
