// Image: simple and nine-slice meshes, preferred sizes.
#include "engine/ui/Image.h"

#include <array>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace eng {

// Turns a sprite into quads and layout sizes. Setters store a value and mark the mesh dirty, and
// the later rebuild calls OnPopulateMesh, which cuts nine slices for a sliced sprite with borders
// and otherwise adds one quad. Border and preferred sizes are sprite pixels scaled by
// UnitsPerPixel.
void Image::SetSprite(std::shared_ptr<Sprite> value) {
    _sprite = std::move(value);
    SetVerticesDirty();
}

void Image::SetType(Type value) {
    _type = value;
    SetVerticesDirty();
}

void Image::SetPreserveAspect(bool value) {
    _preserveAspect = value;
    SetVerticesDirty();
}

void Image::SetFillCenter(bool value) {
    _fillCenter = value;
    SetVerticesDirty();
}

float Image::UnitsPerPixel() const {
    const Canvas* c = GetCanvas();
    float reference = c ? c->referencePixelsPerUnit : 100;
    // At a reference of 100, a sprite with 50 pixels per unit gives 2, so 10 sprite pixels span 20
    // local units.
    return _sprite ? reference / _sprite->pixelsPerUnit : 1;
}

float Image::GetMinSize(Axis axis) const {
    if (!_sprite || _type != Type::Sliced) return 0;
    const SpriteBorder& b = _sprite->border;
    // The two borders along the axis are the smallest size at which the corners keep their full
    // scale.
    return (axis == Axis::Horizontal ? b.left + b.right : b.bottom + b.top) * UnitsPerPixel();
}

float Image::GetPreferredSize(Axis axis) const {
    if (!_sprite) return 0;
    return AxisValue(_sprite->rect.Size(), axis) * UnitsPerPixel();
}

void Image::OnPopulateMesh(MeshBuilder& builder) {
    if (_type == Type::Sliced && _sprite && !_sprite->border.IsZero())
        PopulateSliced(builder);
    else
        PopulateSimple(builder);
}

void Image::PopulateSimple(MeshBuilder& builder) const {
    Rect r = GetRectTransform()->GetRect();
    // The height checks keep both ratios from dividing by zero.
    if (_preserveAspect && _sprite && _sprite->rect.height > 0 && r.height > 0) {
        float spriteRatio = _sprite->rect.width / _sprite->rect.height;
        Vector2 pivot = GetRectTransform()->GetPivot();
        if (spriteRatio > r.width / r.height) {
            float height = r.width / spriteRatio;
            // The spare space is split by the pivot. A 4:1 sprite in a 200 by 100 rectangle
            // becomes 50 high, and a pivot y of 0.5 raises it by 25.
            r.y += (r.height - height) * pivot.y;
            r.height = height;
        } else {
            float width = r.height * spriteRatio;
            r.x += (r.width - width) * pivot.x;
            r.width = width;
        }
    }
    builder.AddQuad(r, Color32(GetColor()), _sprite ? _sprite->UvRect() : Rect(0, 0, 1, 1));
}

void Image::PopulateSliced(MeshBuilder& builder) const {
    Rect r = GetRectTransform()->GetRect();
    const SpriteBorder& b = _sprite->border;
    float unit = UnitsPerPixel();
    float left = b.left * unit, right = b.right * unit, bottom = b.bottom * unit, top = b.top * unit;
    // Borders wider than the rectangle shrink together so they still meet.
    if (left + right > r.width && left + right > 0) {
        // Borders of 30 and 10 in a width of 20 scale by 0.5 to 15 and 5, keeping their
        // proportion.
        float scale = r.width / (left + right);
        left *= scale;
        right *= scale;
    }
    if (bottom + top > r.height && bottom + top > 0) {
        float scale = r.height / (bottom + top);
        bottom *= scale;
        top *= scale;
    }
    Rect outer = _sprite->UvRect();
    Rect inner = _sprite->InnerUvRect();
    // Positions and texture coordinates are cut at matching indices, so corners keep the border
    // size while the middle bands stretch.
    std::array<float, 4> xs{r.XMin(), r.XMin() + left, r.XMax() - right, r.XMax()};
    std::array<float, 4> ys{r.YMin(), r.YMin() + bottom, r.YMax() - top, r.YMax()};
    std::array<float, 4> us{outer.XMin(), inner.XMin(), inner.XMax(), outer.XMax()};
    std::array<float, 4> vs{outer.YMin(), inner.YMin(), inner.YMax(), outer.YMax()};
    Color32 c(GetColor());
    for (int x = 0; x < 3; ++x)
        for (int y = 0; y < 3; ++y) {
            // Skipping the middle cell leaves a frame of eight quads.
            if (x == 1 && y == 1 && !_fillCenter) continue;
            builder.AddQuad(Rect::MinMaxRect(xs[x], ys[y], xs[x + 1], ys[y + 1]), c,
                            Rect::MinMaxRect(us[x], vs[y], us[x + 1], vs[y + 1]));
        }
}

}  // namespace eng
