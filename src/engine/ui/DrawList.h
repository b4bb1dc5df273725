// DrawList: what the renderer draws this frame, in order — one command per graphic with its mesh
// in screen pixels (origin bottom-left, y up; world units for World canvases), a colour to
// multiply with (the graphic's tint times its canvas-group alpha), its texture and clip rectangle.
#pragma once

#include <memory>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/MeshBuilder.h"

namespace eng {

class Font;
class Graphic;

struct DrawCommand {
    const Graphic* source = nullptr;
    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<char32_t> glyphs;  // text: one code point per quad
    std::shared_ptr<const Font> font;
    std::shared_ptr<Texture2D> texture;
    uint64_t textureVersion = 0;  // the texture's version when the list was built
    Color color = Color::white;
    bool clipped = false;
    Rect clipRect;
    int sortingOrder = 0;
    bool worldSpace = false;
};

// The screen pixels a command may touch: its vertices' bounds (text padded for glyphs reaching
// out of their cells) inside its clip rectangle.
Rect DrawBounds(const DrawCommand& command);
// The pixels a command's picture can change when only its content changed (same vertices): the
// whole pixels its vertices span, with no margin, so a page or video frame whose edges lie on
// pixel edges repaints exactly its own pixels (and, being opaque, hides everything under it).
Rect RepaintBounds(const DrawCommand& command);

// Walks the enabled canvases in sorting order; graphics with an empty mesh or no visible alpha are left out.
std::vector<DrawCommand> BuildDrawList();

}  // namespace eng
