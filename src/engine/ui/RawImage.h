// RawImage: draws a GetTexture (or a plain colour without one) over its rectangle, sampling uvRect.
#pragma once

#include <memory>

#include "engine/math/Rect.h"
#include "engine/ui/Graphic.h"

namespace eng {

class RawImage : public Graphic {
public:
    std::shared_ptr<Texture2D> GetTexture() const { return _texture; }
    void SetTexture(std::shared_ptr<Texture2D> value);
    Rect UvRect() const { return _uvRect; }
    void SetUvRect(Rect value);

    std::shared_ptr<Texture2D> MainTexture() const override { return _texture; }

protected:
    void OnPopulateMesh(MeshBuilder& builder) override;

private:
    std::shared_ptr<Texture2D> _texture;
    Rect _uvRect{0, 0, 1, 1};
};

}  // namespace eng
