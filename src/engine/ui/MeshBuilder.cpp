// MeshBuilder: vertex, triangle and quad appends.
#include "engine/ui/MeshBuilder.h"

namespace eng {

// Collects vertices and triangle indices for one mesh, with quads built from the vertex and
// triangle appends. Indices are positions in the vertex list, so the lists are emptied together.
void MeshBuilder::Clear() {
    _vertices.clear();
    _indices.clear();
    _glyphs.clear();
}

uint32_t MeshBuilder::AddVert(Vector3 position, Color32 color, Vector2 uv) {
    _vertices.push_back({position, color, uv});
    return static_cast<uint32_t>(_vertices.size() - 1);
}

void MeshBuilder::AddTriangle(uint32_t a, uint32_t b, uint32_t c) {
    _indices.insert(_indices.end(), {a, b, c});
}

void MeshBuilder::AddQuad(const Rect& position, Color32 color, const Rect& uv) {
    uint32_t first = AddVert({position.XMin(), position.YMin(), 0}, color, {uv.XMin(), uv.YMin()});
    AddVert({position.XMin(), position.YMax(), 0}, color, {uv.XMin(), uv.YMax()});
    AddVert({position.XMax(), position.YMax(), 0}, color, {uv.XMax(), uv.YMax()});
    AddVert({position.XMax(), position.YMin(), 0}, color, {uv.XMax(), uv.YMin()});
    // With first = 4 the triangles are 4, 5, 6 and 6, 7, 4: they share a diagonal and wind the
    // same way.
    AddTriangle(first, first + 1, first + 2);
    AddTriangle(first + 2, first + 3, first);
}

void MeshBuilder::AddGlyphQuad(const Rect& position, Color32 color, char32_t codePoint) {
    // The uv is the full range for every glyph; the code point alone tells which character is
    // drawn.
    AddQuad(position, color, {0, 0, 1, 1});
    _glyphs.push_back(codePoint);
}

}  // namespace eng
