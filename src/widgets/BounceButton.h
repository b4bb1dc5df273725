// BounceButton: pops a button's label up with a springy overshoot when tapped, holds it enlarged for
// a moment and shrinks it back; a tap during the pop or the hold shrinks it back at once.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"

class BounceButton : public eng::Behaviour {
public:
    enum class Phase { Idle = 0, Expanding = 1, Holding = 2, Returning = 3 };

    eng::Ref<eng::RectTransform> scaleTarget;
    bool autoPickTextChild = true;
    float upScale = 1.12f;
    float expandDuration = 0.12f;
    float holdDuration = 1.5f;
    float returnDuration = 0.22f;
    float springAmount = 0.35f;
    bool useUnscaledTime = true;

    Phase GetPhase() const { return _phase; }
    eng::Transform* AnimatedTransform() const { return _animatedTransform.Get(); }
    eng::Vector3 BaseScale() const { return _baseScale; }

    void Awake() override;
    // Both put the target back at its resting scale, idle, and (un)hook the button's taps.
    void OnEnable() override;
    void OnDisable() override;

    // The overshooting ease of the pop: 1 + (k + 1)(p - 1)³ + k(p - 1)², k = springAmount × 1.5 + 1.70158.
    static float EaseOutBack(float p, float springAmount);
    // The ease of the shrink: 1 - (1 - p)³.
    static float EaseOutCubic(float p);

private:
    // One eased change of scale, optionally followed by a hold at the reached scale.
    struct Leg {
        Phase phase;
        eng::Vector3 to;
        float duration;
        std::function<float(float)> ease;
        float holdAfter;
    };

    void OnTap();
    // Finds the target when it is missing; a newly found target's scale is its resting scale.
    void ResolveTarget();
    void ResetToRest();
    void StopAnimation();
    void StartLegs(std::vector<Leg> legs);
    Leg ExpandLeg() const;
    Leg ReturnLeg() const;
    eng::Routine Animate(std::vector<Leg> legs);
    float FrameTime() const;

    eng::Vector3 _baseScale{1, 1, 1};
    eng::RoutineHandle _routine;
    eng::Ref<eng::Button> _btn;
    eng::Ref<eng::Transform> _animatedTransform;
    Phase _phase = Phase::Idle;
};
