// NotificationLooper: the slide list, the cycle routine with its fades and skippable waits, and the
// tap, button and call ways of skipping ahead.
#include "notify/NotificationLooper.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Selectable.h"

using namespace eng;

namespace Velmora::UI {

// --- lifecycle ---------------------------------------------------------------------------------

void NotificationLooper::OnEnable() {
    AttachNextButton();
    // The slide list has to exist before PrepareSlides can give each entry a CanvasGroup, and both
    // come before Play, which does nothing on an empty list. Rebuilding on each enable picks up
    // children added or removed while disabled.
    RebuildSlides();
    PrepareSlides();
    if (playOnEnable) Play();
}

// The next OnEnable starts again from startIndex, because PrepareSlides resets _index; the slide
// that was showing is not remembered.
void NotificationLooper::OnDisable() {
    DetachNextButton();
    Stop();
}

void NotificationLooper::AttachNextButton() {
    if (!nextButton) return;
    // Removing first keeps the handler registered once even when an earlier attach is still in
    // place.
    nextButton->onClick.RemoveListener(this, &NotificationLooper::OnNextButton);
    nextButton->onClick.AddListener(this, &NotificationLooper::OnNextButton);
}

void NotificationLooper::DetachNextButton() {
    if (nextButton) nextButton->onClick.RemoveListener(this, &NotificationLooper::OnNextButton);
}

// --- slides ------------------------------------------------------------------------------------

void NotificationLooper::RebuildSlides() {
    _slides.clear();
    // A non-empty explicit list wins outright: if its entries are all null, the result is an empty
    // list and the container's children are not collected instead.
    if (!explicitSlides.empty()) {
        for (const auto& slide : explicitSlides)
            if (slide) _slides.push_back(slide);
        return;
    }
    if (!autoCollectChildren || !slidesContainer) return;
    for (Transform* child : slidesContainer->Children()) _slides.emplace_back(child->GameObject());
}

// Builds _groups parallel to _slides, so one index serves both lists. Slides are active but
// transparent and deaf to input; from here on the cycle shows and hides them through opacity
// alone.
void NotificationLooper::PrepareSlides() {
    _groups.clear();
    for (const auto& slide : _slides) {
        auto* group = slide->GetComponent<CanvasGroup>();
        if (!group) group = slide->AddComponent<CanvasGroup>();
        _groups.emplace_back(group);
        slide->SetActive(true);
        group->alpha = 0;
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    int last = static_cast<int>(_slides.size()) - 1;
    // The empty case is split off because std::clamp is undefined when the upper bound (-1 here)
    // is below the lower. With 3 slides a startIndex of 7 becomes 2.
    _index = _slides.empty() ? 0 : std::clamp(startIndex, 0, last);
}

void NotificationLooper::RebuildAndPlay() {
    RebuildSlides();
    PrepareSlides();
    Play();
}

// --- controls ----------------------------------------------------------------------------------

void NotificationLooper::Play() {
    Stop();
    if (_slides.empty()) return;
    _player = StartRoutine(Cycle());
}

void NotificationLooper::Stop() {
    if (_player) StopRoutine(_player);
    _player = {};
    // A routine stopped halfway never reaches its own cleanup, so the pending jump, skip and fade
    // flags are cleared here; otherwise the next Play would inherit them.
    _jumpTo.reset();
    _skipRequested = false;
    _isFading = false;
}

void NotificationLooper::Previous() {
    if (_slides.empty()) return;
    int count = static_cast<int>(_slides.size());
    // Adding count keeps the remainder from going negative: with 4 slides, index 0 gives (0 - 1 +
    // 4) % 4 = 3. This wraps even when loop is off.
    int previous = (_index - 1 + count) % count;
    // While a slide shows, _index is that slide and the cycle steps on from it when it ends, so the
    // step back is taken at that point; idle, _index is the next slide to show.
    if (IsPlaying())
        _jumpTo = previous;
    else
        _index = previous;
    RequestSkip();
}

void NotificationLooper::OnNextButton() {
    if (tapToSkip) RequestSkip();
}

void NotificationLooper::OnPointerClick(PointerEventData& eventData) {
    if (!tapToSkip) return;
    SceneObject* touched = eventData.rawPointerPress.Get();
    if (!touched) touched = eventData.pointerCurrentRaycast.gameObject.Get();
    if (IsOverInteractiveControl(touched)) return;
    RequestSkip();
}

// Walks from the touched object up through its parents, so a tap on a button's label counts as a
// tap on the button. A disabled or non-interactable control does not hold the tap back, and a null
// object gives false.
bool NotificationLooper::IsOverInteractiveControl(const SceneObject* touched) {
    for (const Transform* t = touched ? touched->GetTransform() : nullptr; t; t = t->Parent()) {
        auto* control = t->GameObject()->GetComponent<Selectable>();
        if (control && control->IsActiveAndEnabled() && control->IsInteractable()) return true;
    }
    return false;
}

// --- the cycle ---------------------------------------------------------------------------------

Routine NotificationLooper::Cycle() {
    for (;;) {
        int current = _index;
        Ref<SceneObject> slide = _slides[current];
        Ref<CanvasGroup> group = _groups[current];

        auto fadeIn = FadeTo(group, 1, fadeInSeconds, true);
        co_await std::move(fadeIn);
        OnSlideShown.Invoke(current, slide.Get());
        auto hold = WaitOrSkip(holdSeconds);
        co_await std::move(hold);
        // Raised when the hold ends, while the slide is still opaque and its fade-out has yet to
        // start.
        OnSlideHidden.Invoke(current, slide.Get());
        auto fadeOut = FadeTo(group, 0, fadeOutSeconds, false);
        co_await std::move(fadeOut);
        auto pause = WaitOrSkip(pauseSeconds);
        co_await std::move(pause);

        std::optional<int> next = NextIndex(current);
        if (!next) co_return;
        _index = *next;
    }
}

std::optional<int> NotificationLooper::NextIndex(int current) {
    int count = static_cast<int>(_slides.size());
    // A jump set by Previous is used once and takes precedence over loop, so stepping back from
    // the first slide works in a cycle that would otherwise end.
    if (_jumpTo) {
        int jump = std::clamp(*_jumpTo, 0, count - 1);
        _jumpTo.reset();
        return jump;
    }
    // With 3 slides, 2 is followed by (2 + 1) % 3 = 0; reaching 0 means the list is finished,
    // which ends the cycle when loop is off.
    int next = (current + 1) % count;
    if (!loop && next == 0) return std::nullopt;
    return next;
}

Routine NotificationLooper::FadeTo(Ref<CanvasGroup> group, float target, float duration,
                                   bool interactableAtEnd) {
    if (!group) co_return;
    _isFading = true;
    if (blockRaycastsDuringFade) {
        group->interactable = false;
        group->blocksRaycasts = false;
    }
    // Starting from the present opacity avoids a jump when a slide was left half faded by Stop.
    float start = group->alpha;
    float t = 0;
    while (t < duration) {
        co_await NextFrame();
        if (!group) co_return;
        if (_skipRequested && target > start)
            duration = t + std::max((duration - t) * SKIPPED_FADE_SHARE, MIN_SKIPPED_FADE);
        t += Time::deltaTime;
        group->alpha = start + (target - start) * Mathf::Clamp01(t / duration);
    }
    // Sets the exact end value, which is also how a zero duration takes effect, since the loop
    // above is then not entered.
    group->alpha = target;
    group->interactable = interactableAtEnd;
    group->blocksRaycasts = interactableAtEnd;
    _isFading = false;
}

Routine NotificationLooper::WaitOrSkip(float seconds) {
    // Drops a request made before this wait began: a tap during the fade-out does not cut the
    // pause short.
    _skipRequested = false;
    float elapsed = 0;
    while (elapsed < seconds) {
        co_await NextFrame();
        if (_skipRequested) {
            _skipRequested = false;
            co_return;
        }
        elapsed += Time::deltaTime;
    }
}

}  // namespace Velmora::UI
