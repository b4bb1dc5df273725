// WidgetsFixture: the scene, the root canvas and the mesh readers.
#include "WidgetsFixture.h"

#include "engine/math/Mathf.h"

using namespace eng;

// Boots an engine with an empty scene and one canvas, then gives tests UI objects under that
// canvas and the 2D points of their meshes. The constructor sets canvas before any test body runs,
// and NewUiObject relies on it whenever no parent is given. BuildMesh returns a mesh by reference,
// while Positions and PairCentres copy its points out.
WidgetsFixture::WidgetsFixture(double frameSeconds) : engine(frameSeconds) {
    engine.LoadScene("WidgetsTest", [](Scene&) {});
    SceneObject* root = SceneObject::CreateWith<RectTransform>("Canvas");
    canvas = root->AddComponent<Canvas>();
    // The very first frame has no length; later frames all last frameSeconds.
    engine.RunFrames(1);
}

SceneObject* WidgetsFixture::NewUiObject(const char* name, Vector2 size, Transform* parent) {
    SceneObject* object =
        SceneObject::CreateWith<RectTransform>(name, parent ? parent : canvas->GetTransform());
    static_cast<RectTransform*>(object->GetTransform())->SetSizeDelta(size);
    return object;
}

const MeshBuilder& WidgetsFixture::BuildMesh(Graphic& graphic) {
    graphic.SetVerticesDirty();
    graphic.Rebuild();
    return graphic.GetMesh();
}

std::vector<Vector2> WidgetsFixture::Positions(const MeshBuilder& mesh) {
    std::vector<Vector2> positions;
    for (const UIVertex& vertex : mesh.Vertices()) positions.push_back(vertex.position.XY());
    return positions;
}

// Pair i averages vertices firstVertex + 2i and the one after it, so with firstVertex 4, pair 1
// uses vertices 6 and 7.
std::vector<Vector2> WidgetsFixture::PairCentres(const MeshBuilder& mesh, int firstVertex, int pairs) {
    std::vector<Vector2> centres;
    for (int i = 0; i < pairs; ++i) {
        Vector2 a = mesh.Vertices().at(firstVertex + 2 * i).position.XY();
        Vector2 b = mesh.Vertices().at(firstVertex + 2 * i + 1).position.XY();
        centres.push_back((a + b) / 2);
    }
    return centres;
}

float WidgetsFixture::PolylineLength(const std::vector<Vector2>& points) {
    float length = 0;
    // Starting at 1 gives length 0 for an empty list or a single point.
    for (size_t i = 1; i < points.size(); ++i) length += Vector2::Distance(points[i - 1], points[i]);
    return length;
}

float WidgetsFixture::TiltOf(const Transform& transform) {
    return Mathf::DeltaAngle(0, transform.LocalEulerAngles().z);
}
