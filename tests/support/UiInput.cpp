// UiInput: fed input events and the frames that deliver them.
#include "support/UiInput.h"

#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"

namespace testing_support {

// Feeds events to the global eng::Input and runs harness frames after them, so the engine has
// handled a gesture by the time its method returns. Construction clears Input and Screen, so
// nothing carries over from an earlier test.
UiInput::UiInput(EngineHarness& engine, int screenWidth, int screenHeight) : _engine(engine) {
    eng::Input::Reset();
    eng::Screen::Reset();
    eng::Screen::SetSize(screenWidth, screenHeight);
    eng::Input::EnsureFrameHookInstalled();
}

void UiInput::Tap(eng::Vector2 screenPoint) {
    eng::Input::FeedTouch(0, eng::TouchPhase::Began, screenPoint);
    _engine.RunFrames(1);
    eng::Input::FeedTouch(0, eng::TouchPhase::Ended, screenPoint);
    _engine.RunFrames(1);
}

void UiInput::TapObject(const eng::SceneObject* object) { Tap(CenterOf(object)); }

void UiInput::Drag(eng::Vector2 from, eng::Vector2 to, int frames) {
    eng::Input::FeedTouch(0, eng::TouchPhase::Began, from);
    _engine.RunFrames(1);
    for (int i = 1; i <= frames; ++i) {
        // The fraction ends at exactly 1, so the last move lands on `to`: 5 frames give 0.2, 0.4,
        // 0.6, 0.8 and 1. The cast avoids integer division, which would give 0 until the last
        // step.
        eng::Input::FeedTouch(0, eng::TouchPhase::Moved,
                              eng::Vector2::Lerp(from, to, static_cast<float>(i) / frames));
        _engine.RunFrames(1);
    }
    eng::Input::FeedTouch(0, eng::TouchPhase::Ended, to);
    _engine.RunFrames(1);
}

void UiInput::Type(const std::string& text) {
    eng::Input::FeedText(text);
    _engine.RunFrames(1);
}

void UiInput::PressKey(eng::KeyCode key) {
    eng::Input::FeedKey(key, true);
    _engine.RunFrames(1);
    eng::Input::FeedKey(key, false);
    _engine.RunFrames(1);
}

void UiInput::PressKeyWith(eng::KeyCode modifier, eng::KeyCode key) {
    eng::Input::FeedKey(modifier, true);
    // PressKey runs two frames, so the modifier is down for both the press and the release.
    PressKey(key);
    eng::Input::FeedKey(modifier, false);
    _engine.RunFrames(1);
}

eng::Vector2 UiInput::CenterOf(const eng::SceneObject* object) {
    auto* rect = dynamic_cast<eng::RectTransform*>(object->GetTransform());
    // Without a RectTransform, the transform's own position is used as it is, with no conversion
    // to screen pixels.
    return rect ? rect->WorldRect().Center() : object->GetTransform()->Position().XY();
}

}  // namespace testing_support
