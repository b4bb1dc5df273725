// AllowanceFieldsLock: the switch's state put on the fields' groups and the note.
#include "app/mainscene/AllowanceFieldsLock.h"

void AllowanceFieldsLock::Update() {
    if (!sameEveryDay) return;
    const bool on = sameEveryDay->IsOn();
    if (_applied != on) Apply(on);
}

void AllowanceFieldsLock::Apply(bool sameEveryDayOn) {
    _applied = sameEveryDayOn;
    for (const auto& group : fieldGroups) {
        if (!group) continue;
        group->alpha = sameEveryDayOn ? 1.0f : LOCKED_ALPHA;
        group->interactable = sameEveryDayOn;
        group->blocksRaycasts = sameEveryDayOn;
    }
    if (note) note->SetActive(!sameEveryDayOn);
}
