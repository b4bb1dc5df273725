// IWebPageInput: a page's frames, its viewport size, and the pointer, touch, wheel and key input
// sent into it; the web view components drive a page through it. Coordinates are CSS pixels from the page's
// top left.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/render/Texture2D.h"

namespace plat {

enum class PointerAction { Down, Move, Up };
enum class MouseButton { None, Left, Middle, Right };
enum class KeyAction { Down, Up };

struct TouchPoint {
    float x = 0;
    float y = 0;
    int id = 0;
};

class IWebPageInput {
public:
    virtual ~IWebPageInput() = default;

    // The latest frame of the page; the same texture object for the page's whole life.
    virtual std::shared_ptr<eng::Texture2D> FrameTexture() const = 0;
    // The page's layout size in CSS pixels and the device pixels per CSS pixel of its frames.
    virtual void SetViewportSize(int cssWidth, int cssHeight, float scale) = 0;

    virtual void DispatchMouse(PointerAction action, float x, float y, MouseButton button,
                               int clickCount) = 0;
    // The points still touching (for Up: the points that were lifted).
    virtual void DispatchTouch(PointerAction action, const std::vector<TouchPoint>& points) = 0;
    // Scroll deltas in CSS pixels; positive dy scrolls down.
    virtual void DispatchWheel(float x, float y, float dx, float dy) = 0;
    // A key by its DOM key value ("Enter", "a") and code ("Enter", "KeyA"); a key value of one
    // character types it.
    virtual void DispatchKey(KeyAction action, const std::string& key, const std::string& code) = 0;
};

}  // namespace plat
