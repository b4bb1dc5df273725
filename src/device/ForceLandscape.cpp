// ForceLandscape: the orientation policy on the engine's screen.
#include "device/ForceLandscape.h"

#include "engine/core/SceneManager.h"
#include "engine/input/Screen.h"

namespace {

// Applies an orientation policy to static screen settings, which the whole app shares. Apply turns
// the portrait rotations off, then lets the mode choose the landscape flags and the orientation
// through one SetLandscape call. Enabling the component repeats this, and regaining focus does so
// only while reassertOnFocus is set.
void SetLandscape(bool left, bool right, eng::ScreenOrientation orientation) {
    eng::Screen::autorotateToLandscapeLeft = left;
    eng::Screen::autorotateToLandscapeRight = right;
    eng::Screen::SetOrientation(orientation);
}

}  // namespace

void ForceLandscape::Awake() { eng::SceneManager::KeepAcrossScenes(GameObject()); }

// OnEnable also follows Awake at creation, so this covers the first application.
void ForceLandscape::OnEnable() { Apply(); }

void ForceLandscape::OnApplicationFocus(bool hasFocus) {
    if (hasFocus && reassertOnFocus) Apply();
}

void ForceLandscape::Apply() const {
    // Both portrait flags are cleared in every mode, so that AutoRotation is left with just the
    // two landscape sides.
    eng::Screen::autorotateToPortrait = false;
    eng::Screen::autorotateToPortraitUpsideDown = false;
    switch (mode) {
        case LandscapeMode::LockedLeft:
            SetLandscape(true, false, eng::ScreenOrientation::LandscapeLeft);
            break;
        case LandscapeMode::LockedRight:
            SetLandscape(false, true, eng::ScreenOrientation::LandscapeRight);
            break;
        case LandscapeMode::AutoBoth:
            SetLandscape(true, true, eng::ScreenOrientation::AutoRotation);
            break;
    }
}
