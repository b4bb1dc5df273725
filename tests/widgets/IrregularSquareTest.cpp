// IrregularSquareUI and IrregularSquareUIStroke: the outline's points per curved side, the fill's fan
// and texture coordinates, the stroke's strips and joints, seeding, and the tilt and sway.
#include <cmath>
#include <memory>

#include "WidgetsFixture.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/render/Sprite.h"
#include "widgets/IrregularSquareUI.h"
#include "widgets/IrregularSquareUIStroke.h"

using eng::Vector2;
using Side = IrregularSquareBase::CurvedSide;

namespace {

// Builds the fill and the stroke of the same four-cornered outline and checks their meshes, then
// runs frames to check tilt and sway. The outline has 20 points: 17 samples of the curved side,
// the last of which repeats the next corner, and the three other corners. The fill puts a centre
// vertex before them, so outline point i is its vertex i + 1, while the stroke gives point i the
// vertices 2i and 2i + 1. Square() makes a repeatable shape; tests of what enabling does, or of
// snapping, call Spawn directly.
class IrregularSquareTest : public WidgetsFixture {
protected:
    // A centred 100 × 100 shape with zero corner jitter, a fixed seed and no tilt.
    template <class T>
    T* Square(const std::function<void(T&)>& configure = {}) {
        // The tilt is applied when the shape is enabled, so it has to be switched off in Spawn's
        // callback, before that happens.
        T* square = Spawn<T>({100, 100}, [](T& s) { s.randomRotateOnEnable = false; });
        // Set after Spawn, because enabling with automatic reseeding clears this flag.
        square->useFixedSeed = true;
        square->jitterMax = {0, 0};
        // The constexpr test drops this statement when T is the fill, so the fill needs no
        // pixelSnap member for the template to compile.
        if constexpr (std::is_same_v<T, IrregularSquareUIStroke>) square->pixelSnap = false;
        if (configure) configure(*square);
        return square;
    }
    // The fill's outline: its vertices after the centre.
    static std::vector<Vector2> Outline(const eng::MeshBuilder& mesh) {
        // Needs a mesh with at least one vertex, since erasing the first element of an empty
        // vector is undefined.
        std::vector<Vector2> points = Positions(mesh);
        points.erase(points.begin());
        return points;
    }
};

// Clockwise from the top, at the middles of the rectangle's sides. The order matters:
// CurvedSideTest uses a Side's numeric value as an index here, with side k running from corner k
// to corner (k + 1) % 4.
const Vector2 kCorners[4] = {{0, 50}, {50, 0}, {0, -50}, {-50, 0}};

TEST_F(IrregularSquareTest, FillsTheCentredDiamondAsAFanAroundTheAveragePoint) {
    IrregularSquareUI* fill = Square<IrregularSquareUI>();
    const eng::MeshBuilder& mesh = BuildMesh(*fill);
    // One centre and 20 outline points; a closed fan has as many triangles as outline points.
    ASSERT_EQ(mesh.VertexCount(), 21);
    ASSERT_EQ(mesh.TriangleCount(), 20);

    const std::vector<Vector2> outline = Outline(mesh);
    EXPECT_VEC2_NEAR(outline[0], kCorners[0]);
    EXPECT_VEC2_NEAR(outline[16], kCorners[1]);
    EXPECT_VEC2_NEAR(outline[17], kCorners[1]);  // the curve's last point repeats the next corner
    EXPECT_VEC2_NEAR(outline[18], kCorners[2]);
    EXPECT_VEC2_NEAR(outline[19], kCorners[3]);
    Vector2 average;
    for (Vector2 point : outline) average += point;
    // The mean is taken over all 20 points, including the repeated corner, so the dense samples
    // pull it towards the curved side. If that side were straight, the centre would be (425/20,
    // 375/20) = (21.25, 18.75) and not the origin.
    EXPECT_VEC2_NEAR(mesh.Vertices()[0].position.XY(), average / 20);

    const auto& indices = mesh.Indices();
    EXPECT_EQ(std::vector<uint32_t>(indices.begin(), indices.begin() + 3), (std::vector<uint32_t>{0, 1, 2}));
    // The last triangle joins outline point 19 (vertex 20) back to point 0 (vertex 1), which
    // closes the fan.
    EXPECT_EQ(std::vector<uint32_t>(indices.end() - 3, indices.end()), (std::vector<uint32_t>{0, 20, 1}));
}

TEST_F(IrregularSquareTest, WithoutHandleJitterTheCurvedSideIsAStraightLineOfSeventeenPoints) {
    IrregularSquareUI* fill = Square<IrregularSquareUI>([](IrregularSquareUI& s) {
        s.handleJitterMax = {0, 0};
    });
    const std::vector<Vector2> outline = Outline(BuildMesh(*fill));
    for (int j = 0; j <= 16; ++j) {
        // The top side runs from (0, 50) to (50, 0), where x + y = 50.
        EXPECT_NEAR(outline[j].x + outline[j].y, 50, 1e-3) << j;
        // Equal steps are a stronger condition than lying on the line: handles on the line but
        // unevenly spaced would bunch the points together.
        EXPECT_NEAR(outline[j].x, 50.0f * j / 16, 1e-3) << j;
    }
}

TEST_F(IrregularSquareTest, WithHandleJitterOnlyTheCurveBulges) {
    IrregularSquareUI* fill = Square<IrregularSquareUI>();
    const std::vector<Vector2> outline = Outline(BuildMesh(*fill));
    float largestBulge = 0;
    // The end points j = 0 and j = 16 are skipped because they are corners, which cannot bulge.
    // The measured value is √2 times the distance from the straight side.
    for (int j = 1; j < 16; ++j)
        largestBulge = std::max(largestBulge, std::abs(outline[j].x + outline[j].y - 50));
    EXPECT_GT(largestBulge, 0.01f);
}

class CurvedSideTest : public IrregularSquareTest, public ::testing::WithParamInterface<Side> {};

// Seventeen samples stand where one corner would, so corners after the curved side move 16 places
// along. For Bottom (s = 2), corners 0 and 1 keep their indices, the curve takes 2 to 18 and
// corner 3 is found at 19.
TEST_P(CurvedSideTest, SamplesTheChosenSideInPlaceOfItsFirstCorner) {
    const Side side = GetParam();
    IrregularSquareUI* fill =
        Square<IrregularSquareUI>([side](IrregularSquareUI& s) { s.curvedSide = side; });
    const std::vector<Vector2> outline = Outline(BuildMesh(*fill));
    ASSERT_EQ(outline.size(), 20u);
    const int s = static_cast<int>(side);
    EXPECT_VEC2_NEAR(outline[s], kCorners[s]);
    // The remainder takes the Left side, s = 3, back to the top corner: outline[19] is
    // kCorners[0].
    EXPECT_VEC2_NEAR(outline[s + 16], kCorners[(s + 1) % 4]);
    for (int k = 0; k < 4; ++k) {
        if (k == s) continue;
        SCOPED_TRACE(k);
        EXPECT_VEC2_NEAR(outline[k < s ? k : k + 16], kCorners[k]);
    }
}

INSTANTIATE_TEST_SUITE_P(Sides, CurvedSideTest,
                         ::testing::Values(Side::Top, Side::Right, Side::Bottom, Side::Left));

TEST_F(IrregularSquareTest, MapsTextureCoordinatesOverTheShapesRectangle) {
    IrregularSquareUI* centred = Square<IrregularSquareUI>([](IrregularSquareUI& s) {
        s.handleJitterMax = {0, 0};
    });
    const eng::MeshBuilder& mesh = BuildMesh(*centred);
    // The coordinates are the position's share of the rectangle, with v growing upwards: (0, 50)
    // gives ((0 + 50) / 100, (50 + 50) / 100) = (0.5, 1).
    EXPECT_VEC2_NEAR(mesh.Vertices()[1].uv, Vector2(0.5f, 1));
    EXPECT_VEC2_NEAR(mesh.Vertices()[19].uv, Vector2(0.5f, 0));
    EXPECT_VEC2_NEAR(mesh.Vertices()[20].uv, Vector2(0, 0.5f));

    IrregularSquareUI* cornered = Square<IrregularSquareUI>([](IrregularSquareUI& s) {
        // The shape now has its lower-left limit at the origin instead of its middle, which adds
        // (50, 50) to the corners.
        s.centered = false;
        s.handleJitterMax = {0, 0};
    });
    const eng::MeshBuilder& shifted = BuildMesh(*cornered);
    EXPECT_VEC2_NEAR(shifted.Vertices()[1].position.XY(), Vector2(50, 100));
    EXPECT_VEC2_NEAR(shifted.Vertices()[18].position.XY(), Vector2(100, 50));
    // Still (1, 0.5) for the right corner, so the mapping rectangle moves together with the shape.
    EXPECT_VEC2_NEAR(shifted.Vertices()[18].uv, Vector2(1, 0.5f));
}

TEST_F(IrregularSquareTest, MapsTextureCoordinatesIntoThePicturesAreaClampingPointsOutside) {
    // The right half of a 200 × 100 texture.
    auto texture = std::make_shared<eng::Texture2D>(200, 100);
    auto picture = eng::Sprite::Create(texture, {100, 0, 100, 100});
    IrregularSquareUI* fill = Square<IrregularSquareUI>([&](IrregularSquareUI& s) {
        s.SetSprite(picture);
        // Corners start on the rectangle's edges, so jitter can carry them across; that is what
        // brings the clamping into play.
        s.jitterMax = {30, 30};
        // A fixed seed: a fresh random one does not always push a point out of the rectangle.
        s.autoReseedOnEnable = false;
        s.seed = 7;
    });
    EXPECT_EQ(fill->MainTexture(), texture);
    bool someOutside = false;
    for (const eng::UIVertex& vertex : BuildMesh(*fill).Vertices()) {
        const Vector2 p = vertex.position.XY();
        someOutside = someOutside || std::abs(p.x) > 50 || std::abs(p.y) > 50;
        // The picture covers u from 0.5 to 1. A point at x = 0 gets 0.5 + 0.5 · 0.5 = 0.75, and
        // one at x = 60 is clamped to 1 instead of reading past the picture.
        EXPECT_NEAR(vertex.uv.x, 0.5f + 0.5f * eng::Mathf::Clamp01((p.x + 50) / 100), 1e-4);
        EXPECT_NEAR(vertex.uv.y, eng::Mathf::Clamp01((p.y + 50) / 100), 1e-4);
    }
    // Without a point outside, clamped and unclamped coordinates would be equal and the loop above
    // would prove nothing about clamping.
    EXPECT_TRUE(someOutside) << "the jitter should push a point out of the rectangle";
}

TEST_F(IrregularSquareTest, TheSameFixedSeedDrawsTheSameShapeAndAnotherSeedAnotherOne) {
    auto shape = [this](int seed) {
        IrregularSquareUI* fill = Square<IrregularSquareUI>([seed](IrregularSquareUI& s) {
            s.jitterMax = {8, 8};
            s.seed = seed;
        });
        return Positions(BuildMesh(*fill));
    };
    const std::vector<Vector2> first = shape(4242);
    EXPECT_EQ(shape(4242), first);
    EXPECT_NE(shape(4243), first);
}

TEST_F(IrregularSquareTest, EnablingWithAutoReseedDrawsANewShapeAtEachRebuild) {
    // Square() would fix the seed again, so this shape is spawned with its own defaults.
    auto* fill = Spawn<IrregularSquareUI>({100, 100});
    EXPECT_FALSE(fill->useFixedSeed);
    const std::vector<Vector2> first = Positions(BuildMesh(*fill));
    EXPECT_NE(Positions(BuildMesh(*fill)), first);
}

// Both cases have 20 points. Closing the shape adds the quad from the last point to the first: 20
// quads make 40 triangles, against 19 quads and 38 triangles for the open stroke.
struct StrokeCase {
    const char* name;
    bool closeShape;
    int triangles;
};

class StrokeShapeTest : public IrregularSquareTest, public ::testing::WithParamInterface<StrokeCase> {};

TEST_P(StrokeShapeTest, HasTwoVerticesPerOutlinePointAndOneQuadPerSide) {
    const StrokeCase& c = GetParam();
    auto* stroke =
        Square<IrregularSquareUIStroke>([&](IrregularSquareUIStroke& s) { s.closeShape = c.closeShape; });
    const eng::MeshBuilder& mesh = BuildMesh(*stroke);
    EXPECT_EQ(mesh.VertexCount(), 40);
    EXPECT_EQ(mesh.TriangleCount(), c.triangles);
    const auto& indices = mesh.Indices();
    const std::vector<uint32_t> last(indices.end() - 3, indices.end());
    // Point 19 owns vertices 38 and 39. The closed stroke ends by joining them to vertices 0 and 1
    // of the first point, the open one by joining them to point 18.
    EXPECT_EQ(last, c.closeShape ? (std::vector<uint32_t>{39, 1, 0}) : (std::vector<uint32_t>{37, 39, 38}));
}

INSTANTIATE_TEST_SUITE_P(Shapes, StrokeShapeTest,
                         ::testing::Values(StrokeCase{"Closed", true, 40}, StrokeCase{"Open", false, 38}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(IrregularSquareTest, StrokeJointsStraddleTheOutlineAndWidenAtCornersUpToTheMiterLimit) {
    // A width of 2 makes the half width 1, so offsets below can be read directly as joint lengths.
    // The corner under test lies between two straight sides, out of reach of the curve's handle
    // jitter.
    auto* stroke = Square<IrregularSquareUIStroke>([](IrregularSquareUIStroke& s) { s.strokeWidth = 2; });
    const eng::MeshBuilder& mesh = BuildMesh(*stroke);
    // The bottom corner (outline point 18) turns by 90°: the joint reaches 1/cos 45° half widths along the
    // bisector.
    EXPECT_VEC2_NEAR(mesh.Vertices()[36].position.XY(), Vector2(0, -50 - std::sqrt(2.0f)));
    EXPECT_VEC2_NEAR(mesh.Vertices()[37].position.XY(), Vector2(0, -50 + std::sqrt(2.0f)));

    // The limit caps the joint's length in half widths: √2 is cut to 1, which puts the outer
    // vertex at -51.
    stroke->miterLimit = 1;
    const eng::MeshBuilder& capped = BuildMesh(*stroke);
    EXPECT_VEC2_NEAR(capped.Vertices()[36].position.XY(), Vector2(0, -51));
}

TEST_F(IrregularSquareTest, OpenStrokeEndsContinueTheirOneSegment) {
    auto* stroke = Square<IrregularSquareUIStroke>([](IrregularSquareUIStroke& s) {
        s.closeShape = false;
        // Moves the curve away from the first point, so that its segment is the straight one to
        // (50, 0) and its normal is known exactly.
        s.curvedSide = Side::Bottom;
        s.strokeWidth = 2;
    });
    const eng::MeshBuilder& mesh = BuildMesh(*stroke);
    // The first point (0, 50) leaves towards (50, 0): its offset is that segment's unit left normal.
    const Vector2 normal = Vector2(1, 1).Normalized();
    EXPECT_VEC2_NEAR(mesh.Vertices()[0].position.XY(), kCorners[0] + normal);
    EXPECT_VEC2_NEAR(mesh.Vertices()[1].position.XY(), kCorners[0] - normal);
}

TEST_F(IrregularSquareTest, SnapsStrokeCentresToDevicePixels) {
    canvas->SetScaleFactor(2);
    // Square() turns pixelSnap off, so the stroke is spawned directly and keeps its default;
    // without jitter its corners sit exactly at ±50.25.
    auto* stroke = Spawn<IrregularSquareUIStroke>({100.5f, 100.5f}, [](IrregularSquareUIStroke& s) {
        s.randomRotateOnEnable = false;
        s.autoReseedOnEnable = false;
        s.jitterMax = {0, 0};
        s.handleJitterMax = {0, 0};
    });
    const std::vector<Vector2> centres = PairCentres(BuildMesh(*stroke), 0, 20);
    // 50.25 canvas units are 100.5 device pixels, which go to the even 100.
    EXPECT_VEC2_NEAR(centres[0], Vector2(0, 50));
    EXPECT_VEC2_NEAR(centres[19], Vector2(-50, 0));
}

TEST_F(IrregularSquareTest, TiltsToARandomAngleBetweenTheOrderedLimitsWhenEnabled) {
    // The angle is random, so one shape could land between the limits by luck; twenty make that
    // unlikely.
    for (int i = 0; i < 20; ++i) {
        auto* fill = Spawn<IrregularSquareUI>({100, 100}, [](IrregularSquareUI& s) {
            // The limits are given in the wrong order on purpose: the angle must still fall
            // between 4 and 10.
            s.minZ = 10;
            s.maxZ = 4;
        });
        EXPECT_TRUE(fill->DidInitialAngle());
        const float tilt = TiltOf(*fill->GetTransform());
        EXPECT_GE(tilt, 4 - 1e-3);
        EXPECT_LE(tilt, 10 + 1e-3);
    }
    auto* still = Spawn<IrregularSquareUIStroke>(
        {100, 100}, [](IrregularSquareUIStroke& s) { s.randomRotateOnEnable = false; });
    EXPECT_FALSE(still->DidInitialAngle());
    EXPECT_NEAR(TiltOf(*still->GetTransform()), 0, 1e-4);
}

// The sway's angle at real time `now`: from min to max in half the duration and back.
float SwayAngle(double now, float phaseOffset, float minZ, float maxZ, float duration) {
    // Counts time in half durations: with a duration of 4, one unit is 2 s.
    double t = (now + phaseOffset) / (duration * 0.5);
    t -= 2 * std::floor(t / 2);
    // A triangle wave: 0 at t = 0, 1 at t = 1 and 0 again at t = 2. At 5 s with a duration of 4, t
    // = 2.5 wraps to 0.5 and p is 0.5, which is 0° between -6° and 6°.
    double p = 1 - std::abs(std::min(t, 2.0) - 1);
    return static_cast<float>(minZ + (maxZ - minZ) * p);
}

TEST_F(IrregularSquareTest, SwaysBackAndForthOutOfStepWithContinuousRotation) {
    auto sway = [](IrregularSquareUI& s) {
        s.continuousRotation = true;
        s.pingPongDuration = 4;
        s.minZ = -6;
        s.maxZ = 6;
    };
    auto* first = Spawn<IrregularSquareUI>({100, 100}, sway);
    auto* second = Spawn<IrregularSquareUI>({100, 100}, sway);
    // The sway sets the angle itself, so no initial random tilt is taken.
    EXPECT_FALSE(first->DidInitialAngle());
    EXPECT_NE(first->PhaseOffset(), second->PhaseOffset());
    EXPECT_GE(first->PhaseOffset(), 0);
    // The offset stays below one full duration, here 4 s; a larger one would only repeat the same
    // phases.
    EXPECT_LT(first->PhaseOffset(), 4);

    // The samples span 7 · 0.37 = 2.59 s, more than the 2 s between turning points, so both shapes
    // are followed through a change of direction.
    for (int step = 0; step < 8; ++step) {
        engine.Advance(0.37);
        const double now = eng::Time::RealtimeSinceStartup();
        // The sway moves 12° in 2 s, so a tolerance of 0.05° allows a timing difference of about 8
        // ms.
        EXPECT_NEAR(TiltOf(*first->GetTransform()), SwayAngle(now, first->PhaseOffset(), -6, 6, 4), 0.05)
            << step;
        EXPECT_NEAR(TiltOf(*second->GetTransform()), SwayAngle(now, second->PhaseOffset(), -6, 6, 4), 0.05)
            << step;
    }
}

TEST_F(IrregularSquareTest, ASwayOfNoDurationTakesATenthOfASecond) {
    auto* fill = Spawn<IrregularSquareUI>({100, 100}, [](IrregularSquareUI& s) {
        s.continuousRotation = true;
        // The duration is a divisor in the sway's phase, so zero cannot be used as it stands.
        s.pingPongDuration = 0;
    });
    engine.RunFrames(1);
    // The correction is written back to the public field, not just applied inside the calculation.
    EXPECT_FLOAT_EQ(fill->pingPongDuration, 0.1f);
    EXPECT_GE(TiltOf(*fill->GetTransform()), -6 - 1e-3);
    EXPECT_LE(TiltOf(*fill->GetTransform()), 6 + 1e-3);
}

}  // namespace
