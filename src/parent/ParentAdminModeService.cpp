// ParentAdminModeService: the single instance, the frame it creates, and Apply, which sets the flag,
// shows or hides the frame and the add overlay, and raises OnModeChanged.
#include "parent/ParentAdminModeService.h"

#include "engine/core/Format.h"
#include "engine/core/KeptInstance.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "parent/AdminOutlineFrameGenerator.h"

using namespace eng;

namespace {

void SetShown(const Ref<SceneObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

// Whether the person at the screen did anything this frame.
bool AnyoneTouched() {
    return Input::TouchCount() > 0 || Input::GetMouseButton(0) || Input::GetMouseButton(1) ||
           Input::GetMouseButtonUp(0) || Input::AnyKeyDown() ||
           Input::MouseScrollDelta().SqrMagnitude() > 0 || !Input::InputString().empty();
}

}  // namespace

ParentAdminModeService* ParentAdminModeService::Instance() {
    return KeptInstance<ParentAdminModeService>::Get();
}

void ParentAdminModeService::Awake() {
    if (!KeptInstance<ParentAdminModeService>::Claim(this)) return;
    if (!adminOutlineFrame) CreateOutlineFrame();
    Apply(false);
}

void ParentAdminModeService::OnDestroy() { KeptInstance<ParentAdminModeService>::Release(this); }

// The frame is made inactive so that it first initialises, with these settings, when it is shown.
// It is kept across scenes like the service: a frame left in the first scene would be lost with it.
void ParentAdminModeService::CreateOutlineFrame() {
    SceneObject* frame = SceneObject::Create(FrameObjectName);
    frame->SetActive(false);
    auto* generator = frame->AddComponent<AdminOutlineFrameGenerator>();
    generator->thickness = outlineThickness;
    generator->color = outlineColor;
    generator->useSafeArea = outlineUseSafeArea;
    SceneManager::KeepAcrossScenes(frame);
    adminOutlineFrame = frame;
}

void ParentAdminModeService::Update() {
    if (!_isParentAdmin || idleExitSeconds <= 0) return;
    if (AnyoneTouched()) {
        _lastTouchTime = Time::unscaledTime;
        return;
    }
    if (Time::unscaledTime - _lastTouchTime < idleExitSeconds) return;
    Log::Info(
        Format("[ParentAdminModeService] Mode parent quitté : personne n'a touché l'écran depuis {0} s.",
               static_cast<int>(idleExitSeconds)));
    Exit();
}

void ParentAdminModeService::Apply(bool enable) {
    _isParentAdmin = enable;
    _lastTouchTime = Time::unscaledTime;
    SetShown(adminOutlineFrame, enable);
    SetShown(addChannelButtonOverlay, enable);
    OnModeChanged.Invoke(enable);
}
