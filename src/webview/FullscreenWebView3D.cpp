// FullscreenWebView3D: the one initialisation, the change watch and the fit itself.
#include "webview/FullscreenWebView3D.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/input/Screen.h"
#include "engine/math/Mathf.h"

using namespace eng;

namespace {

// Floors for planeDistance. In perspective the fitted height grows with the distance, so a
// distance of 0 would give a plane of no size; in orthographic the distance only places the plane.
constexpr float MIN_PERSPECTIVE_DISTANCE = 0.01f;
constexpr float MIN_ORTHOGRAPHIC_DISTANCE = 0.001f;
constexpr float MIN_PLANE_SIZE = 0.001f;
constexpr float ASPECT_TOLERANCE = 0.0001f;

// Where the plane's origin lies, in half-sizes from its centre along its right and up axes.
Vector2 PivotOnPlane(FullscreenWebView3D::PivotMode mode) {
    using Pivot = FullscreenWebView3D::PivotMode;
    switch (mode) {
        case Pivot::Center:
            return {0, 0};
        case Pivot::TopLeft:
            return {-1, 1};
        case Pivot::TopCenter:
            return {0, 1};
        case Pivot::TopRight:
            return {1, 1};
        case Pivot::MiddleLeft:
            return {-1, 0};
        case Pivot::MiddleRight:
            return {1, 0};
        case Pivot::BottomLeft:
            return {-1, -1};
        case Pivot::BottomCenter:
            return {0, -1};
        case Pivot::BottomRight:
            return {1, -1};
    }
    return {0, 0};
}

}  // namespace

void FullscreenWebView3D::Awake() {
    _webView = GetComponent<plat::WebView3D>();
    // A camera already assigned is kept; the main one only fills an empty reference.
    if (!targetCamera) targetCamera = Camera::Main();
}

void FullscreenWebView3D::OnEnable() { StartTask(InitializeThenFitOnStartAsync()); }

void FullscreenWebView3D::Start() { StartTask(InitializeThenFitOnStartAsync()); }

void FullscreenWebView3D::LateUpdate() {
    if (NeedsRefit()) Fit();
}

// Fits whatever forceRefitOnStart says, and may be called before the web view is ready because it
// waits for the shared initialisation first.
Task<void> FullscreenWebView3D::RefitNow() {
    Task<void> initializing = EnsureInitializedAsync();
    co_await initializing;
    Fit();
}

Task<void> FullscreenWebView3D::InitializeThenFitOnStartAsync() {
    Task<void> initializing = EnsureInitializedAsync();
    co_await initializing;
    if (forceRefitOnStart) Fit();
}

Task<void> FullscreenWebView3D::EnsureInitializedAsync() {
    // OnEnable, Start and RefitNow all come through here and wait on the same task, so
    // InitializeAsync runs once. A run that ended in failure is kept as well and is not started
    // again.
    if (!_run.initTask.IsValid()) _run.initTask = InitializeAsync();
    return _run.initTask;
}

Task<void> FullscreenWebView3D::InitializeAsync() {
    if (!_webView) {
        Log::Error("[FullscreenWebView3D] WebView3D manquant sur cet objet.");
        co_return;
    }
    // Held in a local so that its error text can still be read in the catch block.
    Task<void> waiting = _webView->WaitUntilInitialized();
    try {
        co_await waiting;
    } catch (...) {
        Log::Error("[FullscreenWebView3D] Échec d'initialisation du WebView3D : " + waiting.ErrorText());
        co_return;
    }
    // Reached only on success. After a missing or failed web view the flag stays false, and both
    // NeedsRefit and Fit do nothing.
    _run.initialized = true;
}

bool FullscreenWebView3D::NeedsRefit() const {
    if (!_run.initialized || !targetCamera) return false;
    // The remembered values start at -1, which matches no real screen, so the first check after
    // initialisation fits even with forceRefitOnStart off. Camera moves and changed paddings are
    // not watched; they take effect at the next fit.
    return Screen::Width() != _run.lastW || Screen::Height() != _run.lastH ||
           std::fabs(targetCamera->Aspect() - _run.lastAspect) > ASPECT_TOLERANCE;
}

void FullscreenWebView3D::Fit() {
    if (!_run.initialized || !targetCamera || !_webView) return;
    const Camera& camera = *targetCamera;
    Transform& plane = *GetTransform();

    float distance, height;
    if (camera.orthographic) {
        distance = std::max(planeDistance, MIN_ORTHOGRAPHIC_DISTANCE);
        height = 2 * camera.orthographicSize;
    } else {
        distance = std::max(planeDistance, MIN_PERSPECTIVE_DISTANCE);
        // The view's height at that distance, from the vertical angle: at distance 1 and 60
        // degrees, 2 * tan(30°) is about 1.155.
        height = 2 * distance * std::tan(camera.fieldOfView * Mathf::Deg2Rad / 2);
    }
    const float width = height * camera.Aspect();

    if (stickToCamera) {
        plane.SetPosition(camera.GetTransform()->Position() + distance * camera.Forward());
        plane.SetRotation(camera.GetTransform()->Rotation());
    } else {
        RestoreBasePlacement();
    }
    // Multiplying on the left turns about the world's vertical. This comes before the axes are
    // read below, so margins, pivot and shift follow the turned plane.
    if (flip180) plane.SetRotation(Quaternion::AngleAxis(180, Vector3::up) * plane.Rotation());

    const float left = std::max(paddingLeft, 0.0f), right = std::max(paddingRight, 0.0f);
    const float top = std::max(paddingTop, 0.0f), bottom = std::max(paddingBottom, 0.0f);
    // Paddings wider than the view still leave a positive size: a width of 2 less 1.5 on each side
    // gives 0.001, not -1.
    const float fittedWidth = std::max(width - left - right, MIN_PLANE_SIZE);
    const float fittedHeight = std::max(height - top - bottom, MIN_PLANE_SIZE);
    _webView->Resize(fittedWidth, fittedHeight);

    // The fitted area's centre moves away from the thicker margin; the origin sits on the area
    // where the pivot puts it on the plane.
    const Vector3 rightAxis = plane.Rotation() * Vector3::right;
    const Vector3 upAxis = plane.Rotation() * Vector3::up;
    const Vector2 pivot = PivotOnPlane(pivotMode);
    const float alongRight = (left - right) / 2 + pivot.x * fittedWidth / 2 + worldShift.x;
    // With a height of 10, a top padding of 2 and BottomCenter, the fitted height is 8 and this
    // gives -1 - 4 = -5: the origin sits on the view's bottom edge and the plane ends 2 below its
    // top.
    const float alongUp = (bottom - top) / 2 + pivot.y * fittedHeight / 2 - worldShift.y;
    plane.SetPosition(plane.Position() + alongRight * rightAxis + alongUp * upAxis);

    // Must follow the last SetPosition, since the next fit compares the object with this final
    // placement.
    if (!stickToCamera) RememberFitPlacement();
    _run.lastAspect = camera.Aspect();
    _run.lastW = Screen::Width();
    _run.lastH = Screen::Height();
}

void FullscreenWebView3D::RestoreBasePlacement() {
    Transform& plane = *GetTransform();
    // Tells the last fit's own result from a move made elsewhere. If a fit took the plane from x =
    // 0 to 2 and it is still at 2, the next starts again from 0, so offsets do not add up; if it
    // was moved to 7, then 7 becomes the new base.
    const bool movedSinceLastFit = !_run.hasFitPlacement || !(plane.Position() == _run.fittedPosition) ||
                                   !(plane.Rotation() == _run.fittedRotation);
    if (movedSinceLastFit) {
        _run.basePosition = plane.Position();
        _run.baseRotation = plane.Rotation();
    }
    plane.SetPosition(_run.basePosition);
    plane.SetRotation(_run.baseRotation);
}

void FullscreenWebView3D::RememberFitPlacement() {
    _run.hasFitPlacement = true;
    _run.fittedPosition = GetTransform()->Position();
    _run.fittedRotation = GetTransform()->Rotation();
}
