// DrawListDamage: matching commands by their graphic and collecting the bounds that differ.
#include "engine/ui/DrawListDamage.h"

#include <cstring>
#include <unordered_map>

namespace eng {
namespace {

// Finds the screen area that differs between two draw lists. CompareDrawLists indexes the old list
// by graphic, walks the new one to find additions and changes, then sweeps up old commands that
// found no match. SamePlacement separates a moved or altered drawing from one with new texture
// content, and Add joins the resulting rectangles into one.
static_assert(sizeof(UIVertex) == sizeof(Vector3) + sizeof(Color32) + sizeof(Vector2),
              "vertices are compared as bytes, so they must have no padding");

template <class T>
bool SameBytes(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

// The same drawing, its picture's content aside.
bool SamePlacement(const DrawCommand& a, const DrawCommand& b) {
    // The texture version is left out so the caller can tell new content from a changed drawing.
    return a.texture == b.texture && a.font == b.font && a.color == b.color && a.clipped == b.clipped &&
           (!a.clipped || a.clipRect == b.clipRect) && SameBytes(a.vertices, b.vertices) &&
           SameBytes(a.indices, b.indices) && SameBytes(a.glyphs, b.glyphs);
}

void Add(Damage& damage, const Rect& rect) {
    // A change with no visible area, such as one clipped away entirely, adds no damage.
    if (rect.width <= 0 || rect.height <= 0) return;
    // The first rectangle replaces the default bounds, which would otherwise stretch the union.
    damage.bounds = damage.any ? Rect::MinMaxRect(std::min(damage.bounds.XMin(), rect.XMin()),
                                                  std::min(damage.bounds.YMin(), rect.YMin()),
                                                  std::max(damage.bounds.XMax(), rect.XMax()),
                                                  std::max(damage.bounds.YMax(), rect.YMax()))
                               : rect;
    damage.any = true;
}

}  // namespace

Damage CompareDrawLists(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after) {
    std::unordered_map<const Graphic*, size_t> earlier;
    for (size_t i = 0; i < before.size(); ++i)
        if (!before[i].worldSpace) earlier.emplace(before[i].source, i);
    Damage damage;
    std::vector<bool> matched(before.size(), false);
    size_t lastMatch = 0;
    bool first = true;
    for (const DrawCommand& command : after) {
        if (command.worldSpace) continue;
        auto found = earlier.find(command.source);
        if (found == earlier.end()) {
            damage.picturesOnly = false;
            Add(damage, DrawBounds(command));
            continue;
        }
        size_t index = found->second;
        // Old indices must rise along the new list. From A, B, C to A, C they run 0, 2 and pass;
        // to B, A they run 1, 0, so stacking changed and the damage gathered so far is dropped.
        if (!first && index < lastMatch)
            return {.any = true, .whole = true, .picturesOnly = false, .bounds = {}};
        first = false;
        lastMatch = index;
        matched[index] = true;
        const bool placed = SamePlacement(before[index], command);
        if (placed && before[index].textureVersion == command.textureVersion) continue;
        damage.picturesOnly = damage.picturesOnly && placed;
        if (placed) {
            Add(damage, RepaintBounds(command));
            continue;
        }
        // Both places are needed: the old one to uncover what lay beneath, the new one to show the
        // drawing.
        Add(damage, DrawBounds(before[index]));
        Add(damage, DrawBounds(command));
    }
    for (size_t i = 0; i < before.size(); ++i) {
        if (matched[i] || before[i].worldSpace) continue;
        damage.picturesOnly = false;
        Add(damage, DrawBounds(before[i]));
    }
    return damage;
}

}  // namespace eng
