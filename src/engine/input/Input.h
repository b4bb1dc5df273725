// Input: the state of touches, the mouse, the wheel, keys and typed text for the current frame, as
// fed by the platform layer (or tests). Fed events are queued and applied in order; BeginFrame
// (run at the Input stage of every frame) first clears last frame's edges, then applies the queue.
#pragma once

#include <string>
#include <vector>

#include "engine/math/Vector2.h"

namespace eng {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;       // screen pixels, origin bottom-left
    Vector2 deltaPosition;  // movement since last frame
    int tapCount = 1;
};

enum class KeyCode {
    None,
    Backspace,
    Return,
    Escape,
    Tab,
    Space,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Delete,
    Home,
    End,
    LeftShift,
    LeftControl,
    A,
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Alpha0,
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    Count
};

class Input {
public:
    // Touches, in the order their fingers went down. Without multi-touch only the first one shows.
    static int TouchCount();
    static Touch GetTouch(int index);
    static inline bool multiTouchEnabled = true;

    // Mouse buttons 0 (left), 1 (right), 2 (middle); positions in screen pixels, origin bottom-left.
    static Vector2 MousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 MouseScrollDelta();

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    static bool AnyKeyDown();
    // The text typed this frame (UTF-8).
    static std::string InputString();
    // The text an input method is composing and has not committed yet; it stays until the next
    // composition change (empty: none).
    static std::string CompositionString();

    // Feed API for the platform layer and tests.
    static void FeedTouch(int fingerId, TouchPhase phase, Vector2 position);
    static void FeedMousePosition(Vector2 position);
    static void FeedMouseButton(int button, bool down);
    static void FeedScroll(Vector2 delta);
    static void FeedKey(KeyCode key, bool down);
    static void FeedText(const std::string& text);
    static void FeedComposition(const std::string& text);

    // Start of a frame: drops ended touches, turns unmoved ones stationary, clears button and key
    // edges, the scroll and the typed text; then applies what was fed since.
    static void BeginFrame();
    // Installs BeginFrame at the Input stage unless it is already there (again after Engine::Reset).
    static void EnsureFrameHookInstalled();
    // Forgets all state and queued events (tests).
    static void Reset();
};

}  // namespace eng
