// SdlTestScene: a headless display over a small screen and builders for the UI objects the
// rendering tests draw, with pixel probes in screen coordinates (origin bottom-left).
#pragma once

#include <memory>

#include "engine/core/SceneObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "platform/sdl/SdlDisplay.h"
#include "support/EngineHarness.h"

namespace sdl_test {

inline constexpr int kWidth = 200;
inline constexpr int kHeight = 120;
inline constexpr eng::Color kBackground{0, 0, 0, 1};

class HeadlessScene {
public:
    HeadlessScene();
    // Runs one frame (layout, then drawing) and reads the surface back.
    std::shared_ptr<eng::Texture2D> RenderFrame();
    // The pixel at screen point (x, y), y counted upwards from the bottom.
    static eng::Rgba8 At(const eng::Texture2D& frame, int x, int y);

    eng::SceneObject* MakeRect(const char* name, eng::Transform* parent, eng::Rect area);
    template <class T>
    T* MakeGraphic(const char* name, eng::Transform* parent, eng::Rect area, eng::Color color) {
        T* graphic = MakeRect(name, parent, area)->AddComponent<T>();
        graphic->SetColor(color);
        return graphic;
    }

    testing_support::EngineHarness engine;
    std::unique_ptr<plat::SdlDisplay> display;
    eng::Canvas* canvas = nullptr;
};

}  // namespace sdl_test
