// AllowanceFieldsLock: while the daily allowance is set day by day, the same-every-day hours and minutes
// are greyed out and take no typing, and a note beside them says where the time is set.
#pragma once

#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Toggle.h"

class AllowanceFieldsLock : public eng::Behaviour {
public:
    static constexpr float LOCKED_ALPHA = 0.35f;

    // "Même durée tous les jours".
    eng::Ref<eng::Toggle> sameEveryDay;
    // One group over each of the fields (and their units).
    std::vector<eng::Ref<eng::CanvasGroup>> fieldGroups;
    // Shown while the fields are locked.
    eng::Ref<eng::SceneObject> note;

    // Follows the switch, which the limiter also sets without notification when it loads.
    void Update() override;

private:
    void Apply(bool sameEveryDayOn);

    std::optional<bool> _applied;
};
