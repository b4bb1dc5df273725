// The parent mode service: child mode at start, its frame and overlay following the mode, an event on
// every Enter and Exit, one kept-alive instance across scenes.
#include <functional>
#include <vector>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Input.h"
#include "parent/AdminOutlineFrameGenerator.h"
#include "parent/ParentAdminModeService.h"
#include "parent/ParentTestSupport.h"
#include "parent/PinSuccessShowAddButton.h"

using namespace eng;

// Runs the parent mode service through its life: waking, Enter and Exit, a scene change, the idle
// timeout and destruction. The fixture adds the service to an inactive object, applies the test's
// settings and then activates it, because the service reads those settings when it wakes. Tests
// switch the mode directly, through the PIN success component or by letting time pass. They then
// compare the mode flag and the outline frame or overlay with what OnModeChanged listeners
// recorded. The static instance is shared state, so a second service has to give way to the first.
class ParentAdminModeServiceTest : public ParentTest {
protected:
    // A service on its own object, with `configure` run before it wakes up.
    template <class Configure>
    static ParentAdminModeService* CreateService(Configure configure, const char* name = "ParentMode") {
        SceneObject* object = SceneObject::Create(name);
        // With the object active, adding the component would wake the service before `configure`
        // had run.
        object->SetActive(false);
        auto* service = object->AddComponent<ParentAdminModeService>();
        configure(*service);
        object->SetActive(true);
        return service;
    }
    static ParentAdminModeService* CreateService() {
        return CreateService([](ParentAdminModeService&) {});
    }
};

TEST_F(ParentAdminModeServiceTest, StartsInChildModeWithAHiddenFrameMadeFromItsSettings) {
    ParentAdminModeService* service = CreateService([](ParentAdminModeService& s) {
        s.outlineThickness = 20;
        s.outlineColor = Color(0, 1, 0, 1);
        s.outlineUseSafeArea = false;
    });
    EXPECT_EQ(ParentAdminModeService::Instance(), service);
    EXPECT_FALSE(service->IsParentAdmin());
    ASSERT_TRUE(service->adminOutlineFrame);
    SceneObject* frame = service->adminOutlineFrame.Get();
    EXPECT_EQ(frame->Name(), "AdminOutlineFrame");
    EXPECT_FALSE(frame->ActiveSelf());
    // No Enter has been called yet, so the frame and its generator must already exist after
    // waking, carrying the three values set above.
    auto* generator = frame->GetComponent<AdminOutlineFrameGenerator>();
    ASSERT_NE(generator, nullptr);
    EXPECT_EQ(generator->thickness, 20);
    EXPECT_EQ(generator->color, Color(0, 1, 0, 1));
    EXPECT_FALSE(generator->useSafeArea);
}

TEST_F(ParentAdminModeServiceTest, FrameAndOverlayFollowTheModeAndEveryCallIsAnnounced) {
    SceneObject* overlay = SceneObject::Create("AddOverlay");
    SceneObject* frame = SceneObject::Create("SceneFrame");
    ParentAdminModeService* service = CreateService([&](ParentAdminModeService& s) {
        s.addChannelButtonOverlay = overlay;
        s.adminOutlineFrame = frame;
    });
    EXPECT_EQ(service->adminOutlineFrame.Get(), frame) << "a frame set by the scene is used as it is";
    // Nothing in the test hides these two objects, so it is the service that switches them off as
    // it wakes in child mode.
    EXPECT_FALSE(overlay->ActiveSelf());
    EXPECT_FALSE(frame->ActiveSelf());

    std::vector<bool> announced;
    std::vector<bool> shownWhenAnnounced;
    service->OnModeChanged.AddListener([&](bool isAdmin) {
        announced.push_back(isAdmin);
        EXPECT_EQ(service->IsParentAdmin(), isAdmin) << "the flag is set before the event";
        // Read inside the callback, so it records what is visible at the moment of the event: the
        // objects must be switched before listeners are told. The entry is true when both are
        // shown.
        shownWhenAnnounced.push_back(overlay->ActiveSelf() && frame->ActiveSelf());
    });
    service->Enter();
    // A repeated Enter changes nothing on screen but is still announced, hence two `true` entries
    // before the `false` from Exit.
    service->Enter();
    service->Exit();
    EXPECT_EQ(announced, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(shownWhenAnnounced, (std::vector<bool>{true, true, false}));
    EXPECT_FALSE(service->IsParentAdmin());
    EXPECT_FALSE(overlay->ActiveSelf());
}

TEST_F(ParentAdminModeServiceTest, ASecondServiceFromALaterSceneRemovesItselfAndTheFirstKeepsItsMode) {
    // A Ref tests false once its component is destroyed. A raw pointer to the second service would
    // dangle by the time it is checked.
    Ref<ParentAdminModeService> first;
    Ref<ParentAdminModeService> second;
    engine.LoadScene("Start", [&](Scene&) { first = CreateService(); });
    first->Enter();
    SceneObject* firstFrame = first->adminOutlineFrame.Get();

    engine.LoadScene("Main", [&](Scene&) { second = CreateService([](auto&) {}, "SecondParentMode"); });
    // The checks wait one frame, by which time the second service must have removed itself.
    engine.RunFrames(1);

    ASSERT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(ParentAdminModeService::Instance(), first.Get());
    EXPECT_TRUE(first->IsParentAdmin());
    EXPECT_EQ(first->adminOutlineFrame.Get(), firstFrame) << "the frame survives the scene change";
    EXPECT_TRUE(firstFrame->ActiveSelf());
    // One generator in total means the second service left no frame of its own behind.
    EXPECT_EQ(FindObjectsOfType<AdminOutlineFrameGenerator>(true).size(), 1u);
}

TEST_F(ParentAdminModeServiceTest, DestroyingTheServiceClearsTheInstance) {
    ParentAdminModeService* service = CreateService();
    DestroyImmediate(service->GameObject());
    EXPECT_EQ(ParentAdminModeService::Instance(), nullptr);
}

TEST_F(ParentAdminModeServiceTest, ACorrectPinWiredToPinSuccessShowAddButtonEntersParentModeOnce) {
    ParentAdminModeService* service = CreateService();
    int announcements = 0;
    service->OnModeChanged.AddListener([&](bool) { ++announcements; });
    // The component is given no reference to the service, so it has to find the running one
    // itself.
    auto* entry = SceneObject::Create("PinSuccess")->AddComponent<PinSuccessShowAddButton>();
    entry->OnPinSuccess();
    // The component stays quiet when parent mode is already on, unlike a direct second Enter,
    // which would be announced again.
    entry->OnPinSuccess();
    EXPECT_TRUE(service->IsParentAdmin());
    EXPECT_EQ(announcements, 1) << "already in parent mode: nothing more";
    DestroyImmediate(service->GameObject());
    entry->OnPinSuccess();  // without a service: nothing happens
}

// A parent who walks away: parent mode ends by itself after `idleExitSeconds` without a touch, a key
// or a wheel turn; each of them starts the wait again, and child mode has no timer at all.
TEST_F(ParentAdminModeServiceTest, ParentModeEndsAfterAWhileWithoutATouch) {
    ParentAdminModeService* service =
        CreateService([](ParentAdminModeService& s) { s.idleExitSeconds = 60; });
    std::vector<bool> announced;
    service->OnModeChanged.AddListener([&](bool on) { announced.push_back(on); });
    // Twice the timeout passes in child mode without an event, so the wait must count from Enter
    // and not from waking.
    engine.Advance(120);
    EXPECT_TRUE(announced.empty()) << "child mode has nothing to end";

    service->Enter();
    engine.Advance(50);
    // Pressing and releasing the mouse button count as two separate touches. Key A stays down
    // through the scroll and text steps.
    const std::vector<std::function<void()>> touches = {
        [] { Input::FeedMouseButton(0, true); },
        [] { Input::FeedMouseButton(0, false); },
        [] { Input::FeedKey(KeyCode::A, true); },
        [] {
            Input::FeedScroll({0, -1});
        },
        [] { Input::FeedText("5"); },
    };
    for (const auto& touch : touches) {
        touch();
        // One frame lets the service see the fed input before the next 50 s begin. Without a
        // restart of the wait, the mode would end 10 s into them.
        engine.RunFrames(1);
        engine.Advance(50);
        EXPECT_TRUE(service->IsParentAdmin()) << "each touch starts the wait again";
    }
    Input::FeedKey(KeyCode::A, false);
    // The text input was the last touch: 50 s and then 11 s make 61 s, past the limit of 60. This
    // works only if neither holding key A nor releasing it restarts the wait.
    engine.Advance(11);
    EXPECT_FALSE(service->IsParentAdmin());
    EXPECT_EQ(announced, (std::vector<bool>{true, false}));
    EXPECT_TRUE(engine.log().Contains(
        "[ParentAdminModeService] Mode parent quitté : personne n'a touché l'écran depuis 60 s."));
}
