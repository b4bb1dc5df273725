// ChildAvatarUI: a child's avatar drawn as UI meshes inside the graphic's rectangle — a disc of the
// avatar's colour with its figure (an animal or a shape) in light cream on it; no picture file.
#pragma once

#include <vector>

#include "children/ChildProfiles.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

class ChildAvatarUI : public eng::Graphic {
public:
    // The disc's colour for each AvatarColour, bright enough for a cream figure to stand out.
    static eng::Color ColourOf(AvatarColour colour);

    void SetAvatar(ChildAvatar avatar);
    ChildAvatar Avatar() const { return _avatar; }

protected:
    void OnPopulateMesh(eng::MeshBuilder& builder) override;

private:
    // Drawing in a square frame centred on the rectangle: (-1, -1) to (1, 1) over its smaller side.
    struct Frame {
        eng::Vector2 centre;
        float half = 0;
        eng::Vector2 At(eng::Vector2 unit) const { return centre + unit * half; }
    };
    struct Pen {
        eng::MeshBuilder& builder;
        Frame frame;
        eng::Color32 color;
        void Disc(eng::Vector2 at, float radius) const { Ellipse(at, {radius, radius}); }
        void Ellipse(eng::Vector2 at, eng::Vector2 radii) const;
        // A convex polygon through `points` (frame units).
        void Polygon(const std::vector<eng::Vector2>& points) const;
    };
    void DrawFigure(const Pen& figure, const Pen& detail) const;

    ChildAvatar _avatar;
};
