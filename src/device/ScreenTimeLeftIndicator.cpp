// ScreenTimeLeftIndicator: following the limiter each frame, and the last-minutes toasts.
#include "device/ScreenTimeLeftIndicator.h"

#include <string>

#include "i18n/TranslationManager.h"
#include "notify/NotificationCenter.h"
#include "parent/ParentAdminModeService.h"

using namespace eng;

namespace {

// Mirrors a limiter's countdown on a ring and can raise a toast as the last minutes begin. Update
// decides once per frame whether the count runs, and that answer drives the ring and whether
// _lastRemaining is kept or reset.
constexpr float NOTICE_SECONDS = 3.5f;

std::string Translated(const char* key, const char* french) {
    auto* translations = Velmora::I18n::TranslationManager::Instance();
    std::string text;
    return translations && translations->TryGet(key, text) ? text : french;
}

}  // namespace

bool ScreenTimeLeftIndicator::IsCounting(const DailyScreenTimeLimiter& counter) const {
    auto* mode = ParentAdminModeService::Instance();
    // Requiring DailySeconds above 0 also protects the division in Update.
    return counter.IsFeatureEnabled() && counter.RemainingSeconds() > 0 && counter.DailySeconds() > 0 &&
           !(mode && mode->IsParentAdmin());
}

void ScreenTimeLeftIndicator::Update() {
    DailyScreenTimeLimiter* counter = limiter.Get();
    bool counting = counter && IsCounting(*counter);
    if (ProgressRingUI* shown = ring.Get()) {
        if (shown->GameObject()->ActiveSelf() != counting) shown->GameObject()->SetActive(counting);
        if (counting)
            shown->SetFraction(static_cast<float>(counter->RemainingSeconds()) /
                               static_cast<float>(counter->DailySeconds()));
    }
    if (!counting) {
        // -1 lies below both thresholds, so the first value seen after a pause announces nothing,
        // even if it is 50.
        _lastRemaining = -1;
        return;
    }
    // Must come before _lastRemaining is overwritten, since a crossing is the previous value
    // compared with the new one.
    if (announceLastMinutes) AnnounceCrossings(counter->RemainingSeconds());
    _lastRemaining = counter->RemainingSeconds();
}

void ScreenTimeLeftIndicator::AnnounceCrossings(int remaining) {
    auto crossed = [&](int threshold) { return _lastRemaining > threshold && remaining <= threshold; };
    // The lower threshold is tested first: a jump from 400 to 50 crosses both, and only the
    // one-minute toast appears.
    if (crossed(ONE_MINUTE_LEFT)) {
        NotificationCenter::Info(Translated(KEY_ONE_MINUTE, "Plus qu’une minute !"), "", NOTICE_SECONDS);
    } else if (crossed(FIVE_MINUTES_LEFT)) {
        NotificationCenter::Info(Translated(KEY_FIVE_MINUTES, "Plus que 5 minutes !"), "", NOTICE_SECONDS);
    }
}
