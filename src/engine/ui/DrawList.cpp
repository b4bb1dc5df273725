// DrawList: turning the ordered graphics into draw commands.
#include "engine/ui/DrawList.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {

namespace {

// The smallest rectangle holding every vertex.
Rect VertexBounds(const DrawCommand& command) {
    // Seeding from the first vertex needs a non-empty list; both callers deal with an empty one
    // before coming here.
    float xMin = command.vertices[0].position.x, xMax = xMin;
    float yMin = command.vertices[0].position.y, yMax = yMin;
    for (const UIVertex& v : command.vertices) {
        xMin = std::min(xMin, v.position.x);
        xMax = std::max(xMax, v.position.x);
        yMin = std::min(yMin, v.position.y);
        yMax = std::max(yMax, v.position.y);
    }
    return Rect::MinMaxRect(xMin, yMin, xMax, yMax);
}

Rect Clipped(const DrawCommand& command, const Rect& bounds) {
    return command.clipped ? RectMask::Intersect(bounds, command.clipRect) : bounds;
}

}  // namespace

Rect DrawBounds(const DrawCommand& command) {
    if (command.vertices.empty()) return {};
    // A pixel of margin for rounding at the edges; glyphs may overhang their cells (accents,
    // descenders, italics) by up to about half a line.
    float pad = 1;
    // Half the y distance between the first two vertices is added: at 0 and 20 the pad becomes 1 +
    // 10 = 11.
    if (!command.glyphs.empty() && command.vertices.size() >= 3)
        pad += std::abs(command.vertices[1].position.y - command.vertices[0].position.y) / 2;
    Rect vertices = VertexBounds(command);
    // Padding comes before clipping, so the margin cannot reach past the clip rectangle.
    return Clipped(command, Rect::MinMaxRect(vertices.XMin() - pad, vertices.YMin() - pad, vertices.XMax() + pad,
                                             vertices.YMax() + pad));
}

Rect RepaintBounds(const DrawCommand& command) {
    // Text takes the padded bounds here too, because its glyphs can reach beyond the vertices.
    if (command.vertices.empty() || !command.glyphs.empty()) return DrawBounds(command);
    Rect vertices = VertexBounds(command);
    // Rounding outwards covers partly touched pixels: a span from 10.3 to 19.6 becomes 10 to 20.
    return Clipped(command, Rect::MinMaxRect(std::floor(vertices.XMin()), std::floor(vertices.YMin()),
                                             std::ceil(vertices.XMax()), std::ceil(vertices.YMax())));
}

std::vector<DrawCommand> BuildDrawList() {
    std::vector<DrawCommand> commands;
    for (const GraphicEntry& entry : CollectGraphicsInDrawOrder()) {
        const Graphic* graphic = entry.graphic;
        const MeshBuilder& mesh = graphic->GetMesh();
        Color color = graphic->Tint();
        color.a *= entry.group.alpha;
        // Tested after the group's alpha is multiplied in, so a group at alpha 0 drops its
        // graphics before their meshes are copied.
        if (mesh.VertexCount() == 0 || color.a <= 0) continue;
        DrawCommand command;
        command.source = graphic;
        Matrix4x4 toWorld = graphic->GetTransform()->LocalToWorldMatrix();
        command.vertices = mesh.Vertices();
        // The transform is applied to the command's own copy, so the graphic's mesh stays in local
        // space for the next build.
        for (UIVertex& v : command.vertices) v.position = toWorld.MultiplyPoint3x4(v.position);
        command.indices = mesh.Indices();
        command.glyphs = mesh.Glyphs();
        command.texture = graphic->MainTexture();
        // The texture is shared and may get new content later, so its version is recorded now;
        // CompareDrawLists detects new content by comparing the recorded numbers.
        if (command.texture) command.textureVersion = command.texture->Version();
        command.color = color;
        command.clipped = entry.clipped;
        command.clipRect = entry.clipRect;
        // A label never draws over its neighbours: its glyphs stay within its own area.
        if (auto* text = dynamic_cast<const Text*>(graphic)) {
            command.font = text->GetFont();
            // This reads the clipped flag as the canvas walk set it, so the flag must be raised
            // afterwards; otherwise an unclipped label would be intersected with a clip rectangle
            // that has no meaning.
            command.clipRect = command.clipped ? RectMask::Intersect(command.clipRect, text->DrawArea()) : text->DrawArea();
            command.clipped = true;
        }
        command.sortingOrder = entry.sortingCanvas->sortingOrder;
        command.worldSpace = !entry.sortingCanvas->IsScreenSpace();
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace eng
