// PinDoorTestSupport: a PIN door with four dots, ten digit keys, backspace, clear, a keypad panel (the
// shake target, at rest at (5, 7)), a success panel and a parent panel, configured before it wakes up.
// Frames last 1 ms, so that the waits of a check are measured to the millisecond.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "parent/ParentTestSupport.h"
#include "parent/PinDoorControllerTMP.h"

// CreateDoor builds the scene, wakes the door and subscribes to its events; tests then type
// digits, run frames until the check ends and compare the recorded events and the visible state.
// The pointers always refer to the latest door, while `successes`, `failures` and `changes` carry
// over from one CreateDoor call to the next.
class PinDoorTest : public ParentTest {
protected:
    using Configure = std::function<void(PinDoorControllerTMP&)>;
    static constexpr double kFrame = 0.001;

    PinDoorTest() : ParentTest(kFrame) {}

    PinDoorControllerTMP* CreateDoor(int dotCount = 4, const Configure& configure = {}) {
        parentPanel = eng::SceneObject::CreateWith<eng::RectTransform>("ParentPanel");
        pinPanel = eng::SceneObject::CreateWith<eng::RectTransform>("PinPanel", parentPanel->GetTransform());
        // Set before the door wakes, because the position found then is the one it returns to
        // after a shake.
        static_cast<eng::RectTransform*>(pinPanel->GetTransform())->SetAnchoredPosition({5, 7});
        successPanel = eng::SceneObject::CreateWith<eng::RectTransform>("SuccessPanel");
        successPanel->SetActive(false);
        eng::SceneObject* object = eng::SceneObject::Create("PinDoor");
        object->SetActive(false);
        door = object->AddComponent<PinDoorControllerTMP>();
        door->pinPanel = pinPanel;
        door->successPanel = successPanel;
        door->parentPanelToClose = parentPanel;
        for (int i = 0; i < dotCount; ++i)
            door->dotTexts.emplace_back(AddTo<eng::Text>("Dot" + std::to_string(i)));
        for (int i = 0; i < 10; ++i)
            door->digitButtons.emplace_back(AddTo<eng::Button>("Key" + std::to_string(i)));
        door->backspaceButton = AddTo<eng::Button>("Backspace");
        door->clearButton = AddTo<eng::Button>("Clear");
        // Runs last before the door wakes, so it can replace any of the references and settings
        // above.
        if (configure) configure(*door);
        object->SetActive(true);
        // The listeners are added after the door has woken, so the recorded events are those that
        // follow creation.
        door->onPinSuccess.AddListener([this] { successes.push_back(eng::Time::time); });
        door->onPinFailure.AddListener([this] { failures.push_back(eng::Time::time); });
        door->onPinChanged.AddListener([this] { ++changes; });
        return door;
    }

    // Expects digits only: '7' - '0' gives 7, while another character would give a number that the
    // door clamps.
    void Type(const std::string& digits) {
        for (char c : digits) door->OnDigitPressed(c - '0');
    }
    // Runs frames until the check under way has ended; a hashed PIN is checked on another thread.
    void FinishCheck() {
        // A fatal assertion inside a helper ends just the helper, so after a timeout the calling
        // test still goes on to its own checks.
        ASSERT_TRUE(engine.RunUntil([this] { return !door->IsChecking(); }, 2000));
    }
    void FinishHashedCheck() {
        // The hashing thread needs real time, which the manual clock does not provide.
        ASSERT_TRUE(engine.RunUntilReal([this] { return !door->IsChecking(); }));
    }

    // An empty dot is written as "_", so that positions can be told apart: two digits of four read
    // "••__".
    std::string Dots() const {
        std::string shown;
        for (const auto& dot : door->dotTexts) shown += dot->GetText().empty() ? "_" : dot->GetText();
        return shown;
    }
    // True only if backspace, clear and all the digit keys are usable; one locked key is enough
    // for false.
    bool KeysInteractable() const {
        bool all = door->backspaceButton->Interactable() && door->clearButton->Interactable();
        for (const auto& key : door->digitButtons) all = all && key->Interactable();
        return all;
    }
    eng::Vector2 PanelPosition() const {
        return static_cast<eng::RectTransform*>(pinPanel->GetTransform())->AnchoredPosition();
    }

    PinDoorControllerTMP* door = nullptr;
    eng::SceneObject* parentPanel = nullptr;
    eng::SceneObject* pinPanel = nullptr;
    eng::SceneObject* successPanel = nullptr;
    // Holds the engine time of each success, so tests can measure delays as well as count events.
    std::vector<double> successes;
    std::vector<double> failures;
    int changes = 0;

private:
    template <class T>
    T* AddTo(const std::string& name) {
        // The parent is the keypad panel, so destroying `parentPanel` removes the dots and keys
        // too.
        return eng::SceneObject::CreateWith<eng::RectTransform>(name, pinPanel->GetTransform())
            ->AddComponent<T>();
    }
};
