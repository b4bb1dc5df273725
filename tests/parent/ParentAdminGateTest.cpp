// The gate between the PIN door and parent mode: a correct PIN enters parent mode and answers the
// pending request; in parent mode a request is answered at once; exit leaves parent mode.
#include "parent/ParentAdminGate.h"
#include "parent/PinDoorTestSupport.h"

using namespace eng;

// Drives the path from a gate request to parent mode: the request opens the panel, a PIN typed at
// the door reports success, and the gate enters parent mode, completes the pending task and closes
// the panel. The gate's object is inactive while its door, service and panel are assigned, so it
// wakes fully wired. Each answer arrives through a Task, which the tests inspect without waiting
// on it.
class ParentAdminGateTest : public PinDoorTest {
protected:
    ParentAdminGateTest() {
        // The door is told not to close the panel, so a closed panel after success is the gate's
        // doing.
        CreateDoor(4, [](PinDoorControllerTMP& d) { d.closeParentOnSuccess = false; });
        service = SceneObject::Create("ParentMode")->AddComponent<ParentAdminModeService>();
        SceneObject* object = SceneObject::Create("Gate");
        object->SetActive(false);
        gate = object->AddComponent<ParentAdminGate>();
        gate->pinDoor = door;
        gate->modeService = service;
        gate->gatePanel = parentPanel;
        object->SetActive(true);
        // Closed last, so that a request can be seen to open it.
        parentPanel->SetActive(false);
    }
    ParentAdminModeService* service = nullptr;
    ParentAdminGate* gate = nullptr;
};

TEST_F(ParentAdminGateTest, ACorrectPinEntersParentModeAnswersTheRequestAndClosesTheGate) {
    Task<bool> first = gate->RequestGateAsync("edit");
    Task<bool> second = gate->RequestGateAsync("edit again");
    EXPECT_TRUE(parentPanel->ActiveSelf());
    ASSERT_TRUE(first.IsDone()) << "a replaced request is answered";
    EXPECT_FALSE(first.Result());

    Type("1111");
    FinishCheck();
    EXPECT_FALSE(second.IsDone());
    EXPECT_FALSE(service->IsParentAdmin());
    Type("5870");
    FinishCheck();
    EXPECT_TRUE(service->IsParentAdmin());
    ASSERT_TRUE(second.IsDone());
    EXPECT_TRUE(second.Result());
    EXPECT_FALSE(parentPanel->ActiveSelf());

    Task<bool> inParentMode = gate->RequestGateAsync("again");
    ASSERT_TRUE(inParentMode.IsDone());
    EXPECT_TRUE(inParentMode.Result());
    EXPECT_FALSE(parentPanel->ActiveSelf()) << "no panel in parent mode";

    gate->ExitAdmin();
    EXPECT_FALSE(service->IsParentAdmin());
}

TEST_F(ParentAdminGateTest, ADisabledGateIgnoresTheDoor) {
    gate->SetEnabled(false);
    Type("5870");
    FinishCheck();
    // The door did accept the PIN, so the unchanged mode is due to the disabled gate.
    EXPECT_EQ(successes.size(), 1u);
    EXPECT_FALSE(service->IsParentAdmin());
}
