// IrregularSquareUI: a hand-made-looking filled quadrilateral, a fan around the outline's average
// point, optionally showing a picture mapped over the rectangle.
#pragma once

#include <memory>

#include "engine/render/Sprite.h"
#include "widgets/IrregularSquareBase.h"

class IrregularSquareUI : public IrregularSquareBase {
public:
    std::shared_ptr<eng::Sprite> GetSprite() const { return m_Sprite; }
    // A different picture marks the mesh for rebuilding.
    void SetSprite(std::shared_ptr<eng::Sprite> value);

    // The picture's texture; null (the plain white texture) without one.
    std::shared_ptr<eng::Texture2D> MainTexture() const override {
        return m_Sprite ? m_Sprite->texture : nullptr;
    }

protected:
    void OnPopulateMesh(eng::MeshBuilder& builder) override;

private:
    // Texture coordinates of a local point: its place in the shape's rectangle, mapped into the
    // picture's area of its texture when there is one.
    eng::Vector2 UvOf(eng::Vector2 point, const eng::Rect& shape) const;

    std::shared_ptr<eng::Sprite> m_Sprite;
};
