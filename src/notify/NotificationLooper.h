// NotificationLooper: shows a set of UI panels (slides) one at a time in a cycle — fade in, hold,
// fade out, pause, next — in game time. A tap on its area, a next button or a call skips ahead.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventHandlers.h"
#include "engine/ui/RectTransform.h"

namespace Velmora::UI {

class NotificationLooper : public eng::Behaviour, public eng::IPointerClickHandler {
public:
    // The shortest rest of a fade-in being skipped.
    static constexpr float MIN_SKIPPED_FADE = 0.05f;
    // The share of the rest of a fade-in kept on each frame a skip is requested.
    static constexpr float SKIPPED_FADE_SHARE = 0.25f;

    eng::Ref<eng::RectTransform> slidesContainer;
    bool autoCollectChildren = true;
    std::vector<eng::Ref<eng::SceneObject>> explicitSlides;
    bool playOnEnable = true;
    bool loop = true;
    int startIndex = 0;
    float fadeInSeconds = 0.35f;
    float holdSeconds = 3;
    float fadeOutSeconds = 0.35f;
    float pauseSeconds = 0.15f;
    bool tapToSkip = true;
    eng::Ref<eng::Button> nextButton;
    bool blockRaycastsDuringFade = true;

    eng::SceneEvent<int, eng::SceneObject*> OnSlideShown;
    eng::SceneEvent<int, eng::SceneObject*> OnSlideHidden;

    void Play();
    // Stops the cycle; slides keep their current opacity.
    void Stop();
    void Next() { RequestSkip(); }
    void RequestSkip() { _skipRequested = true; }
    void ContextNext() { RequestSkip(); }
    // Skips ahead to the slide before the current one.
    void Previous();
    void RebuildAndPlay();

    bool IsPlaying() const { return static_cast<bool>(_player); }
    bool IsFading() const { return _isFading; }
    int Index() const { return _index; }
    const std::vector<eng::Ref<eng::SceneObject>>& Slides() const { return _slides; }

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(eng::PointerEventData& eventData) override;

private:
    void RebuildSlides();
    void PrepareSlides();
    eng::Routine Cycle();
    eng::Routine FadeTo(eng::Ref<eng::CanvasGroup> group, float target, float duration,
                        bool interactableAtEnd);
    eng::Routine WaitOrSkip(float seconds);
    // The index shown after `current`, or nothing when the cycle ends there.
    std::optional<int> NextIndex(int current);
    void OnNextButton();
    void AttachNextButton();
    void DetachNextButton();
    static bool IsOverInteractiveControl(const eng::SceneObject* touched);

    std::vector<eng::Ref<eng::SceneObject>> _slides;
    std::vector<eng::Ref<eng::CanvasGroup>> _groups;
    eng::RoutineHandle _player;
    int _index = 0;
    std::optional<int> _jumpTo;
    bool _skipRequested = false;
    bool _isFading = false;
};

}  // namespace Velmora::UI
