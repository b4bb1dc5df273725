// DrawList: turning the ordered graphics into draw commands.
#include "engine/ui/DrawList.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasWalk.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace eng {

std::vector<DrawCommand> BuildDrawList() {
    std::vector<DrawCommand> commands;
    for (const GraphicEntry& entry : CollectGraphicsInDrawOrder()) {
        const Graphic* graphic = entry.graphic;
        const MeshBuilder& mesh = graphic->mesh();
        Color color = graphic->tint();
        color.a *= entry.group.alpha;
        if (mesh.vertexCount() == 0 || color.a <= 0) continue;
        DrawCommand command;
        command.source = graphic;
        Matrix4x4 toWorld = graphic->transform()->localToWorldMatrix();
        command.vertices = mesh.vertices();
        for (UIVertex& v : command.vertices) v.position = toWorld.MultiplyPoint3x4(v.position);
        command.indices = mesh.indices();
        command.glyphs = mesh.glyphs();
        if (auto* text = dynamic_cast<const Text*>(graphic)) command.font = text->font();
        command.texture = graphic->mainTexture();
        command.color = color;
        command.clipped = entry.clipped;
        command.clipRect = entry.clipRect;
        command.sortingOrder = entry.sortingCanvas->sortingOrder;
        command.worldSpace = !entry.sortingCanvas->IsScreenSpace();
        commands.push_back(std::move(command));
    }
    return commands;
}

}  // namespace eng
