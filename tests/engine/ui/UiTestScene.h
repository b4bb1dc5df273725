// UiTestScene: small builders for UI test scenes — a screen canvas, an event system, rectangles.
#pragma once

#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace ui_test {

inline eng::Canvas* MakeCanvas(const char* name = "Canvas", int sortingOrder = 0) {
    eng::SceneObject* object = eng::SceneObject::CreateWith<eng::RectTransform>(name);
    auto* canvas = object->AddComponent<eng::Canvas>();
    canvas->sortingOrder = sortingOrder;
    canvas->FitToScreen();
    return canvas;
}

inline eng::EventSystem* MakeEventSystem() {
    return eng::SceneObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
}

// A rectangle anchored at its parent's bottom-left corner, pivot bottom-left: `area` in parent units.
inline eng::SceneObject* MakeRect(const char* name, eng::Transform* parent, eng::Rect area) {
    eng::SceneObject* object = eng::SceneObject::CreateWith<eng::RectTransform>(name, parent);
    auto* rect = static_cast<eng::RectTransform*>(object->GetTransform());
    rect->SetPlacement(eng::Vector2::zero, eng::Vector2::zero, eng::Vector2::zero, area.Position(),
                       area.Size());
    return object;
}

// A rectangle with an Image, a raycast target.
inline eng::Image* MakeImage(const char* name, eng::Transform* parent, eng::Rect area) {
    return MakeRect(name, parent, area)->AddComponent<eng::Image>();
}

}  // namespace ui_test
