// ShowAndFadeImageOnClick: random placement of the tap picture and its fade routine.
#include "widgets/ShowAndFadeImageOnClick.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "widgets/WidgetRandom.h"

using namespace eng;

namespace {
// Uniform in [-range, range].
float Symmetric(float range) { return WidgetRandom::Shared().Range(-range, range); }
}  // namespace

// Flashes a picture on each tap of the button and fades it out. Awake records the picture's
// resting colour and placement and hooks the tap; OnTap then places the picture at random around
// that state, shows it and starts Fade, which hides it over the following frames and puts it back.
// Awake must have run with a picture assigned, or no tap is hooked.
void ShowAndFadeImageOnClick::Awake() {
    _btn = GetComponent<Button>();
    if (!targetImage) {
        Log::Warning("[ShowAndFadeImageOnClick] Aucune Image assignée sur '" + GameObject()->Name() + "'.");
        SetEnabled(false);
        return;
    }
    _imgRT = targetImage->GetRectTransform();
    _baseColor = targetImage->GetColor();
    Transform* picture = targetImage->GetTransform();
    _baseLocalPos = picture->LocalPosition();
    _baseLocalScale = picture->LocalScale();
    _baseZRot = picture->LocalEulerAngles().z;
    if (_btn) _btn->onClick.AddListener(this, &ShowAndFadeImageOnClick::OnTap);
}

void ShowAndFadeImageOnClick::OnTap() {
    if (!targetImage || !_imgRT) return;
    if (placeBelowButton) PlaceBelowButton();
    PlaceRandomly();
    targetImage->GameObject()->SetActive(true);
    SetOpacity(1);
    // Two fades must not set the opacity at once. A stopped fade skips RestorePlacement, but
    // PlaceRandomly starts from the resting state, so offsets do not add up over quick taps.
    StopRoutine(_fadeCo);
    _fadeCo = StartRoutine(Fade());
}

void ShowAndFadeImageOnClick::PlaceBelowButton() {
    // Sibling indices can be compared only under one parent; otherwise the drawing order stays as
    // it is.
    if (!_btn || _imgRT->Parent() != _btn->GetTransform()->Parent()) return;
    // The button's index once the picture is taken out of the list: one less when the picture was before it.
    const int buttonIndex = _btn->GetTransform()->GetSiblingIndex();
    const bool pictureBefore = _imgRT->GetSiblingIndex() < buttonIndex;
    // With the button at 3, a picture at 1 moves to 2 and one at 5 moves to 3, pushing the button
    // to 4.
    _imgRT->SetSiblingIndex(std::max(0, pictureBefore ? buttonIndex - 1 : buttonIndex));
}

void ShowAndFadeImageOnClick::PlaceRandomly() {
    _imgRT->SetLocalPosition(_baseLocalPos +
                             Vector3(Symmetric(randomOffsetRange.x), Symmetric(randomOffsetRange.y), 0));
    // One factor for all axes keeps the picture's proportions.
    _imgRT->SetLocalScale(_baseLocalScale *
                          WidgetRandom::Shared().Range(randomUniformScale.x, randomUniformScale.y));
    float tilt = _baseZRot + (randomZRotationDeg != 0 ? Symmetric(randomZRotationDeg) : 0);
    Vector3 euler = _imgRT->LocalEulerAngles();
    _imgRT->SetLocalEulerAngles({euler.x, euler.y, tilt});
}

void ShowAndFadeImageOnClick::SetOpacity(float alpha) {
    if (targetImage) targetImage->SetColor(_baseColor.WithAlpha(alpha));
}

void ShowAndFadeImageOnClick::RestorePlacement() {
    if (!_imgRT) return;
    _imgRT->SetLocalScale(_baseLocalScale);
    Vector3 euler = _imgRT->LocalEulerAngles();
    _imgRT->SetLocalEulerAngles({euler.x, euler.y, _baseZRot});
    _imgRT->SetLocalPosition(_baseLocalPos);
}

Routine ShowAndFadeImageOnClick::Fade() {
    // Skipping the loop for a duration of 0 or less also keeps the division by fadeDuration valid.
    const bool instant = fadeDuration <= 0;
    for (float t = 0; !instant && t < fadeDuration;) {
        co_await NextFrame();
        t += Time::unscaledDeltaTime;
        // The inner clamp catches the last frame running past the end, the outer one a custom
        // curve leaving 0..1. With the default curve, 0.4 s of 0.8 s gives an opacity of 0.5.
        SetOpacity(Mathf::Clamp01(fadeCurve(Mathf::Clamp01(t / fadeDuration))));
    }
    // Ends fully transparent even if a custom curve does not reach 0.
    SetOpacity(0);
    if (deactivateAtEnd && targetImage) targetImage->GameObject()->SetActive(false);
    // An instant fade keeps the random placement until the next tap.
    if (!instant) RestorePlacement();
    // The next tap then passes StopRoutine an empty handle rather than that of a finished fade.
    _fadeCo = {};
}
