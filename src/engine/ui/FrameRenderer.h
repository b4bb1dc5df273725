// FrameRenderer: what draws the UI's frames for the redraw tracker — the whole draw list, with a
// damage rectangle outside which the pixels of the frame already shown may stay, then a present.
#pragma once

#include <optional>
#include <vector>

#include "engine/math/Rect.h"

namespace eng {

struct DrawCommand;

class FrameRenderer {
public:
    virtual ~FrameRenderer() = default;
    // Draws `commands` in order. With `damage` (screen pixels, y up) only the pixels inside it need
    // to change; without it the whole frame is drawn afresh.
    virtual void DrawFrame(const std::vector<DrawCommand>& commands, const std::optional<Rect>& damage) = 0;
    virtual void Present() = 0;
    // Whether the pixels of the frame last presented are still in place to draw over (a software
    // surface); a double-buffered GPU target is redrawn whole every time.
    virtual bool KeepsPresentedFrame() const = 0;
};

}  // namespace eng
