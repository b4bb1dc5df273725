// ShowAndFadeImageOnClick: flashes a picture near a button when it is tapped — at a slightly random
// place, size and tilt, drawn behind the button — and fades it out in real time.
#pragma once

#include <functional>

#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

class ShowAndFadeImageOnClick : public eng::Behaviour {
public:
    eng::Ref<eng::Image> targetImage;
    bool placeBelowButton = true;
    eng::Vector2 randomOffsetRange{8, 8};
    eng::Vector2 randomUniformScale{0.95f, 1.05f};
    float randomZRotationDeg = 0;
    float fadeDuration = 0.8f;
    // Opacity against fade progress 0..1; by default an ease-in-out from 1 to 0.
    std::function<float(float)> fadeCurve = [](float p) { return 1 - (3 * p * p - 2 * p * p * p); };
    bool deactivateAtEnd = true;

    bool IsFading() const { return _fadeCo.IsRunning(); }

    // Takes the button and the picture's resting state and hooks the tap; without a picture, warns
    // and disables itself.
    void Awake() override;

private:
    void OnTap();
    // Just before the button among their common parent's children, so it draws behind the button.
    void PlaceBelowButton();
    void PlaceRandomly();
    void SetOpacity(float alpha);
    void RestorePlacement();
    eng::Routine Fade();

    eng::Ref<eng::Button> _btn;
    eng::RoutineHandle _fadeCo;
    eng::Ref<eng::RectTransform> _imgRT;
    eng::Color _baseColor;
    eng::Vector3 _baseLocalPos;
    eng::Vector3 _baseLocalScale{1, 1, 1};
    float _baseZRot = 0;
};
