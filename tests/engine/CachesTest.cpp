// The engine's caches (components by type, world matrices) never serve stale answers.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "support/EngineHarness.h"

using namespace eng;
using testing_support::EngineHarness;

namespace {

// Checks that lookups and world placement are renewed when what they depend on changes. Each test
// asks before and between changes, so that an earlier answer exists which could wrongly be given
// again. OtherMarker derives from Marker, so a lookup by the base type has to match both
// components.
class Marker : public Behaviour {};
class OtherMarker : public Marker {};

TEST(Caches, ComponentLookupsFollowAddsAndRemovals) {
    EngineHarness engine;
    auto* object = SceneObject::Create("A");
    EXPECT_EQ(object->GetComponent<Marker>(), nullptr);
    auto* first = object->AddComponent<Marker>();
    EXPECT_EQ(object->GetComponent<Marker>(), first);
    auto* second = object->AddComponent<OtherMarker>();
    EXPECT_EQ(object->GetComponents<Marker>(), (std::vector<Marker*>{first, second}));
    // With first gone, the base-type lookup must move on to second, which matches Marker only
    // through inheritance.
    DestroyImmediate(first);
    EXPECT_EQ(object->GetComponent<Marker>(), second);
    EXPECT_EQ(object->GetComponent<OtherMarker>(), second);
}

TEST(Caches, WorldPlacementFollowsParentMovesAndReparenting) {
    EngineHarness engine;
    auto* grandParent = SceneObject::Create("G");
    auto* parent = SceneObject::Create("P", grandParent->GetTransform());
    auto* child = SceneObject::Create("C", parent->GetTransform());
    child->GetTransform()->SetLocalPosition({1, 0, 0});
    EXPECT_EQ(child->GetTransform()->Position(), (Vector3{1, 0, 0}));

    grandParent->GetTransform()->SetLocalPosition({10, 0, 0});
    // The child was not touched; the move has to pass down two levels: 10 + 0 + 1 = 11.
    EXPECT_EQ(child->GetTransform()->Position(), (Vector3{11, 0, 0}));
    parent->GetTransform()->SetLocalScale({2, 2, 2});
    // The parent's scale stretches the child's local offset: 10 + 2 * 1 = 12.
    EXPECT_EQ(child->GetTransform()->Position(), (Vector3{12, 0, 0}));
    EXPECT_EQ(child->GetTransform()->InverseTransformPoint({12, 0, 0}), (Vector3{0, 0, 0}));

    auto* other = SceneObject::Create("O");
    other->GetTransform()->SetLocalPosition({0, 5, 0});
    // Passing false keeps the local position (1, 0, 0) instead of the world one, so the child
    // lands at (0, 5, 0) + (1, 0, 0).
    child->GetTransform()->SetParent(other->GetTransform(), false);
    EXPECT_EQ(child->GetTransform()->Position(), (Vector3{1, 5, 0}));
}

}  // namespace
