// ShowAndFadeImageOnClick: the missing-picture warning, the random placement behind the button, the
// real-time fade and its end, a restart by a second tap, and the instant fade.
#include "WidgetsFixture.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "widgets/ShowAndFadeImageOnClick.h"

using eng::Vector3;

namespace {

// Puts the click effect on a button, invokes the button's click event and follows the picture as
// engine time advances. Effect() builds the panel and must run before Tap(), Splash() or
// SplashShown(), which use the pointers it stores. A tap shows, moves and fades the picture; the
// tests then compare it with this rest position, which the end of a timed fade must bring back.
// The default fade lasts 0.8 s, and the advances are chosen around that length.
const Vector3 kRestPosition{30, -20, 0};
// The alpha of 0.5 differs from both ends of the fade, so a test can tell an untouched picture
// from one just shown or faded out.
const eng::Color kRestColour{0.2f, 0.6f, 1, 0.5f};

class ShowAndFadeImageOnClickTest : public WidgetsFixture {
protected:
    // The time scale is static and outlives the fixture, so a test that stops time would otherwise
    // stop it for the tests after it.
    ~ShowAndFadeImageOnClickTest() override { eng::Time::timeScale = 1; }

    // A panel holding a button and, after it, the splash picture; the effect sits on the button.
    ShowAndFadeImageOnClick* Effect(const std::function<void(ShowAndFadeImageOnClick&)>& configure = {}) {
        eng::SceneObject* panel = NewUiObject("Panel", {400, 400});
        // Gives the button an earlier sibling, so that it is not at index 0 and the picture has to
        // land between the two.
        eng::SceneObject* before = NewUiObject("Title", {50, 50}, panel->GetTransform());
        eng::SceneObject* buttonObject = NewUiObject("Play", {100, 100}, panel->GetTransform());
        eng::SceneObject* splash = NewUiObject("Splash", {120, 120}, panel->GetTransform());
        (void)before;
        picture = splash->AddComponent<eng::Image>();
        picture->SetColor(kRestColour);
        splash->GetTransform()->SetLocalPosition(kRestPosition);
        // Hidden from the start, so that a visible picture can be credited to the tap.
        splash->SetActive(false);

        // Kept inactive until the effect has its picture: it checks for one on waking and disables
        // itself if there is none.
        buttonObject->SetActive(false);
        button = buttonObject->AddComponent<eng::Button>();
        auto* effect = buttonObject->AddComponent<ShowAndFadeImageOnClick>();
        effect->targetImage = picture;
        effect->randomZRotationDeg = 10;
        if (configure) configure(*effect);
        buttonObject->SetActive(true);
        return effect;
    }
    void Tap() { button->onClick.Invoke(); }
    eng::Transform& Splash() const { return *picture->GetTransform(); }
    bool SplashShown() const { return picture->GameObject()->ActiveSelf(); }

    eng::Button* button = nullptr;
    eng::Image* picture = nullptr;
};

TEST_F(ShowAndFadeImageOnClickTest, WithoutAPictureWarnsAndDisablesItself) {
    eng::SceneObject* object = NewUiObject("Sticker");
    object->SetActive(false);
    object->AddComponent<eng::Button>();
    // The target picture is left unset, which is the condition the warning reports once the object
    // is activated.
    auto* effect = object->AddComponent<ShowAndFadeImageOnClick>();
    object->SetActive(true);
    EXPECT_FALSE(effect->Enabled());
    EXPECT_TRUE(engine.log().Contains("[ShowAndFadeImageOnClick] Aucune Image assignée sur 'Sticker'."));
}

TEST_F(ShowAndFadeImageOnClickTest, ATapShowsThePictureBehindTheButtonAtARandomPlaceSizeAndTilt) {
    Effect();
    // Repeated because the placement is random. The taps also follow each other without a pause,
    // so measuring from the rest position shows that the shifts do not add up.
    for (int i = 0; i < 20; ++i) {
        Tap();
        EXPECT_TRUE(SplashShown());
        EXPECT_EQ(picture->GetColor(), kRestColour.WithAlpha(1));
        EXPECT_EQ(Splash().GetSiblingIndex(), button->GetTransform()->GetSiblingIndex() - 1);
        const Vector3 shift = Splash().LocalPosition() - kRestPosition;
        EXPECT_LE(std::abs(shift.x), 8);
        EXPECT_LE(std::abs(shift.y), 8);
        EXPECT_FLOAT_EQ(shift.z, 0);
        // The size varies by 5% around 1, and the check after these two limits requires the same
        // factor in x and y.
        EXPECT_GE(Splash().LocalScale().x, 0.95f - 1e-5f);
        EXPECT_LE(Splash().LocalScale().x, 1.05f + 1e-5f);
        EXPECT_FLOAT_EQ(Splash().LocalScale().x, Splash().LocalScale().y);
        EXPECT_LE(std::abs(TiltOf(Splash())), 10 + 1e-3);
    }
}

TEST_F(ShowAndFadeImageOnClickTest, LeavesTheOrderAloneWhenThePictureHasAnotherParent) {
    Effect([](ShowAndFadeImageOnClick& e) { e.placeBelowButton = true; });
    // Sibling indices of different parents cannot be compared, so the effect must leave the order
    // alone here even though placeBelowButton is set.
    Splash().SetParent(canvas->GetTransform());
    const int index = Splash().GetSiblingIndex();
    Tap();
    EXPECT_EQ(Splash().GetSiblingIndex(), index);
}

TEST_F(ShowAndFadeImageOnClickTest, FadesAlongTheCurveInRealTimeThenHidesAndRestoresThePlacement) {
    Effect();
    eng::Time::timeScale = 0;  // a paused game does not hold the fade
    Tap();
    engine.Advance(0.4);
    // Half way along the ease-in-out from 1 to 0.
    EXPECT_NEAR(picture->GetColor().a, 0.5f, 0.03f);
    EXPECT_TRUE(SplashShown());

    // Brings the total to 0.82 s, just past the end of the fade.
    engine.Advance(0.42);
    EXPECT_FALSE(SplashShown());
    // The placement is restored but the alpha is not: it stays at 0 until the next tap sets it to
    // 1.
    EXPECT_FLOAT_EQ(picture->GetColor().a, 0);
    EXPECT_EQ(Splash().LocalPosition(), kRestPosition);
    EXPECT_EQ(Splash().LocalScale(), Vector3::one);
    EXPECT_NEAR(TiltOf(Splash()), 0, 1e-3);
}

TEST_F(ShowAndFadeImageOnClickTest, ASecondQuickTapRestartsTheFadeAtFullOpacityAndANewPlace) {
    auto* effect = Effect([](ShowAndFadeImageOnClick& e) { e.deactivateAtEnd = true; });
    Tap();
    engine.Advance(0.5);
    const Vector3 firstPlace = Splash().LocalPosition();
    // Makes sure the first fade is past its middle, so the full opacity after the second tap must
    // come from a restart.
    ASSERT_LT(picture->GetColor().a, 0.5f);

    Tap();
    EXPECT_FLOAT_EQ(picture->GetColor().a, 1);
    EXPECT_NE(Splash().LocalPosition(), firstPlace);
    // The first fade would have ended 0.3 s from now; the new one runs its full 0.8 s.
    engine.Advance(0.6);
    EXPECT_TRUE(SplashShown());
    EXPECT_TRUE(effect->IsFading());
    // Now 0.85 s after the second tap, past the 0.8 s of the new fade.
    engine.Advance(0.25);
    EXPECT_FALSE(SplashShown());
    EXPECT_FALSE(effect->IsFading());
}

TEST_F(ShowAndFadeImageOnClickTest, AFadeOfNoDurationHidesAtOnceAndKeepsTheRandomPlacement) {
    auto* effect = Effect([](ShowAndFadeImageOnClick& e) { e.fadeDuration = 0; });
    Tap();
    // No frame has run since the tap, so the hiding happens within the click itself.
    EXPECT_FALSE(SplashShown());
    EXPECT_FALSE(effect->IsFading());
    EXPECT_FLOAT_EQ(picture->GetColor().a, 0);
    const Vector3 placed = Splash().LocalPosition();
    EXPECT_NE(placed, kRestPosition);
    // Running frames shows that no fade is left over that would put the picture back later.
    engine.RunFrames(5);
    EXPECT_EQ(Splash().LocalPosition(), placed);
}

TEST_F(ShowAndFadeImageOnClickTest, KeepsThePictureShownAtTheEndWithoutDeactivateAtEnd) {
    Effect([](ShowAndFadeImageOnClick& e) { e.deactivateAtEnd = false; });
    Tap();
    engine.Advance(1);
    // The object stays active although its alpha of 0 makes it invisible; the placement is
    // restored all the same.
    EXPECT_TRUE(SplashShown());
    EXPECT_FLOAT_EQ(picture->GetColor().a, 0);
    EXPECT_EQ(Splash().LocalPosition(), kRestPosition);
}

}  // namespace
