// AdminOutlineFrameGenerator: four coloured bars along the screen's edges, on their own overlay canvas
// above all other UI and transparent to touches; follows screen size and safe-area changes.
#pragma once

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Rect.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class AdminOutlineFrameGenerator : public eng::Behaviour {
public:
    static constexpr const char* ContainerName = "AdminOutlineCanvas";

    float thickness = 12;  // pixels
    eng::Color color{1, 0.6f, 0, 0.9f};
    bool useSafeArea = true;
    bool useHorizontalSafeArea = false;
    bool useVerticalSafeArea = true;
    bool roundInsetsToPixels = true;
    bool keepAcrossScenes = true;
    int sortingOrder = 50000;

    void SetThickness(float px);
    void SetColor(eng::Color c);

    void Awake() override;
    void OnEnable() override;
    void Update() override;

private:
    struct Insets {
        float left = 0, right = 0, bottom = 0, top = 0;
    };

    // Finds or creates the container, its canvas, canvas group and bars; safe to run again.
    void Initialise();
    bool EnsureContainer();
    bool EnsureCanvas();
    void EnsureCanvasGroup();
    void EnsureBars();
    eng::Ref<eng::Image> EnsureBar(const std::string& name);
    bool IsComplete() const;
    Insets ComputeInsets() const;
    void ApplyLayout();
    void ApplyColor();
    bool ScreenChanged() const;

    eng::Ref<eng::Transform> _container;
    eng::Ref<eng::Canvas> _canvas;
    eng::Ref<eng::CanvasGroup> _canvasGroup;
    eng::Ref<eng::RectTransform> _rootRT;
    eng::Ref<eng::Image> _top, _bottom, _left, _right;
    eng::Rect _lastSafeArea;
    int _lastResWidth = 0;
    int _lastResHeight = 0;
};
