// CornerArrowUI: mesh sizes per shape, the stroke's and the heads' vertex positions, the curve's
// control corner, the length cut, pixel snapping and seeding.
#include <cmath>

#include "WidgetsFixture.h"
#include "widgets/CornerArrowUI.h"

using eng::Vector2;
using Corner = CornerArrowUI::Corner;
using Anchor = CornerArrowUI::HandleAnchorMode;

namespace {

// Spawns arrows, builds their meshes and compares vertex counts and positions with values worked
// out by hand. Arrow() first removes randomness and snapping, then lets a test's callback put back
// what it needs. The meshes are read in a fixed order: two vertices per stroke point, then eight
// per head, so the tests reach the heads by index. The midpoint of a vertex pair is the stroke's
// centre there, which lets tests check a path without caring about its width.
class CornerArrowUITest : public WidgetsFixture {
protected:
    // An arrow from the top-left to the bottom-left corner of a centred 100 × 100 rectangle, without
    // jitter or snapping unless `configure` says otherwise.
    CornerArrowUI* Arrow(const std::function<void(CornerArrowUI&)>& configure = {},
                         Vector2 size = {100, 100}) {
        CornerArrowUI* arrow = Spawn<CornerArrowUI>(size);
        // This has to follow Spawn: enabling an arrow with its default settings turns useFixedSeed
        // off, so a value set earlier would be lost.
        arrow->useFixedSeed = true;
        arrow->handleJitterMax = {0, 0};
        arrow->pixelSnap = false;
        // Runs last so that a test can override the settings above, as the snapping test does with
        // pixelSnap.
        if (configure) configure(*arrow);
        return arrow;
    }
};

// The expected counts follow from the shape: n segments give 2(n + 1) vertices and 2n triangles,
// and a head adds two quads, so 8 vertices and 4 triangles. For 24 segments with one head that is
// 50 + 8 = 58 vertices and 48 + 4 = 52 triangles.
struct CountCase {
    const char* name;
    bool useBezier;
    // Has no effect when useBezier is false: the straight cases keep 24 here and still expect a
    // single segment.
    int curveSegments;
    bool headAtStart, headAtEnd;
    int vertices, triangles;
};

class CornerArrowCountTest : public CornerArrowUITest, public ::testing::WithParamInterface<CountCase> {};

TEST_P(CornerArrowCountTest, BuildsTwoVerticesPerPointAndOneQuadPerSegmentAndHeadStroke) {
    const CountCase& c = GetParam();
    CornerArrowUI* arrow = Arrow([&](CornerArrowUI& a) {
        a.useBezier = c.useBezier;
        a.curveSegments = c.curveSegments;
        a.headAtStart = c.headAtStart;
        a.headAtEnd = c.headAtEnd;
    });
    const eng::MeshBuilder& mesh = BuildMesh(*arrow);
    EXPECT_EQ(mesh.VertexCount(), c.vertices);
    EXPECT_EQ(mesh.TriangleCount(), c.triangles);
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, CornerArrowCountTest,
    ::testing::Values(CountCase{"CurveWithoutHeads", true, 24, false, false, 50, 48},
                      CountCase{"CurveWithEndHead", true, 24, false, true, 58, 52},
                      CountCase{"StraightWithoutHeads", false, 24, false, false, 4, 2},
                      CountCase{"StraightWithTwoHeads", false, 24, true, true, 20, 10},
                      // No pieces at all still draws the curve as one piece instead of dividing by zero.
                      CountCase{"CurveOfZeroSegments", true, 0, false, false, 4, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CornerArrowUITest, StrokesAStraightLineAndDrawsTheHeadWingsFromTheTip) {
    CornerArrowUI* arrow = Arrow([](CornerArrowUI& a) {
        a.useBezier = false;
        a.strokeWidth = 4;
    });
    const std::vector<Vector2> v = Positions(BuildMesh(*arrow));
    // Four vertices for the line and eight for the end head, which is on without being asked for.
    ASSERT_EQ(v.size(), 12u);
    // The line runs down the left side; its left normal points right.
    EXPECT_VEC2_NEAR(v[0], Vector2(-48, 50));
    EXPECT_VEC2_NEAR(v[1], Vector2(-52, 50));
    EXPECT_VEC2_NEAR(v[2], Vector2(-48, -50));
    EXPECT_VEC2_NEAR(v[3], Vector2(-52, -50));
    // The first wing turns the backward direction (up) 30° counter-clockwise, the second clockwise.
    const Vector2 tip(-50, -50);
    const float cos30 = std::sqrt(3.0f) / 2;
    // Turning up, (0, 1), by 30° gives (-sin 30°, cos 30°) = (-0.5, 0.866). The 18 is the head
    // length the arrow has when a test leaves it alone, so the first wing ends near (-59, -34.4).
    const Vector2 wing1 = tip + Vector2(-0.5f, cos30) * 18;
    const Vector2 wing2 = tip + Vector2(0.5f, cos30) * 18;
    // Midpoints make the check independent of which side of the wing a vertex lies on; the
    // distance below checks the width separately.
    EXPECT_VEC2_NEAR((v[4] + v[5]) / 2, tip);
    EXPECT_VEC2_NEAR((v[6] + v[7]) / 2, wing1);
    EXPECT_NEAR(Vector2::Distance(v[4], v[5]), 4, 1e-3);
    EXPECT_VEC2_NEAR((v[8] + v[9]) / 2, tip);
    EXPECT_VEC2_NEAR((v[10] + v[11]) / 2, wing2);
}

TEST_F(CornerArrowUITest, AHeadAtTheStartPointsAtTheFirstPoint) {
    CornerArrowUI* arrow = Arrow([](CornerArrowUI& a) {
        a.useBezier = false;
        // With the end head off, vertices 4 to 11 belong to the start head, so the indices are the
        // same as in the previous test.
        a.headAtEnd = false;
        a.headAtStart = true;
    });
    const std::vector<Vector2> v = Positions(BuildMesh(*arrow));
    ASSERT_EQ(v.size(), 12u);
    EXPECT_VEC2_NEAR((v[4] + v[5]) / 2, Vector2(-50, 50));
    // The backward direction at the start is down, so the wings end below the tip.
    EXPECT_LT((v[6] + v[7]).y / 2, 50 - 15);
    EXPECT_LT((v[10] + v[11]).y / 2, 50 - 15);
}

struct HandleCase {
    const char* name;
    Anchor anchor;
    Corner specific;
    // This is the quadratic Bézier curve at t = ½. For OppositeOfStart the control corner is (50,
    // -50), so y = 50/4 - 50/2 - 50/4 = -25 and x = -50/4 + 50/2 - 50/4 = 0.
    Vector2 curveMiddle;  // ¼ start + ½ control corner + ¼ end
};

class CornerArrowHandleTest : public CornerArrowUITest, public ::testing::WithParamInterface<HandleCase> {};

TEST_P(CornerArrowHandleTest, BendsTheCurveTowardsTheChosenCorner) {
    const HandleCase& c = GetParam();
    CornerArrowUI* arrow = Arrow([&](CornerArrowUI& a) {
        a.headAtEnd = false;
        a.handleAnchor = c.anchor;
        a.specificHandleCorner = c.specific;
    });
    // The 25 centres rely on the default of 24 segments; index 12 is then exactly t = 12/24 = ½.
    const std::vector<Vector2> centres = PairCentres(BuildMesh(*arrow), 0, 25);
    EXPECT_VEC2_NEAR(centres.front(), Vector2(-50, 50));
    EXPECT_VEC2_NEAR(centres[12], c.curveMiddle);
    EXPECT_VEC2_NEAR(centres.back(), Vector2(-50, -50));
}

// BottomRight in the OppositeOfEnd case would give (0, -25) if it were used, so expecting (0, 25)
// also shows that the specific corner is ignored in that mode.
INSTANTIATE_TEST_SUITE_P(
    Anchors, CornerArrowHandleTest,
    ::testing::Values(HandleCase{"OppositeOfStart", Anchor::OppositeOfStart, Corner::BottomRight, {0, -25}},
                      HandleCase{"OppositeOfEnd", Anchor::OppositeOfEnd, Corner::BottomRight, {0, 25}},
                      HandleCase{"SpecificTopLeft", Anchor::SpecificCorner, Corner::TopLeft, {-50, 25}},
                      HandleCase{"SpecificTopRight", Anchor::SpecificCorner, Corner::TopRight, {0, 25}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(CornerArrowUITest, CutsTheCurveAtTheDesiredLengthAndPutsTheHeadAtTheNewEnd) {
    CornerArrowUI* arrow = Arrow(
        [](CornerArrowUI& a) {
            // Jitter moves the control corner but not the ends. They are 200 apart, so the curve
            // is longer than the default desired length of 120 for any jitter and the cut must
            // happen.
            a.handleJitterMax = {24, 24};
            a.limitLength = true;
        },
        {200, 200});
    const eng::MeshBuilder& mesh = BuildMesh(*arrow);
    // The last eight vertices are the end head; the rest come in pairs, one pair per point of the
    // stroke.
    const int points = (mesh.VertexCount() - 8) / 2;
    ASSERT_LT(points, 25);
    const std::vector<Vector2> centres = PairCentres(mesh, 0, points);
    // The length is measured along the drawn polyline, so the cut has to fall inside a segment
    // rather than at the nearest sample.
    EXPECT_NEAR(PolylineLength(centres), 120, 1e-2);
    EXPECT_VEC2_NEAR(centres.front(), Vector2(-100, 100));
    // The head's first quad starts at the tip: the middle of its first two vertices.
    EXPECT_VEC2_NEAR(PairCentres(mesh, 2 * points, 1).front(), centres.back());
}

TEST_F(CornerArrowUITest, KeepsACurveShorterThanTheDesiredLengthWhole) {
    CornerArrowUI* arrow = Arrow([](CornerArrowUI& a) {
        a.headAtEnd = false;
        a.limitLength = true;
        // A quadratic curve is no longer than the path through its control corner, here at most
        // 100 · √2 + 100 ≈ 241, so 1000 leaves nothing to cut.
        a.desiredLengthPx = 1000;
    });
    const eng::MeshBuilder& mesh = BuildMesh(*arrow);
    ASSERT_EQ(mesh.VertexCount(), 50);
    EXPECT_VEC2_NEAR(PairCentres(mesh, 0, 25).back(), Vector2(-50, -50));
}

TEST_F(CornerArrowUITest, SnapsStrokeCentresToDevicePixelsOfTheRootCanvasHalvesToEven) {
    // One device pixel is now half a canvas unit, so snapped centres are multiples of 0.5.
    canvas->SetScaleFactor(2);
    // 100.5 wide and 100.75 high: the corners sit at x = ±50.25 and y = ±50.375 canvas units.
    CornerArrowUI* arrow = Arrow(
        [](CornerArrowUI& a) {
            a.useBezier = false;
            a.headAtEnd = false;
            a.pixelSnap = true;
            a.strokeWidth = 3;
        },
        {100.5f, 100.75f});
    const std::vector<Vector2> v = Positions(BuildMesh(*arrow));
    ASSERT_EQ(v.size(), 4u);
    // -100.5 device pixels goes to the even -100; 100.75 to 101; the offset is added after snapping.
    EXPECT_VEC2_NEAR(v[0], Vector2(-50 + 1.5f, 50.5f));
    EXPECT_VEC2_NEAR(v[1], Vector2(-50 - 1.5f, 50.5f));
    // At the bottom, -50.375 · 2 = -100.75 goes to -101, which is -50.5 canvas units.
    EXPECT_VEC2_NEAR(v[2], Vector2(-50 + 1.5f, -50.5f));
}

TEST_F(CornerArrowUITest, TheSameFixedSeedDrawsTheSameCurveAndAnotherSeedAnotherOne) {
    auto curve = [this](int seed) {
        // A new arrow per call shows that the shape depends on the seed and not on what an earlier
        // build left behind.
        CornerArrowUI* arrow = Arrow([seed](CornerArrowUI& a) {
            a.handleJitterMax = {24, 24};
            a.seed = seed;
        });
        return Positions(BuildMesh(*arrow));
    };
    const std::vector<Vector2> first = curve(777);
    // The comparison is exact, without a tolerance, because the same seed must repeat the same
    // arithmetic.
    EXPECT_EQ(curve(777), first);
    EXPECT_NE(curve(778), first);
}

TEST_F(CornerArrowUITest, ScalesTheJitterByTheHandleInfluence) {
    CornerArrowUI* plain = Arrow();
    CornerArrowUI* uninfluenced = Arrow([](CornerArrowUI& a) {
        a.handleJitterMax = {40, 40};
        // An influence of 0 multiplies the jitter away, so the mesh must equal that of an arrow
        // whose jitter limit is zero.
        a.handleInfluence = 0;
    });
    EXPECT_EQ(Positions(BuildMesh(*uninfluenced)), Positions(BuildMesh(*plain)));
}

TEST_F(CornerArrowUITest, EnablingWithAutoReseedDrawsANewCurveAtEachRebuild) {
    // Spawned directly, since Arrow() would set useFixedSeed back to true and hide what enabling
    // does.
    CornerArrowUI* arrow = Spawn<CornerArrowUI>({100, 100});
    EXPECT_FALSE(arrow->useFixedSeed);
    const std::vector<Vector2> first = Positions(BuildMesh(*arrow));
    EXPECT_NE(Positions(BuildMesh(*arrow)), first);

    CornerArrowUI* kept =
        Spawn<CornerArrowUI>({100, 100}, [](CornerArrowUI& a) { a.autoReseedOnEnable = false; });
    EXPECT_TRUE(kept->useFixedSeed);
    EXPECT_EQ(kept->seed, 12345);
    EXPECT_EQ(Positions(BuildMesh(*kept)), Positions(BuildMesh(*kept)));
}

TEST_F(CornerArrowUITest, ColoursEveryVertexWithTheGraphicsColour) {
    CornerArrowUI* arrow = Arrow([](CornerArrowUI& a) { a.SetColor({1, 0.5f, 0, 1}); });
    // The green of 0.5 becomes 127.5 on the byte scale and is expected to round up to 128.
    for (const eng::UIVertex& vertex : BuildMesh(*arrow).Vertices())
        EXPECT_EQ(vertex.color, eng::Color32(255, 128, 0, 255));
}

}  // namespace
