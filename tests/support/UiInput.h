// UiInput: input injection for UI tests — taps, drags, typed text and key presses fed through the
// Input feed API, each followed by the frames that deliver them. Resets Input and sets the screen.
#pragma once

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "engine/math/Vector2.h"
#include "support/EngineHarness.h"

namespace testing_support {

class UiInput {
public:
    explicit UiInput(EngineHarness& engine, int screenWidth = 800, int screenHeight = 600);

    // A finger down on one frame and up on the next.
    void Tap(eng::Vector2 screenPoint);
    void TapObject(const eng::SceneObject* object);
    // A finger down at `from`, moved to `to` in `frames` steps (one frame each), then lifted.
    void Drag(eng::Vector2 from, eng::Vector2 to, int frames = 5);
    void Type(const std::string& text);
    void PressKey(eng::KeyCode key);
    // `key` pressed while `modifier` is held (Shift, Control).
    void PressKeyWith(eng::KeyCode modifier, eng::KeyCode key);
    // The centre of an object's rectangle in screen pixels.
    static eng::Vector2 CenterOf(const eng::SceneObject* object);

private:
    EngineHarness& _engine;
};

}  // namespace testing_support
