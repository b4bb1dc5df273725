// WidgetsFixture: a headless engine with an empty scene and a root canvas; widgets are added to UI
// objects under it and configured before they wake. Mesh helpers read a graphic's freshly built mesh.
#pragma once

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/SceneObject.h"
#include "engine/math/Vector2.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "support/EngineHarness.h"

class WidgetsFixture : public ::testing::Test {
protected:
    explicit WidgetsFixture(double frameSeconds = 0.01);

    // A new UI object of `size` centred in `parent` (the root canvas when null).
    eng::SceneObject* NewUiObject(const char* name, eng::Vector2 size = {100, 100},
                                  eng::Transform* parent = nullptr);

    // A new UI object carrying T, configured before its Awake and OnEnable.
    template <class T>
    T* Spawn(eng::Vector2 size, const std::function<void(T&)>& configure = {},
             eng::Transform* parent = nullptr) {
        eng::SceneObject* object = NewUiObject(typeid(T).name(), size, parent);
        object->SetActive(false);
        T* component = object->AddComponent<T>();
        if (configure) configure(*component);
        object->SetActive(true);
        return component;
    }

    // Rebuilds the graphic's mesh now, whatever its dirty state.
    static const eng::MeshBuilder& BuildMesh(eng::Graphic& graphic);
    static std::vector<eng::Vector2> Positions(const eng::MeshBuilder& mesh);
    // The middle of each pair of consecutive vertices: the centre line of a stroke strip.
    static std::vector<eng::Vector2> PairCentres(const eng::MeshBuilder& mesh, int firstVertex, int pairs);
    static float PolylineLength(const std::vector<eng::Vector2>& points);
    // The z angle of a transform in -180..180 degrees.
    static float TiltOf(const eng::Transform& transform);

    testing_support::EngineHarness engine;
    eng::Canvas* canvas = nullptr;
};

// Vectors compared to a few thousandths, enough for float geometry of UI sizes.
#define EXPECT_VEC2_NEAR(actual, expected)                         \
    do {                                                           \
        const eng::Vector2 actualValue = (actual);                 \
        const eng::Vector2 expectedValue = (expected);             \
        EXPECT_NEAR(actualValue.x, expectedValue.x, 2e-3f) << "x"; \
        EXPECT_NEAR(actualValue.y, expectedValue.y, 2e-3f) << "y"; \
    } while (false)
