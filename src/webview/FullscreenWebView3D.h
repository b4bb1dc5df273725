// FullscreenWebView3D: sizes and places the 3D web view on its object so that its plane fills a
// camera's view at a chosen distance, less paddings, and fits again when the screen or aspect changes.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/Task.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/Camera.h"
#include "platform/webview/WebView3D.h"

class FullscreenWebView3D : public eng::Behaviour {
public:
    // Where the web view plane's origin lies on the plane.
    enum class PivotMode {
        Center,
        TopLeft,
        TopCenter,
        TopRight,
        MiddleLeft,
        MiddleRight,
        BottomLeft,
        BottomCenter,
        BottomRight
    };

    // The view to fill; the main camera when not set.
    eng::Ref<eng::Camera> targetCamera;
    // In front of the camera; at least 0.01 in perspective, 0.001 in orthographic.
    float planeDistance = 1;
    // Place and turn the plane with the camera on each fit.
    bool stickToCamera = true;
    // Turn the plane a half-turn about the world vertical axis on each fit.
    bool flip180 = false;
    PivotMode pivotMode = PivotMode::BottomCenter;
    // Margins cut from the fitted size, in world units; negative values count as 0.
    float paddingLeft = 0;
    float paddingRight = 0;
    float paddingTop = 0;
    float paddingBottom = 0;
    // Extra shift in world units: x along the plane's right, y along its down.
    eng::Vector2 worldShift;
    bool forceRefitOnStart = true;

    // Waits for the web view's initialisation, then fits.
    eng::Task<void> RefitNow();

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;

private:
    // What the component learns while it runs; a copy starts without any of it.
    struct RunState {
        bool initialized = false;
        eng::Task<void> initTask;
        float lastAspect = -1;
        int lastW = -1;
        int lastH = -1;
        // Without stickToCamera, every fit starts from the placement the scene gave the object.
        bool hasFitPlacement = false;
        eng::Vector3 basePosition;
        eng::Quaternion baseRotation;
        eng::Vector3 fittedPosition;
        eng::Quaternion fittedRotation;
    };

    eng::Task<void> EnsureInitializedAsync();
    eng::Task<void> InitializeAsync();
    eng::Task<void> InitializeThenFitOnStartAsync();
    bool NeedsRefit() const;
    void Fit();
    // The placement a fit starts from when it does not follow the camera.
    void RestoreBasePlacement();
    void RememberFitPlacement();

    eng::Ref<plat::WebView3D> _webView;
    eng::ResetOnCopy<RunState> _run;
};
