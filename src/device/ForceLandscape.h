// ForceLandscape: keeps the app in landscape — portrait rotations off and the landscape policy set at start,
// on every enable and whenever the app regains focus; survives scene changes.
#pragma once

#include "engine/core/Behaviour.h"

enum class LandscapeMode { LockedLeft = 0, LockedRight = 1, AutoBoth = 2 };

class ForceLandscape : public eng::Behaviour {
public:
    LandscapeMode mode = LandscapeMode::AutoBoth;
    bool reassertOnFocus = true;

    void Awake() override;
    void OnEnable() override;
    void OnApplicationFocus(bool hasFocus) override;

    // Forbids the portrait orientations and sets the landscape policy of `mode`.
    void Apply() const;
};
