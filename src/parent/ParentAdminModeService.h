// ParentAdminModeService: the app-wide parent (admin) mode flag, one kept-alive instance that owns
// the orange outline frame and the add-channel overlay, announces every mode change, and ends parent
// mode by itself when nobody has touched the screen for a while (a parent who walked away).
#pragma once

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"

class ParentAdminModeService : public eng::Behaviour {
public:
    static constexpr const char* FrameObjectName = "AdminOutlineFrame";

    // The outline frame; created at start when unset.
    eng::Ref<eng::SceneObject> adminOutlineFrame;
    // Shown exactly in parent mode.
    eng::Ref<eng::SceneObject> addChannelButtonOverlay;
    // Settings given to a frame this service creates.
    float outlineThickness = 12;
    eng::Color outlineColor{1, 0.6f, 0, 0.9f};
    bool outlineUseSafeArea = true;
    // Parent mode ends after this many seconds (real time) without a touch, a click, a key or a
    // wheel turn; 0 or less: never.
    float idleExitSeconds = 180;

    // Raised on every Enter or Exit with the new value, also when it did not change.
    eng::Event<bool> OnModeChanged;

    // The one service, or null.
    static ParentAdminModeService* Instance();

    bool IsParentAdmin() const { return _isParentAdmin; }
    // Gives `target` the current mode now and every new one for as long as the target lives.
    template <class T>
    void KeepInformed(T* target, void (T::*setMode)(bool)) {
        (target->*setMode)(_isParentAdmin);
        OnModeChanged.AddListener(target, setMode);
    }
    void Enter() { Apply(true); }
    void Exit() { Apply(false); }

    void Awake() override;
    void OnDestroy() override;
    void Update() override;

private:
    void CreateOutlineFrame();
    void Apply(bool enable);

    bool _isParentAdmin = false;
    // When the screen was last touched in parent mode (unscaled time).
    double _lastTouchTime = 0;
};
