// Several children in the real window: with two, the app starts on "Qui regarde ?" and a pick shows
// that child's list; changing child goes through the PIN; the limit screen of a child whose day is
// spent gives the parent "+15 min", exactly 900 s for that child only. With one child, none of it shows.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>

#include "AppWindow.h"
#include "ScreenPlaces.h"
#include "children/ChildKeys.h"
#include "children/ChildProfiles.h"
#include "parent/PinHash.h"
#include "platform/prefs/Prefs.h"

using namespace std::chrono_literals;
using e2e::Point;
using e2e::ScreenRect;
namespace places = e2e::places;

namespace {


bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char day[9];
    std::strftime(day, sizeof day, "%Y%m%d", &local);
    return day;
}

// The avatars' disc colours as drawn.
constexpr eng::Rgba8 ORANGE{242, 140, 51, 255};
constexpr eng::Rgba8 BLUE{66, 133, 224, 255};

// Whether the avatar's disc at `at` has `colour` (the figure covers the centre: read near the rim).
bool ShowsColour(const eng::Texture2D& screen, Point at, eng::Rgba8 colour) {
    const eng::Rgba8 p = screen.GetPixel(at.x, at.y - 64);
    auto near = [](int got, int want) { return std::abs(got - want) < 24; };
    return near(p.r, colour.r) && near(p.g, colour.g) && near(p.b, colour.b);
}

class ChildrenWindowTest : public e2e::AppWindowTest {
protected:
    // Léa (the device's first child, a fox in orange) has her whole day; Tom (a blue owl) has spent his.
    void StoreTwoChildren() {
        std::filesystem::create_directories(app.Data());
        auto prefs = plat::Prefs::OpenFile(app.Data() / plat::Prefs::FILE_NAME);
        ASSERT_TRUE(prefs);
        ChildProfiles profiles(*prefs);
        ASSERT_TRUE(profiles.Rename("1", "Léa"));
        profiles.SetAvatar("1", {AvatarFigure::Fox, AvatarColour::Orange});
        tom = *profiles.Add("Tom", {AvatarFigure::Owl, AvatarColour::Blue});
        // The parent's own PIN, of the built-in digits: no offer to choose one covers the picker.
        prefs->SetString("PinDoor.PIN", PinHash::Create("5870"));
        for (const std::string& id : {std::string("1"), tom}) {
            prefs->SetInt(ChildProfiles::Key(id, childkeys::ALLOWANCE_ENABLED), 1);
            prefs->SetInt(ChildProfiles::Key(id, childkeys::ALLOWANCE_HOURS), 1);
            prefs->SetInt(ChildProfiles::Key(id, childkeys::ALLOWANCE_MINUTES), 0);
            prefs->SetInt(ChildProfiles::Key(id, childkeys::REMAINING_SECONDS), id == tom ? 0 : 3600);
            prefs->SetString(ChildProfiles::Key(id, childkeys::LAST_RESET_YMD), Today());
            prefs->SetString(ChildProfiles::Key(id, childkeys::ALLOWANCE_YMD), Today());
        }
    }
    int StoredLeft(const std::string& id) const {
        auto prefs = plat::Prefs::OpenFile(app.Data() / plat::Prefs::FILE_NAME);
        return prefs ? prefs->GetInt(ChildProfiles::Key(id, childkeys::REMAINING_SECONDS), -1) : -2;
    }

    std::string tom;
};

TEST_F(ChildrenWindowTest, TwoChildrenPickTheirOwnAndChangingChildNeedsThePin) {
    StoreTwoChildren();
    ASSERT_TRUE(app.Start(e2e::MAIN_APP)) << app.Log();
    ASSERT_TRUE(app.WaitForScreen([&](const eng::Texture2D&) { return Has(app.ReadLine(places::PICKER_TITLE), "Qui regarde"); }))
        << "no picker; see " << app.Keep("children-start.png");
    app.Keep("children-picker.png");
    EXPECT_TRUE(ShowsColour(app.Screen(), places::FIRST_CHILD_AVATAR, ORANGE));
    EXPECT_TRUE(ShowsColour(app.Screen(), places::SECOND_CHILD_AVATAR, BLUE));
    EXPECT_TRUE(Has(app.ReadLine(places::FIRST_CHILD_NAME), "Léa")) << app.ReadLine(places::FIRST_CHILD_NAME);
    EXPECT_TRUE(Has(app.ReadLine(places::SECOND_CHILD_NAME), "Tom")) << app.ReadLine(places::SECOND_CHILD_NAME);

    // Léa picks hers: her list, her name in the top bar.
    ASSERT_TRUE(app.ClickUntilShown(places::FIRST_CHILD_AVATAR, [&](const eng::Texture2D& shot) {
        return !ShowsColour(shot, places::FIRST_CHILD_AVATAR, ORANGE);
    })) << "the picker stays; see " << app.Keep("children-after-pick.png");
    ASSERT_TRUE(app.ShowsAll({"Choisis", "Alphablocks"})) << "no list; see " << app.Keep("children-no-list.png");
    EXPECT_TRUE(app.WaitForScreen([&](const eng::Texture2D&) { return Has(app.ReadLine(places::TOP_BAR_BADGE_NAME), "Léa"); }))
        << app.ReadLine(places::TOP_BAR_BADGE_NAME) << "; see " << app.Keep("children-lea.png");
    app.Keep("children-lea-list.png");

    // Her brother cannot take over without the parent: the badge opens the PIN door.
    ASSERT_TRUE(app.PassPinDoorFrom(places::TOP_BAR_BADGE, false)) << app.Keep("children-pin.png");
    ASSERT_TRUE(app.WaitForScreen([&](const eng::Texture2D&) { return Has(app.ReadLine(places::PICKER_TITLE), "Qui regarde"); }))
        << "no picker after the PIN; see " << app.Keep("children-pin-picker.png");
    ASSERT_TRUE(app.ClickUntilShown(places::SECOND_CHILD_AVATAR,
                                    [&](const eng::Texture2D&) { return Has(app.ReadLine(places::LIMIT_MESSAGE), "fini"); }))
        << "Tom's day is spent; see " << app.Keep("children-tom.png") << "\n" << app.Log();
    app.Keep("children-tom-limit.png");

    // The parent gives Tom a quarter of an hour, today only: exactly 900 s, Léa's time untouched.
    ASSERT_TRUE(app.PassPinDoorFrom(places::PARENT_ENTRY, false)) << app.Keep("children-parent.png");
    app.Keep("children-extra-time.png");
    ASSERT_TRUE(app.ClickUntil(places::EXTRA_15_MINUTES, [&] { return StoredLeft(tom) > 0; })) << app.Keep("children-extra.png");
    EXPECT_EQ(StoredLeft(tom), 900) << "parent mode counts nothing";
    EXPECT_EQ(StoredLeft("1") > 3500, true);
}

TEST_F(ChildrenWindowTest, TheParentAddsDeletesAndSetsEachChildFromTheChildrenCard) {
    StoreTwoChildren();
    ASSERT_TRUE(app.Start(e2e::MAIN_APP)) << app.Log();
    // The picker first: before it shows, no orange is there to vanish either.
    ASSERT_TRUE(app.WaitForScreen([&](const eng::Texture2D& shot) { return ShowsColour(shot, places::FIRST_CHILD_AVATAR, ORANGE); }))
        << app.Keep("card-start.png");
    ASSERT_TRUE(app.ClickUntilShown(places::FIRST_CHILD_AVATAR, [&](const eng::Texture2D& shot) {
        return !ShowsColour(shot, places::FIRST_CHILD_AVATAR, ORANGE);
    })) << app.Keep("card-picker.png");
    ASSERT_TRUE(app.PassPinDoorFrom(places::PARENT_ENTRY, false)) << app.Keep("card-pin.png");
    ASSERT_TRUE(app.ClickUntilShown(places::SETTINGS, [&](const eng::Texture2D&) {
        return Has(app.ReadLine(places::SETTINGS_FOR), "Léa");
    })) << app.ReadLine(places::SETTINGS_FOR) << "; see " << app.Keep("card-settings.png");
    ASSERT_TRUE(app.ClickUntilShown(places::OPEN_CHILDREN, [&](const eng::Texture2D&) {
        const std::string shown = app.ReadScreen();
        return Has(shown, "Enfants") && Has(shown, "Tom");
    })) << app.Keep("card-open.png");
    ASSERT_TRUE(app.ClickUntilShown(places::ADD_CHILD, [&](const eng::Texture2D&) { return Has(app.ReadScreen(), "Nouvel"); }))
        << app.Keep("card-added.png");
    app.Keep("children-card.png");

    // Deleting asks first, naming the child and what goes with them.
    ASSERT_TRUE(app.ClickUntilShown(places::CHILD_ROW_DELETE[1], [&](const eng::Texture2D&) {
        return Has(app.ReadScreen(), "Supprimer Tom");
    })) << app.Keep("card-question.png");
    app.Keep("children-delete-question.png");
    EXPECT_TRUE(Has(app.ReadScreen(), "historique")) << app.ReadScreen();
    ASSERT_TRUE(app.ClickUntilShown(places::CONFIRM_CHILD_DELETE, [&](const eng::Texture2D&) {
        return !Has(app.ReadScreen(), "Tom");
    })) << app.Keep("card-deleted.png");
    {
        auto prefs = plat::Prefs::OpenFile(app.Data() / plat::Prefs::FILE_NAME);
        ASSERT_TRUE(prefs);
        const auto children = ChildProfiles(*prefs).All();
        ASSERT_EQ(children.size(), 2u);
        EXPECT_EQ(children[1].name, "Nouvel enfant");
        EXPECT_FALSE(prefs->HasKey(ChildProfiles::Key(tom, childkeys::REMAINING_SECONDS)));
    }

    // "Régler" on the new child: the settings show theirs.
    ASSERT_TRUE(app.ClickUntilShown(places::CHILD_ROW_SETTINGS[1], [&](const eng::Texture2D&) {
        return Has(app.ReadLine(places::SETTINGS_FOR), "Nouvel");
    })) << app.ReadLine(places::SETTINGS_FOR) << "; see " << app.Keep("card-settings-new.png");
    app.Keep("children-settings-of-new.png");
}

TEST_F(ChildrenWindowTest, OneChildSeesNeitherPickerNorBadge) {
    ASSERT_TRUE(app.Start(e2e::MAIN_APP)) << app.Log();
    ASSERT_TRUE(app.ShowsAll({"Choisis", "Alphablocks"})) << app.Keep("one-child.png");
    EXPECT_FALSE(Has(app.ReadScreen(), "Qui regarde"));
    // Where the badge would be, the top bar's own background.
    const eng::Rgba8 p = app.Screen().GetPixel(places::TOP_BAR_BADGE.x, places::TOP_BAR_BADGE.y);
    EXPECT_GT(p.r, 240);
    EXPECT_GT(p.g, 230);
    EXPECT_GT(p.b, 215);
}

}  // namespace
