// NotificationToast: the life of one shown toast — fade in, hold, fade out in unscaled time (a paused
// game clock does not stop toasts), then OnClosed.
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/ui/CanvasGroup.h"

class NotificationToast : public eng::Behaviour {
public:
    // The shortest time a toast stays fully visible.
    static constexpr float MIN_SHOW_DURATION = 0.05f;

    float fadeInDuration = 0.15f;
    float showDuration = 2.5f;
    float fadeOutDuration = 0.25f;
    // 0: linear fades; 1: smoothstep.
    float smoothness = 0.25f;

    // Raised once when the fade-out has ended.
    eng::Event<> OnClosed;

    // Starts the toast over, holding it fully visible for `visibleDuration` seconds.
    void SetData(float visibleDuration);

    // t clamped to 0..1, blended towards smoothstep by k (0: linear, 1: smoothstep).
    static float Ease01(float t, float k);

    float Elapsed() const { return _t; }
    eng::CanvasGroup* GetGroup() const { return _cg.Get(); }

    void Awake() override;
    void Update() override;

private:
    // The opacity at `_t`; false once the fade-out has ended.
    bool OpacityAt(float& opacity) const;
    void SetOpacity(float opacity) const;

    eng::Ref<eng::CanvasGroup> _cg;
    float _t = 0;
    bool _closed = false;
};
