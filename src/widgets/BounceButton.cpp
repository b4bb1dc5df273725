// BounceButton: target resolution, the pop-hold-return routine and its easings.
#include "widgets/BounceButton.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"

using namespace eng;

namespace {
// Plays a tap as a series of scale changes on one target. OnTap chooses the legs from the current
// phase, StartLegs replaces the running routine, and Animate plays the legs in order and keeps
// _phase up to date. The resting scale is read when ResolveTarget finds the target, and legs aim
// at it or a multiple of it, so repeated taps do not accumulate. Enabling and disabling both stop
// the routine and restore that scale.
constexpr float MIN_DURATION = 0.0001f;
}

void BounceButton::Awake() {
    _btn = GetComponent<Button>();
    ResolveTarget();
}

void BounceButton::OnEnable() {
    ResetToRest();
    if (!_btn) return;
    // Removing first leaves a single subscription even if the listener was already there.
    _btn->onClick.RemoveListener(this, &BounceButton::OnTap);
    _btn->onClick.AddListener(this, &BounceButton::OnTap);
}

void BounceButton::OnDisable() {
    ResetToRest();
    if (_btn) _btn->onClick.RemoveListener(this, &BounceButton::OnTap);
}

void BounceButton::ResolveTarget() {
    // Reading the scale again during an animation would make an enlarged size the resting one, so
    // a target already found is kept.
    if (_animatedTransform) return;
    Transform* target = scaleTarget.Get();
    if (!target && autoPickTextChild) {
        if (auto* rich = GetComponentInChildren<RichText>(true))
            target = rich->GetTransform();
        else if (auto* text = GetComponentInChildren<Text>(true))
            target = text->GetTransform();
    }
    if (!target) target = GetTransform();
    _animatedTransform = target;
    _baseScale = target->LocalScale();
}

void BounceButton::ResetToRest() {
    ResolveTarget();
    // The routine stops before the scale is restored; otherwise its next frame could overwrite it.
    StopAnimation();
    _animatedTransform->SetLocalScale(_baseScale);
    _phase = Phase::Idle;
}

void BounceButton::StopAnimation() {
    StopRoutine(_routine);
    _routine = {};
}

void BounceButton::OnTap() {
    if (!IsActiveAndEnabled()) return;
    ResolveTarget();
    // A tap while growing or holding only shrinks; one while idle or shrinking starts a full pop
    // from the current scale.
    if (_phase == Phase::Expanding || _phase == Phase::Holding)
        StartLegs({ReturnLeg()});
    else
        StartLegs({ExpandLeg(), ReturnLeg()});
}

BounceButton::Leg BounceButton::ExpandLeg() const {
    const float spring = springAmount;
    // The minimum duration keeps the division in Animate finite when the setting is zero.
    return {Phase::Expanding, _baseScale * upScale, std::max(MIN_DURATION, expandDuration),
            [spring](float p) { return EaseOutBack(p, spring); }, holdDuration};
}

BounceButton::Leg BounceButton::ReturnLeg() const {
    return {Phase::Returning, _baseScale, std::max(MIN_DURATION, returnDuration), EaseOutCubic, 0};
}

void BounceButton::StartLegs(std::vector<Leg> legs) {
    StopAnimation();
    _routine = StartRoutine(Animate(std::move(legs)));
}

Routine BounceButton::Animate(std::vector<Leg> legs) {
    for (const Leg& leg : legs) {
        _phase = leg.phase;
        // Starting from the current scale avoids a jump when a leg interrupts another.
        const Vector3 from = _animatedTransform->LocalScale();
        for (float t = 0; t < 1;) {
            co_await NextFrame();
            if (!_animatedTransform) co_return;
            t += FrameTime() / leg.duration;
            // Only the time is clamped, not the eased value: an ease of 1.1 between scales 1 and
            // 1.12 gives 1.132, which is the overshoot.
            _animatedTransform->SetLocalScale(from + (leg.to - from) * leg.ease(Mathf::Clamp01(t)));
        }
        _animatedTransform->SetLocalScale(leg.to);
        if (leg.holdAfter <= 0) continue;
        _phase = Phase::Holding;
        for (float left = leg.holdAfter; left > 0;) {
            co_await NextFrame();
            left -= FrameTime();
        }
    }
    _phase = Phase::Idle;
    _routine = {};
}

float BounceButton::FrameTime() const { return useUnscaledTime ? Time::unscaledDeltaTime : Time::deltaTime; }

float BounceButton::EaseOutBack(float p, float springAmount) {
    // With springAmount 0.35, k is 2.22658; the curve still starts at 0 and ends at 1 for any k.
    const float k = springAmount * 1.5f + 1.70158f;
    const float q = p - 1;
    return 1 + (k + 1) * q * q * q + k * q * q;
}

float BounceButton::EaseOutCubic(float p) {
    const float q = 1 - p;
    return 1 - q * q * q;
}
