// Input: queued platform events applied to per-frame input state.
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <memory>
#include <variant>

#include "engine/core/Engine.h"

namespace eng {
namespace {

// Turns events fed by the platform into the state that the queries read. Feeding only appends to a
// queue; Current applies that queue in order before a query reads, so an event fed in mid-frame
// shows at the next query. BeginFrame has to run once per frame to end the one-frame values:
// edges, deltas, scroll and typed text. Everything lives in one static InputState without a lock,
// so feeding and querying belong on the same thread.
struct TouchEvent {
    int fingerId;
    TouchPhase phase;
    Vector2 position;
};
struct MouseMoveEvent {
    Vector2 position;
};
struct MouseButtonEvent {
    int button;
    bool down;
};
struct ScrollEvent {
    Vector2 delta;
};
struct KeyEvent {
    KeyCode key;
    bool down;
};
struct TextEvent {
    std::string text;
};
struct CompositionEvent {
    std::string text;
};
using InputEvent = std::variant<TouchEvent, MouseMoveEvent, MouseButtonEvent, ScrollEvent, KeyEvent,
                                TextEvent, CompositionEvent>;

constexpr int MouseButtons = 3;
constexpr size_t KeyCount = static_cast<size_t>(KeyCode::Count);

// Held flags last until the opposite event, while down and up flags last until the next
// BeginFrame. A press and release within one frame leaves held false with both down and up set.
struct InputState {
    std::vector<InputEvent> pending;
    std::vector<Touch> touches;
    Vector2 mousePosition;
    std::array<bool, MouseButtons> buttonHeld{};
    std::array<bool, MouseButtons> buttonDown{};
    std::array<bool, MouseButtons> buttonUp{};
    Vector2 scroll;
    std::array<bool, KeyCount> keyHeld{};
    std::array<bool, KeyCount> keyDown{};
    std::array<bool, KeyCount> keyUp{};
    std::string typed;
    std::string composition;
    std::weak_ptr<int> hookToken;
};

InputState& State() {
    static InputState state;
    return state;
}

bool ValidButton(int button) { return button >= 0 && button < MouseButtons; }
// Values past the end share the last key's slot, which keeps the index inside the arrays.
size_t KeyIndex(KeyCode key) { return std::min(static_cast<size_t>(key), KeyCount - 1); }

// Updates the finger's entry, or adds one. An event for an unknown finger that is not Began first
// creates the touch, then goes on to apply its own phase.
void ApplyTouch(InputState& s, const TouchEvent& e) {
    auto it = std::find_if(s.touches.begin(), s.touches.end(),
                           [&](const Touch& t) { return t.fingerId == e.fingerId; });
    if (e.phase == TouchPhase::Began || it == s.touches.end()) {
        // A second Began for the same finger restarts it at the end of the list, so the list stays
        // in the order the fingers went down.
        if (it != s.touches.end()) s.touches.erase(it);
        s.touches.push_back({e.fingerId, TouchPhase::Began, e.position, Vector2::zero, 1});
        if (e.phase == TouchPhase::Began) return;
        // push_back may have moved the elements, so the iterator is taken again.
        it = s.touches.end() - 1;
    }
    // Adds up over the frame: a touch at x 10 that moves to 14 and then 20 ends with a delta of
    // 10.
    it->deltaPosition += e.position - it->position;
    it->position = e.position;
    if (e.phase == TouchPhase::Moved || e.phase == TouchPhase::Stationary) {
        // A touch that began this frame stays Began even if it moves, so readers do not miss its
        // start. An end or cancel does replace Began.
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
    } else {
        it->phase = e.phase;
    }
}

void Apply(InputState& s, const InputEvent& event) {
    std::visit(
        [&s](const auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, TouchEvent>) {
                ApplyTouch(s, e);
            } else if constexpr (std::is_same_v<E, MouseMoveEvent>) {
                s.mousePosition = e.position;
            } else if constexpr (std::is_same_v<E, MouseButtonEvent>) {
                if (s.buttonHeld[e.button] == e.down) return;
                s.buttonHeld[e.button] = e.down;
                (e.down ? s.buttonDown : s.buttonUp)[e.button] = true;
            } else if constexpr (std::is_same_v<E, ScrollEvent>) {
                s.scroll += e.delta;
            } else if constexpr (std::is_same_v<E, KeyEvent>) {
                size_t k = KeyIndex(e.key);
                // Repeated presses of a held key stop here, so only a real change sets an edge.
                // Mouse buttons follow the same rule.
                if (s.keyHeld[k] == e.down) return;
                s.keyHeld[k] = e.down;
                (e.down ? s.keyDown : s.keyUp)[k] = true;
            } else if constexpr (std::is_same_v<E, TextEvent>) {
                s.typed += e.text;
            } else {
                // Replaces the earlier composition, unlike typed text, which accumulates.
                s.composition = e.text;
            }
        },
        event);
}

InputState& Current() {
    InputState& s = State();
    if (!s.pending.empty()) {
        // Taking the queue out and clearing it makes each event count once, however many queries
        // follow.
        auto events = std::move(s.pending);
        s.pending.clear();
        for (const InputEvent& event : events) Apply(s, event);
    }
    return s;
}

// The pointers refer into the touches list, so they hold only until events are next applied or
// BeginFrame runs. With multi-touch off, only the earliest touch still listed is returned.
std::vector<const Touch*> VisibleTouches() {
    std::vector<const Touch*> visible;
    for (const Touch& t : Current().touches) {
        visible.push_back(&t);
        if (!Input::multiTouchEnabled) break;
    }
    return visible;
}

}  // namespace

int Input::TouchCount() { return static_cast<int>(VisibleTouches().size()); }

Touch Input::GetTouch(int index) {
    auto visible = VisibleTouches();
    // An index out of range gives a default Touch, whose phase is Began, so callers should check
    // TouchCount first.
    return index >= 0 && index < static_cast<int>(visible.size()) ? *visible[index] : Touch{};
}

Vector2 Input::MousePosition() { return Current().mousePosition; }
bool Input::GetMouseButton(int button) { return ValidButton(button) && Current().buttonHeld[button]; }
bool Input::GetMouseButtonDown(int button) { return ValidButton(button) && Current().buttonDown[button]; }
bool Input::GetMouseButtonUp(int button) { return ValidButton(button) && Current().buttonUp[button]; }
Vector2 Input::MouseScrollDelta() { return Current().scroll; }
bool Input::GetKey(KeyCode key) { return Current().keyHeld[KeyIndex(key)]; }
bool Input::GetKeyDown(KeyCode key) { return Current().keyDown[KeyIndex(key)]; }
bool Input::GetKeyUp(KeyCode key) { return Current().keyUp[KeyIndex(key)]; }

// Counts mouse buttons as well as keys, but not touches.
bool Input::AnyKeyDown() {
    const InputState& s = Current();
    return std::ranges::any_of(s.keyDown, [](bool b) { return b; }) ||
           std::ranges::any_of(s.buttonDown, [](bool b) { return b; });
}

std::string Input::InputString() { return Current().typed; }
std::string Input::CompositionString() { return Current().composition; }

void Input::FeedTouch(int fingerId, TouchPhase phase, Vector2 position) {
    State().pending.emplace_back(TouchEvent{fingerId, phase, position});
}
void Input::FeedMousePosition(Vector2 position) { State().pending.emplace_back(MouseMoveEvent{position}); }
void Input::FeedMouseButton(int button, bool down) {
    // Other buttons are dropped here because Apply indexes the button arrays without a check.
    if (ValidButton(button)) State().pending.emplace_back(MouseButtonEvent{button, down});
}
void Input::FeedScroll(Vector2 delta) { State().pending.emplace_back(ScrollEvent{delta}); }
void Input::FeedKey(KeyCode key, bool down) { State().pending.emplace_back(KeyEvent{key, down}); }
void Input::FeedText(const std::string& text) { State().pending.emplace_back(TextEvent{text}); }
void Input::FeedComposition(const std::string& text) { State().pending.emplace_back(CompositionEvent{text}); }

void Input::BeginFrame() {
    InputState& s = State();
    // Ended touches were kept until now so that the frame in which they ended could still see
    // them.
    std::erase_if(s.touches, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    });
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vector2::zero;
    }
    s.buttonDown.fill(false);
    s.buttonUp.fill(false);
    s.keyDown.fill(false);
    s.keyUp.fill(false);
    s.scroll = Vector2::zero;
    s.typed.clear();
    // Must come last: applied earlier, the queued events would have their edges, scroll and text
    // wiped by the clearing above.
    Current();
}

void Input::EnsureFrameHookInstalled() {
    InputState& s = State();
    // A live token means the hook is still registered. A second hook would run BeginFrame twice in
    // a frame, and the second run would clear the edges set by the first.
    if (!s.hookToken.expired()) return;
    // The hook owns the token; when Engine::Reset drops the hook the token goes with it.
    auto token = std::make_shared<int>(0);
    s.hookToken = token;
    Engine::AddHook(FrameStage::Input, [token] { BeginFrame(); });
}

void Input::Reset() {
    InputState& s = State();
    // The token outlives the reset; without it the next EnsureFrameHookInstalled would add a
    // second hook.
    std::weak_ptr<int> token = s.hookToken;
    s = InputState{};
    s.hookToken = token;
}

}  // namespace eng
