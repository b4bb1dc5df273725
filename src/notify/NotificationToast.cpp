// NotificationToast: opacity over time and the close notification.
#include "notify/NotificationToast.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"

namespace {

// Keeps a zero-length fade from dividing by zero.
constexpr float MIN_FADE_DURATION = 0.0001f;

}  // namespace

float NotificationToast::Ease01(float t, float k) {
    t = eng::Mathf::Clamp01(t);
    if (k <= 0) return t;
    // Smoothstep, then mixed with the linear value: t = 0.25 and k = 0.25 give s = 0.156 and a
    // result of about 0.227.
    float s = t * t * (3 - 2 * t);
    if (k >= 1) return s;
    return t + (s - t) * k;
}

void NotificationToast::Awake() {
    _cg = GetComponent<eng::CanvasGroup>();
    if (!_cg) _cg = GameObject()->AddComponent<eng::CanvasGroup>();
    SetOpacity(0);
    _t = 0;
}

void NotificationToast::SetData(float visibleDuration) {
    _t = 0;
    // A recycled toast arrives with _closed set from its last showing; without this reset Update
    // would return at once and it would stay invisible.
    _closed = false;
    showDuration = std::max(visibleDuration, MIN_SHOW_DURATION);
    SetOpacity(0);
}

void NotificationToast::Update() {
    if (_closed) return;
    _t += eng::Time::unscaledDeltaTime;
    float opacity = 0;
    if (OpacityAt(opacity)) {
        SetOpacity(opacity);
        return;
    }
    // Set before the listeners run, so that a listener calling SetData can restart the toast
    // without the flag being overwritten afterwards.
    _closed = true;
    OnClosed.Invoke();
}

bool NotificationToast::OpacityAt(float& opacity) const {
    float in = fadeInDuration;
    float show = showDuration;
    float out = fadeOutDuration;
    if (_t <= in) {
        opacity = Ease01(_t / std::max(in, MIN_FADE_DURATION), smoothness);
    } else if (_t <= in + show) {
        opacity = 1;
    } else if (_t <= in + show + out) {
        // With the default times the fade-out runs from 2.65 to 2.9 seconds; at 2.775 it is half
        // done and the opacity is 0.5.
        opacity = 1 - Ease01((_t - in - show) / std::max(out, MIN_FADE_DURATION), smoothness);
    } else {
        return false;
    }
    return true;
}

void NotificationToast::SetOpacity(float opacity) const {
    if (_cg) _cg->alpha = opacity;
}
