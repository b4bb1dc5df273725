// SleepingMoonUI: a friendly round moon asleep — a soft halo, craters, closed eyes, rosy cheeks, a small
// smile and a trail of "z" — drawn as UI meshes inside the graphic's rectangle (no picture file).
#pragma once

#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Graphic.h"

class SleepingMoonUI : public eng::Graphic {
public:
    eng::Color moonColor{1.0f, 0.87f, 0.45f, 1};
    eng::Color haloColor{1.0f, 0.90f, 0.55f, 0.12f};
    eng::Color craterColor{0.93f, 0.76f, 0.36f, 1};
    eng::Color faceColor{0.36f, 0.27f, 0.30f, 1};
    eng::Color cheekColor{0.98f, 0.55f, 0.55f, 0.55f};
    eng::Color sleepColor{0.92f, 0.93f, 1.0f, 0.9f};
    // The width of the face's lines and of the "z", as a share of the rectangle's smaller side.
    float lineWidth = 0.035f;
    int circleSegments = 48;

protected:
    void OnPopulateMesh(eng::MeshBuilder& builder) override;

private:
    // Drawing in a square frame centred on the rectangle: (-1, -1) to (1, 1) over its smaller side.
    struct Frame {
        eng::Vector2 centre;
        float half = 0;
        eng::Vector2 At(eng::Vector2 unit) const { return centre + unit * half; }
    };
    Frame FrameOf() const;
    eng::Color32 Tinted(eng::Color part) const;
    void AddDisc(eng::MeshBuilder& builder, eng::Vector2 centre, float radius, eng::Color part) const;
    // A line through `points` (frame units) with round ends.
    void AddLine(eng::MeshBuilder& builder, const Frame& frame, const std::vector<eng::Vector2>& points,
                 eng::Color part) const;
    void AddSleepingFace(eng::MeshBuilder& builder, const Frame& frame) const;
    void AddSnore(eng::MeshBuilder& builder, const Frame& frame) const;
};
