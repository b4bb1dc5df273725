// Image: draws a GetSprite (or a plain colour without one) — Simple (one quad, optionally keeping the
// sprite's aspect) or Sliced (nine-slice with the sprite's border; the centre optional). As a
// layout element it prefers the sprite's size in canvas units.
#pragma once

#include <memory>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutInterfaces.h"

namespace eng {

class Image : public Graphic, public ILayoutElement {
public:
    enum class Type { Simple, Sliced };

    std::shared_ptr<Sprite> GetSprite() const { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> value);
    Type GetType() const { return _type; }
    void SetType(Type value);
    bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool value);
    bool FillCenter() const { return _fillCenter; }
    void SetFillCenter(bool value);

    std::shared_ptr<Texture2D> MainTexture() const override { return _sprite ? _sprite->texture : nullptr; }

    float GetMinSize(Axis axis) const override;
    float GetPreferredSize(Axis axis) const override;
    float GetFlexibleSize(Axis) const override { return -1; }

protected:
    void OnPopulateMesh(MeshBuilder& builder) override;

private:
    // Canvas units per sprite pixel.
    float UnitsPerPixel() const;
    void PopulateSimple(MeshBuilder& builder) const;
    void PopulateSliced(MeshBuilder& builder) const;

    std::shared_ptr<Sprite> _sprite;
    Type _type = Type::Simple;
    bool _preserveAspect = false;
    bool _fillCenter = true;
};

}  // namespace eng
