// Instantiate: deep copies with Refs and scene-wired listeners remapped into the copy.
#include <gtest/gtest.h>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/SceneManager.h"
#include "support/EngineHarness.h"

using namespace eng;
using testing_support::EngineHarness;

namespace {

// Builds a template, copies it with Instantiate and checks what the copy's refs and listeners lead
// to. Counter is the target being reached; Row holds a ref into the template's tree, one out of
// it, a mixed list and two events. The fixture keeps the template inactive, so Awake waits until a
// test activates something. The Events tests at the end use no template and check dispatch order
// and removal.
class Counter : public Behaviour {
public:
    int hits = 0;
    void Hit() { ++hits; }
};

class Row : public Behaviour {
public:
    Ref<Counter> inside;   // points into the template's own tree
    Ref<Counter> outside;  // points at an object outside the template
    std::vector<Ref<SceneObject>> parts;
    SceneEvent<> clicked;
    Event<int> codeEvent;
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};

class InstantiateTest : public ::testing::Test {
protected:
    void SetUp() override {
        shared = SceneObject::Create("Shared")->AddComponent<Counter>();
        templ = SceneObject::Create("Template");
        // Has to come before AddComponent, which would otherwise run Row's Awake on the template
        // at once.
        templ->SetActive(false);
        row = templ->AddComponent<Row>();
        auto* label = SceneObject::Create("Label", templ->GetTransform());
        row->inside = label->AddComponent<Counter>();
        row->outside = shared;
        // One entry from inside the tree and one from outside, so that remapping is checked per
        // element of a container.
        row->parts = {Ref<SceneObject>(label), Ref<SceneObject>(shared->GameObject())};
        // Three listeners with three fates: this one must move to the copy's own label, the next
        // must stay on the shared counter, and the one added from code must not be copied.
        row->clicked.AddPersistentListener(row->inside.Get(), &Counter::Hit);
        row->clicked.AddPersistentListener(shared, &Counter::Hit);
        row->clicked.AddListener([this] { ++codeListenerCalls; });
        row->codeEvent.AddListener([](int) {});
    }
    EngineHarness engine;
    Counter* shared = nullptr;
    SceneObject* templ = nullptr;
    Row* row = nullptr;
    int codeListenerCalls = 0;
};

TEST_F(InstantiateTest, RefsInsideTheTreeAreRemappedAndOutsideRefsKept) {
    auto* parent = SceneObject::Create("List");
    SceneObject* copy = Instantiate(*templ, parent->GetTransform());
    copy->SetActive(true);
    auto* copyRow = copy->GetComponent<Row>();
    ASSERT_NE(copyRow, nullptr);
    auto* copyLabel = copy->GetTransform()->Find("Label");
    ASSERT_NE(copyLabel, nullptr);
    EXPECT_EQ(copyRow->inside.Get(), copyLabel->GameObject()->GetComponent<Counter>());
    EXPECT_NE(copyRow->inside.Get(), row->inside.Get());
    EXPECT_EQ(copyRow->outside.Get(), shared);
    EXPECT_EQ(copyRow->parts[0].Get(), copyLabel->GameObject());
    EXPECT_EQ(copyRow->parts[1].Get(), shared->GameObject());
    EXPECT_EQ(copy->GetTransform()->Parent(), parent->GetTransform());
    EXPECT_EQ(copyRow->awakeCount, 1);
    // The template itself was never activated, so only the copy may have woken.
    EXPECT_EQ(row->awakeCount, 0);
}

TEST_F(InstantiateTest, PersistentListenersFollowTheCopyAndCodeListenersStayBehind) {
    SceneObject* copy = Instantiate(*templ);
    auto* copyRow = copy->GetComponent<Row>();
    // The count leaves out persistent listeners: the copy has two, as the Invoke below shows, and
    // still reports 0.
    EXPECT_EQ(copyRow->clicked.ListenerCount(), 0u);
    EXPECT_EQ(copyRow->codeEvent.ListenerCount(), 0u);
    copyRow->clicked.Invoke();
    EXPECT_EQ(copyRow->inside->hits, 1);
    // The click reached the copy's label; a listener left pointing at the template would have
    // raised this one.
    EXPECT_EQ(row->inside->hits, 0);
    EXPECT_EQ(shared->hits, 1);
    EXPECT_EQ(codeListenerCalls, 0);

    copyRow->clicked.AddListener([this] { ++codeListenerCalls; });
    // Removes the code listener just added but keeps the persistent ones, so the copy's hits go
    // from 1 to 2.
    copyRow->clicked.RemoveAllListeners();
    copyRow->clicked.Invoke();
    EXPECT_EQ(copyRow->inside->hits, 2);
    EXPECT_EQ(codeListenerCalls, 0);
}

TEST_F(InstantiateTest, CopyStateIsIndependentOfTemplate) {
    SceneObject* copy = Instantiate(*templ);
    copy->Name();
    // Written through the copy's ref: had it not been remapped, the 5 would appear in the
    // template.
    copy->GetComponent<Row>()->inside->hits = 5;
    copy->GetTransform()->SetLocalPosition({3, 4, 0});
    EXPECT_EQ(row->inside->hits, 0);
    EXPECT_EQ(templ->GetTransform()->LocalPosition(), (Vector3{0, 0, 0}));
    DestroyImmediate(copy);
    // Destroying the copy takes only the copy's label; the template's child is still there and its
    // ref still resolves.
    EXPECT_TRUE(row->inside);
    EXPECT_EQ(templ->GetTransform()->ChildCount(), 1);
}

TEST_F(InstantiateTest, ComponentOverloadReturnsTheCopysCounterpart) {
    templ->SetActive(true);
    // Given a component, Instantiate copies the whole object it sits on and returns the matching
    // component of the new object, not the object itself.
    Row* copyRow = Instantiate(*row);
    ASSERT_NE(copyRow, nullptr);
    EXPECT_NE(copyRow, row);
    EXPECT_EQ(copyRow->GameObject()->Name(), "Template");
    EXPECT_TRUE(copyRow->GameObject()->ActiveInHierarchy());
}

TEST(Events, RemovingDuringDispatchIsSafeAndOrderIsSubscriptionOrder) {
    Event<int> event;
    std::vector<std::string> calls;
    // Declared ahead because the first listener captures it by reference; it gets its real id
    // before Invoke runs.
    ListenerId second = 0;
    event.AddListener([&](int v) {
        calls.push_back("first " + std::to_string(v));
        // Takes out a listener that is next in line, which must then be skipped within this same
        // dispatch.
        event.RemoveListener(second);
    });
    second = event.AddListener([&](int) { calls.push_back("second"); });
    // Sits before the fourth listener to show that an exception is logged and does not end the
    // dispatch.
    event.AddListener([&](int) { throw std::runtime_error("écouteur cassé"); });
    event.AddListener([&](int v) { calls.push_back("fourth " + std::to_string(v)); });
    testing_support::LogCapture log;
    event.Invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 3", "fourth 3"}));
    EXPECT_TRUE(log.ContainsSubstring("écouteur cassé"));
}

TEST(Events, MemberListenerCanBeRemovedByTargetAndMethodBeforeReadding) {
    struct Target {
        int calls = 0;
        void OnIt() { ++calls; }
    } target;
    Event<> event;
    // Removing what was never added must do nothing, so callers can remove and then add without
    // asking first.
    event.RemoveListener(&target, &Target::OnIt);
    event.AddListener(&target, &Target::OnIt);
    event.RemoveListener(&target, &Target::OnIt);
    event.AddListener(&target, &Target::OnIt);
    event.Invoke();
    // Of two additions one was taken back, leaving a single subscription and a single call.
    EXPECT_EQ(target.calls, 1);
}

}  // namespace
