// MeshBuilder: the mesh a graphic builds for the renderer — Vertices (position in the graphic's
// local space, 8-bit colour, uv) and triangles as index triples; text meshes also list the code
// point drawn by each quad.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace eng {

struct UIVertex {
    Vector3 position;
    Color32 color;
    Vector2 uv;
};

class MeshBuilder {
public:
    void Clear();
    // Returns the index of the new vertex.
    uint32_t AddVert(Vector3 position, Color32 color, Vector2 uv);
    void AddTriangle(uint32_t a, uint32_t b, uint32_t c);
    // Four Vertices (bottom-left, top-left, top-right, bottom-right) and two triangles.
    void AddQuad(const Rect& position, Color32 color, const Rect& uv);
    // A quad that draws one glyph of a font atlas.
    void AddGlyphQuad(const Rect& position, Color32 color, char32_t codePoint);

    const std::vector<UIVertex>& Vertices() const { return _vertices; }
    std::vector<UIVertex>& Vertices() { return _vertices; }
    const std::vector<uint32_t>& Indices() const { return _indices; }
    // One code point per quad for text meshes; empty otherwise.
    const std::vector<char32_t>& Glyphs() const { return _glyphs; }
    int VertexCount() const { return static_cast<int>(_vertices.size()); }
    int TriangleCount() const { return static_cast<int>(_indices.size() / 3); }

private:
    std::vector<UIVertex> _vertices;
    std::vector<uint32_t> _indices;
    std::vector<char32_t> _glyphs;
};

}  // namespace eng
