// CanvasWebView: start-up on enable, the frame texture and viewport kept in step with the page and
// the rectangle, and event-system input turned into page input in CSS pixels.
#include "platform/webview/CanvasWebView.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/input/Input.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace plat {
namespace {

// Shows a web page inside a UI rectangle and passes the user's input on to it. OnEnable begins the
// start-up; when the page is ready its frame texture is taken and its viewport set, and Update
// sends a new size whenever the rectangle or canvas scale changes it. Input handlers fetch
// PageInput() afresh and do nothing while it is null. Positions are mapped with the same
// ViewportSize that the page is given, so the two must stay in agreement. A press also selects
// this object in the event system, and typing is handled in OnUpdateSelected.
struct PageKey {
    eng::KeyCode keyCode;
    const char* key;
    const char* code;
};

// The keys that edit or move rather than type; typed characters arrive as text and go as key presses.
constexpr std::array<PageKey, 11> EditingKeys = {{
    {eng::KeyCode::Backspace, "Backspace", "Backspace"},
    {eng::KeyCode::Delete, "Delete", "Delete"},
    {eng::KeyCode::Return, "Enter", "Enter"},
    {eng::KeyCode::Escape, "Escape", "Escape"},
    {eng::KeyCode::Tab, "Tab", "Tab"},
    {eng::KeyCode::LeftArrow, "ArrowLeft", "ArrowLeft"},
    {eng::KeyCode::RightArrow, "ArrowRight", "ArrowRight"},
    {eng::KeyCode::UpArrow, "ArrowUp", "ArrowUp"},
    {eng::KeyCode::DownArrow, "ArrowDown", "ArrowDown"},
    {eng::KeyCode::Home, "Home", "Home"},
    {eng::KeyCode::End, "End", "End"},
}};

MouseButton PageButton(eng::PointerButton button) {
    switch (button) {
        case eng::PointerButton::Left:
            return MouseButton::Left;
        case eng::PointerButton::Right:
            return MouseButton::Right;
        case eng::PointerButton::Middle:
            return MouseButton::Middle;
    }
    return MouseButton::None;
}

// The DOM code of the key that types `c` on a US layout, or empty for the others.
std::string DomCode(char32_t c) {
    // A DOM code names the physical key, so 'q' and 'Q' both give "KeyQ".
    if (c >= U'a' && c <= U'z') return "Key" + std::string(1, static_cast<char>(c - U'a' + 'A'));
    if (c >= U'A' && c <= U'Z') return "Key" + std::string(1, static_cast<char>(c));
    if (c >= U'0' && c <= U'9') return "Digit" + std::string(1, static_cast<char>(c));
    if (c == U' ') return "Space";
    return {};
}

// Pointer ids from 0 up are treated as fingers; negative ones take the mouse path.
bool IsTouch(const eng::PointerEventData& eventData) { return eventData.pointerId >= 0; }

// Rounds to whole pixels with a floor of 1, so a collapsed rectangle does not ask the page for an
// empty viewport.
int CssPixels(float length) { return std::max(1, static_cast<int>(std::lround(length))); }

}  // namespace

void CanvasWebView::OnEnable() {
    RawImage::OnEnable();
    StartTask(_startup.Begin([this](IWebPage& page) {
        // Comes before LoadUrl so that the first page already loads at the right viewport size.
        OnPageReady();
        if (!initialUrl.empty()) page.LoadUrl(initialUrl);
    }));
}

void CanvasWebView::OnPageReady() {
    if (IWebPageInput* input = _startup.PageInput()) SetTexture(input->FrameTexture());
    // Forgets the size sent earlier, so a page started by a later enable gets its viewport even if
    // the rectangle has not changed.
    _appliedViewport = {};
    ApplyViewportIfChanged();
}

void CanvasWebView::Update() { ApplyViewportIfChanged(); }

CanvasWebView::CssSize CanvasWebView::ViewportSize() const {
    const eng::Canvas* onCanvas = GetCanvas();
    // A rectangle of 400 by 300 units on a canvas scaled by 1.5 gives a 600 by 450 viewport;
    // without a canvas the scale is 1.
    const float scale = onCanvas ? onCanvas->RootCanvas()->ScaleFactor() : 1.0f;
    const eng::Rect area = GetRectTransform()->GetRect();
    return {CssPixels(area.width * scale), CssPixels(area.height * scale)};
}

void CanvasWebView::ApplyViewportIfChanged() {
    IWebPageInput* input = _startup.PageInput();
    // Leaves before the size is recorded; otherwise it would count as applied though no page had
    // received it.
    if (!input) return;
    const CssSize size = ViewportSize();
    if (size == _appliedViewport) return;
    _appliedViewport = size;
    input->SetViewportSize(size.width, size.height, 1.0f);
}

// Takes the point as a fraction of the on-screen rectangle, then scales it to the viewport. Screen
// y grows upwards and page y downwards, so v is measured from the top edge. For a rectangle with
// left edge 100, top 500, width 400 and height 300 and a 400 by 300 viewport, (200, 450) becomes
// (100, 50). Nothing is clamped: a drag that leaves the rectangle gives negative or oversized
// coordinates.
eng::Vector2 CanvasWebView::ToPagePoint(eng::Vector2 screenPoint) const {
    const eng::Rect onScreen = GetRectTransform()->WorldRect();
    const CssSize size = ViewportSize();
    const float u = onScreen.width > 0 ? (screenPoint.x - onScreen.XMin()) / onScreen.width : 0;
    const float v = onScreen.height > 0 ? (onScreen.YMax() - screenPoint.y) / onScreen.height : 0;
    return {u * static_cast<float>(size.width), v * static_cast<float>(size.height)};
}

void CanvasWebView::OnPointerDown(eng::PointerEventData& eventData) {
    if (eng::EventSystem* system = eng::EventSystem::Current()) system->SetSelectedGameObject(GameObject());
    SendPointer(PointerAction::Down, eventData);
    eventData.Use();
}

void CanvasWebView::OnDrag(eng::PointerEventData& eventData) { SendPointer(PointerAction::Move, eventData); }

void CanvasWebView::OnPointerUp(eng::PointerEventData& eventData) {
    SendPointer(PointerAction::Up, eventData);
}

void CanvasWebView::SendPointer(PointerAction action, const eng::PointerEventData& eventData) {
    if (IsTouch(eventData)) return SendTouch(action, eventData);
    IWebPageInput* input = _startup.PageInput();
    if (!input) return;
    const eng::Vector2 point = ToPagePoint(eventData.position);
    input->DispatchMouse(action, point.x, point.y, PageButton(eventData.button), eventData.clickCount);
}

// Down and Move send all the fingers currently held, Up just the lifted one. If finger 0 is held
// and finger 1 lands, the page gets both points.
void CanvasWebView::SendTouch(PointerAction action, const eng::PointerEventData& eventData) {
    IWebPageInput* input = _startup.PageInput();
    if (!input) return;
    const eng::Vector2 point = ToPagePoint(eventData.position);
    const TouchPoint touch{point.x, point.y, eventData.pointerId};
    if (action == PointerAction::Up) {
        // Removed here so that later moves of the other fingers no longer list this one.
        _touches.erase(eventData.pointerId);
        input->DispatchTouch(action, {touch});
        return;
    }
    _touches[eventData.pointerId] = touch;
    std::vector<TouchPoint> points;
    for (const auto& [id, held] : _touches) points.push_back(held);
    input->DispatchTouch(action, points);
}

void CanvasWebView::OnScroll(eng::PointerEventData& eventData) {
    IWebPageInput* input = _startup.PageInput();
    if (!input) return;
    // The wheel turned away from the user (positive) brings the part of the page above into view.
    const eng::Vector2 point = ToPagePoint(eventData.position);
    // Page scrolling counts downwards, hence the minus: at 100 pixels per step, one step away from
    // the user sends -100.
    const eng::Vector2 scroll = -eventData.scrollDelta * cssPixelsPerWheelStep;
    input->DispatchWheel(point.x, point.y, scroll.x, scroll.y);
    eventData.Use();
}

void CanvasWebView::OnUpdateSelected(eng::BaseEventData&) {
    IWebPageInput* input = _startup.PageInput();
    if (!input) return;
    // Each typed character as a key press, so the page's key handlers see it as in a browser.
    for (char32_t typed : eng::text::ToCodePoints(eng::Input::InputString())) {
        const std::string key = eng::text::FromCodePoints(std::u32string(1, typed));
        // Characters outside the table, such as 'é', go out with an empty code; key still carries
        // the character.
        const std::string code = DomCode(typed);
        input->DispatchKey(KeyAction::Down, key, code);
        // Typed text brings no release of its own, so the key is let go at once.
        input->DispatchKey(KeyAction::Up, key, code);
    }
    SendKeys(*input);
}

void CanvasWebView::SendKeys(IWebPageInput& input) const {
    for (const PageKey& key : EditingKeys) {
        // Press and release are tested separately, so a key tapped within one frame sends both,
        // Down first.
        if (eng::Input::GetKeyDown(key.keyCode)) input.DispatchKey(KeyAction::Down, key.key, key.code);
        if (eng::Input::GetKeyUp(key.keyCode)) input.DispatchKey(KeyAction::Up, key.key, key.code);
    }
}

}  // namespace plat
