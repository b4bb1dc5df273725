// FullscreenWebView3D: the plane's size and placement for cameras, pivots and paddings, refits on
// screen and aspect changes, and the missing web view.
#include <gtest/gtest.h>

#include <array>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/render/Camera.h"
#include "platform/webview/WebPageFactory.h"
#include "platform/webview/fake/FakeWebPage.h"
#include "support/EngineHarness.h"
#include "support/ScopedSingletons.h"
#include "webview/FullscreenWebView3D.h"

using namespace eng;
using Pivot = FullscreenWebView3D::PivotMode;

namespace {

// Places a plane with a web view in front of a camera and compares its size and position with
// values worked out by hand. Build makes the scene, applies the test's settings before the plane
// wakes and runs the frames in which the first fit takes place; the test then reads the web view's
// size and the plane's transform. Where a single point is not enough, PlaneCorners rebuilds the
// four corners from the plane and ViewCorners takes the same corners from the camera. This
// tolerance absorbs float rounding and the six decimals of the expected numbers.
constexpr float TOLERANCE = 1e-4f;

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, TOLERANCE) << what;
    EXPECT_NEAR(actual.y, expected.y, TOLERANCE) << what;
    EXPECT_NEAR(actual.z, expected.z, TOLERANCE) << what;
}

class FitFixture : public ::testing::Test {
protected:
    FitFixture() {
        Log::SetStderrEnabled(false);
        // The fixed size gives cameras without an aspect of their own a ratio of 16:9, on which
        // the expected widths rely.
        Screen::SetSize(1600, 900);
        singletons.UsePages([this]() -> Task<std::shared_ptr<plat::IWebPage>> {
            return Task<std::shared_ptr<plat::IWebPage>>::FromResult(page);
        });
    }
    ~FitFixture() override {
        // Screen size and log output are set through static calls and would carry over into later
        // tests, so both are put back.
        Screen::Reset();
        Log::SetStderrEnabled(true);
    }

    // A main camera at `cameraPosition` turned by `cameraEuler`, and the plane with its web view;
    // `configure` sets the fit before it wakes. Runs the frames that bring the web view up.
    FullscreenWebView3D& Build(const std::function<void(Camera&, FullscreenWebView3D&)>& configure = {},
                               Vector3 cameraPosition = {}, Vector3 cameraEuler = {},
                               bool withWebView = true) {
        engine.LoadScene("FitTest", [&](Scene&) {
            auto* cameraObject = SceneObject::Create("Main Camera");
            // No test hands the camera to the fit, so the component has to find it by itself; the
            // tag marks it as the main camera.
            cameraObject->SetTag("MainCamera");
            cameraObject->GetTransform()->SetPosition(cameraPosition);
            cameraObject->GetTransform()->SetRotation(Quaternion::Euler(cameraEuler));
            camera = cameraObject->AddComponent<Camera>();
            auto* planeObject = SceneObject::Create("WebView3D");
            // Without a web view this pointer stays null, and PlaneCorners, which reads the size
            // through it, must not be called.
            if (withWebView) webView = planeObject->AddComponent<plat::WebView3D>();
            fit = planeObject->AddComponent<FullscreenWebView3D>();
            if (configure) configure(*camera, *fit);
        });
        engine.RunFrames(3);
        return *fit;
    }

    Vector3 PlanePosition() const { return fit->GetTransform()->Position(); }

    // The plane's corners (bottom-left, top-left, top-right, bottom-right) from its origin, size and pivot.
    std::array<Vector3, 4> PlaneCorners(Pivot pivot) const {
        const Quaternion rotation = fit->GetTransform()->Rotation();
        const Vector3 right = rotation * Vector3::right * (webView->Width() / 2);
        const Vector3 up = rotation * Vector3::up * (webView->Height() / 2);
        // Where each pivot lies, in half sizes from the centre, listed in the order of the
        // PivotMode values. The value is used as an index, so a change in the order of the enum
        // needs the same change here.
        static const std::array<Vector2, 9> origins{
            {{0, 0}, {-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}}};
        const Vector2 origin = origins[static_cast<int>(pivot)];
        // The plane's position is its pivot, so the way back to the centre subtracts the pivot's
        // offset. For BottomLeft, (-1, -1), the centre is the position plus right plus up.
        const Vector3 centre = PlanePosition() - origin.x * right - origin.y * up;
        return {centre - right - up, centre - right + up, centre + right + up, centre + right - up};
    }

    // The corners come in the same order as in PlaneCorners, since the tests compare them index by
    // index.
    std::array<Vector3, 4> ViewCorners(float distance) const {
        return {
            camera->ViewportToWorldPoint({0, 0, distance}), camera->ViewportToWorldPoint({0, 1, distance}),
            camera->ViewportToWorldPoint({1, 1, distance}), camera->ViewportToWorldPoint({1, 0, distance})};
    }

    // Members are destroyed in reverse order: the engine goes before the singletons, so these are
    // still in place while it shuts down.
    testing_support::ScopedSingletons singletons;
    testing_support::EngineHarness engine;
    std::shared_ptr<plat::FakeWebPage> page = std::make_shared<plat::FakeWebPage>();
    Camera* camera = nullptr;
    plat::WebView3D* webView = nullptr;
    FullscreenWebView3D* fit = nullptr;
};

// The given and the expected distance are separate because too small a distance is raised to a
// minimum that depends on the projection.
struct SizeCase {
    const char* name;
    bool orthographic;
    float fieldOfView;
    float orthographicSize;
    float aspect;
    float planeDistance;
    float expectedWidth;
    float expectedHeight;
    float expectedDistance;
};

class FitSize : public FitFixture, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(FitSize, PlaneFillsTheViewAtItsDistance) {
    const SizeCase& c = GetParam();
    Build([&](Camera& cam, FullscreenWebView3D& f) {
        cam.orthographic = c.orthographic;
        cam.fieldOfView = c.fieldOfView;
        cam.orthographicSize = c.orthographicSize;
        cam.SetAspect(c.aspect);
        f.planeDistance = c.planeDistance;
        // With the pivot in the centre the plane's position is the centre of the view, straight
        // ahead of a camera at the origin.
        f.pivotMode = Pivot::Center;
    });
    EXPECT_NEAR(webView->Width(), c.expectedWidth, TOLERANCE);
    EXPECT_NEAR(webView->Height(), c.expectedHeight, TOLERANCE);
    ExpectNear(PlanePosition(), {0, 0, c.expectedDistance}, "centre");
}

INSTANTIATE_TEST_SUITE_P(
    Cameras, FitSize,
    ::testing::Values(SizeCase{"Fov60AtOne", false, 60, 5, 1, 1, 1.154701f, 1.154701f, 1},
                      SizeCase{"Fov60Wide", false, 60, 5, 16.0f / 9.0f, 1, 2.052801f, 1.154701f, 1},
                      SizeCase{"Fov90AtThree", false, 90, 5, 0.5f, 3, 3, 6, 3},
                      SizeCase{"PerspectiveDistanceClamped", false, 90, 5, 2, 0, 0.04f, 0.02f, 0.01f},
                      SizeCase{"Orthographic", true, 60, 2.5f, 2, 7, 10, 5, 7},
                      SizeCase{"OrthographicDistanceClamped", true, 60, 1, 1, -3, 2, 2, 0.001f}),
    [](const auto& info) { return std::string(info.param.name); });

class FitPivot : public FitFixture, public ::testing::WithParamInterface<Pivot> {};

// Whatever the pivot, the plane covers exactly the view of a turned, moved camera.
TEST_P(FitPivot, PlaneCoversTheViewOfATurnedCamera) {
    Build(
        [](Camera& cam, FullscreenWebView3D& f) {
            cam.SetAspect(1.5f);
            f.planeDistance = 2;
            // GetParam is static, so the lambda can call it without capturing the test.
            f.pivotMode = GetParam();
        },
        {1, 2, 3}, {15, 40, 0});
    const auto plane = PlaneCorners(GetParam());
    // This distance must equal the planeDistance set above, or the corners would be taken from
    // another depth.
    const auto view = ViewCorners(2);
    for (int i = 0; i < 4; ++i) ExpectNear(plane[i], view[i], "corner " + std::to_string(i));
    EXPECT_EQ(fit->GetTransform()->Rotation(), camera->GetTransform()->Rotation());
}

INSTANTIATE_TEST_SUITE_P(AllPivots, FitPivot,
                         ::testing::Values(Pivot::Center, Pivot::TopLeft, Pivot::TopCenter, Pivot::TopRight,
                                           Pivot::MiddleLeft, Pivot::MiddleRight, Pivot::BottomLeft,
                                           Pivot::BottomCenter, Pivot::BottomRight));

TEST_F(FitFixture, PaddingsCutTheirOwnSideAndShiftMovesAlongRightAndDown) {
    Build([](Camera& cam, FullscreenWebView3D& f) {
        cam.orthographic = true;
        cam.orthographicSize = 2;  // a 4 x 4 view
        cam.SetAspect(1);
        f.pivotMode = Pivot::BottomLeft;
        f.paddingLeft = 0.5f;
        f.paddingRight = -1;  // counts as 0
        f.paddingTop = 0.25f;
        f.paddingBottom = 1;
        f.worldShift = {0.1f, 0.2f};
    });
    // Each padding comes off once: 4 - 0.5 - 0 = 3.5 wide and 4 - 0.25 - 1 = 2.75 high.
    EXPECT_NEAR(webView->Width(), 3.5f, TOLERANCE);
    EXPECT_NEAR(webView->Height(), 2.75f, TOLERANCE);
    // The view spans -2..2 on both axes: the bottom-left of the padded area is (-1.5, -1), shifted.
    ExpectNear(PlanePosition(), {-1.5f + 0.1f, -1 - 0.2f, 1}, "bottom-left origin");
}

TEST_F(FitFixture, PaddingsLargerThanTheViewLeaveAThousandthOfAUnit) {
    Build([](Camera&, FullscreenWebView3D& f) {
        f.paddingLeft = 5;
        f.paddingRight = 5;
        f.paddingTop = 5;
        f.paddingBottom = 5;
    });
    // The paddings take 10 from a view about 2.05 by 1.15, so both sides would be negative without
    // the lower limit. The tolerance is tighter here because the usual one is a tenth of the value
    // itself.
    EXPECT_NEAR(webView->Width(), 0.001f, 1e-6);
    EXPECT_NEAR(webView->Height(), 0.001f, 1e-6);
}

TEST_F(FitFixture, DefaultPivotPutsTheOriginAtTheBottomCentreOfTheView) {
    Build();
    EXPECT_NEAR(webView->Height(), 1.154701f, TOLERANCE);
    // The centre lies on the camera's axis, so the bottom edge is half the height below it:
    // 1.154701 / 2 = 0.577350.
    ExpectNear(PlanePosition(), {0, -0.577350f, 1}, "bottom centre");
}

TEST_F(FitFixture, Flip180TurnsThePlaneAboutTheWorldVertical) {
    Build(
        [](Camera&, FullscreenWebView3D& f) {
            f.flip180 = true;
            f.pivotMode = Pivot::Center;
        },
        {0, 0, 0}, {0, 30, 0});
    // The camera's 30 degrees plus the half turn give 210. The flip turns the plane on the spot;
    // its centre stays one unit ahead of the camera.
    EXPECT_EQ(fit->GetTransform()->Rotation(), Quaternion::Euler(0, 210, 0));
    ExpectNear(PlanePosition(), camera->Forward(), "centre");
}

TEST_F(FitFixture, ScreenOrAspectChangeRefitsOnceInTheNextFrame) {
    Build([](Camera&, FullscreenWebView3D& f) { f.pivotMode = Pivot::Center; });
    EXPECT_NEAR(webView->Width(), 1.154701f * 16 / 9, TOLERANCE);

    Screen::SetSize(900, 1600);
    engine.RunFrames(1);
    // The height follows from the field of view and stays the same; the width alone follows the
    // new ratio, from 16:9 to 9:16.
    EXPECT_NEAR(webView->Width(), 1.154701f * 9 / 16, TOLERANCE);
    // Nothing changed since: a plane moved by hand stays where it was put.
    fit->GetTransform()->SetPosition({5, 5, 5});
    engine.RunFrames(3);
    ExpectNear(PlanePosition(), {5, 5, 5}, "untouched");

    // The screen keeps its size here, so the camera's aspect must be watched as well. The refit
    // also brings the moved plane back in front of the camera.
    camera->SetAspect(1);
    engine.RunFrames(1);
    EXPECT_NEAR(webView->Width(), 1.154701f, TOLERANCE);
    ExpectNear(PlanePosition(), {0, 0, 1}, "refitted");
}

TEST_F(FitFixture, WithoutStickingRepeatedFitsStartFromTheScenePlacement) {
    Build([](Camera&, FullscreenWebView3D& f) {
        f.stickToCamera = false;
        f.pivotMode = Pivot::TopCenter;
        f.GetTransform()->SetPosition({0, 10, 0});
    });
    const Vector3 first = PlanePosition();
    // The top edge is the pivot, so the origin moves up by half the height from the scene
    // position, and z stays 0 because the camera is not followed.
    ExpectNear(first, {0, 10 + 0.577350f, 0}, "first fit");
    // A second fit that started from the already moved plane would add another half height and end
    // at about 11.15.
    Task<void> refit = fit->RefitNow();
    engine.RunFrames(1);
    ASSERT_TRUE(refit.IsDone());
    ExpectNear(PlanePosition(), first, "same placement");
}

TEST_F(FitFixture, MissingWebViewIsReportedAndNothingFits) {
    Build({}, {}, {}, false);
    EXPECT_TRUE(engine.log().Contains("[FullscreenWebView3D] WebView3D manquant sur cet objet."));
    EXPECT_EQ(engine.log().Count(LogLevel::Error), 1u);
    // A fit would have moved the plane to one unit ahead of the camera, so the origin shows that
    // none took place.
    ExpectNear(PlanePosition(), {0, 0, 0}, "not moved");
}

}  // namespace
