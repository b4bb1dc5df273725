// The drawn pictures — the sleeping moon and the chevron — stay inside their rectangle whatever its
// shape (the moon sits above a message, the chevron beside a title) and draw nothing without room.
#include "WidgetsFixture.h"
#include "widgets/ChevronUI.h"
#include "widgets/SleepingMoonUI.h"

using eng::Vector2;

namespace {

class DrawnPicturesTest : public WidgetsFixture {
protected:
    static void ExpectInside(eng::Graphic& graphic) {
        const eng::MeshBuilder& mesh = BuildMesh(graphic);
        ASSERT_GT(mesh.TriangleCount(), 0);
        const eng::Rect area = graphic.GetRectTransform()->GetRect();
        for (Vector2 point : Positions(mesh)) {
            EXPECT_GE(point.x, area.x - 0.01f);
            EXPECT_LE(point.x, area.x + area.width + 0.01f);
            EXPECT_GE(point.y, area.y - 0.01f);
            EXPECT_LE(point.y, area.y + area.height + 0.01f);
        }
    }
};

TEST_F(DrawnPicturesTest, StayInsideSquareWideAndTallRectanglesAndDrawNothingWithoutRoom) {
    for (Vector2 size : {Vector2{340, 340}, Vector2{600, 200}, Vector2{120, 500}}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        ExpectInside(*Spawn<SleepingMoonUI>(size));
        ExpectInside(*Spawn<ChevronUI>(size));
    }
    EXPECT_EQ(BuildMesh(*Spawn<SleepingMoonUI>({0, 200})).VertexCount(), 0);
    EXPECT_EQ(BuildMesh(*Spawn<ChevronUI>({200, 0})).VertexCount(), 0);
}

}  // namespace
