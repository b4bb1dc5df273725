// Behaviour lifecycle order: creation, enable/disable, parent deactivation, destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SceneManager.h"
#include "support/EngineHarness.h"

using namespace eng;
using testing_support::EngineHarness;

namespace {

// Writes lifecycle callbacks as text into one global journal and compares it, order included, with
// the expected sequence. Recorder logs its label and the callback's name, SelfDestroyer asks for
// the destruction of its own object from Update, and Thrower fails in Update. The fixture empties
// the journal before each test, and a test empties it again when only later calls matter. The last
// tests leave the journal aside and check scene loading, lookups and sibling order.
std::vector<std::string> journal;

class Recorder : public Behaviour {
public:
    // On an active object AddComponent runs Awake and OnEnable before it returns, so a label set
    // on its result shows only in later entries.
    std::string label = "R";
    void Awake() override { journal.push_back(label + ".Awake"); }
    void OnEnable() override { journal.push_back(label + ".OnEnable"); }
    void Start() override { journal.push_back(label + ".Start"); }
    void Update() override {
        if (logUpdates) journal.push_back(label + ".Update");
    }
    void LateUpdate() override {
        if (logUpdates) journal.push_back(label + ".LateUpdate");
    }
    void OnDisable() override { journal.push_back(label + ".OnDisable"); }
    void OnDestroy() override { journal.push_back(label + ".OnDestroy"); }
    // Turned off where per-frame entries would only clutter the expected order.
    bool logUpdates = true;
};

class SelfDestroyer : public Behaviour {
public:
    void Update() override {
        journal.push_back("SelfDestroyer.Update");
        // Only asks for destruction: the object lives on until the end of the frame, so OnDisable
        // and OnDestroy are logged later.
        Destroy(GameObject());
    }
    void OnDisable() override { journal.push_back("SelfDestroyer.OnDisable"); }
    void OnDestroy() override { journal.push_back("SelfDestroyer.OnDestroy"); }
};

class Thrower : public Behaviour {
public:
    void Update() override { throw std::runtime_error("boum"); }
};

class LifecycleTest : public ::testing::Test {
protected:
    // The journal outlives each fixture, so entries of an earlier test, or of its engine's
    // teardown, must go first.
    void SetUp() override { journal.clear(); }
    EngineHarness engine;
};

using Journal = std::vector<std::string>;

TEST_F(LifecycleTest, ObjectCreatedActiveRunsAwakeEnableAtOnceThenStartBeforeFirstUpdate) {
    auto* object = SceneObject::Create("A");
    object->AddComponent<Recorder>();
    EXPECT_EQ(journal, (Journal{"R.Awake", "R.OnEnable"}));
    engine.RunFrames(2);
    // Start appears once, ahead of the first Update; the second frame adds just Update and
    // LateUpdate.
    EXPECT_EQ(journal, (Journal{"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate", "R.Update",
                                "R.LateUpdate"}));
}

TEST_F(LifecycleTest, InactiveObjectGetsNothingUntilActivated) {
    auto* object = SceneObject::Create("A");
    // Deactivated before the component is added, since Awake would otherwise run inside
    // AddComponent.
    object->SetActive(false);
    auto* recorder = object->AddComponent<Recorder>();
    engine.RunFrames(2);
    EXPECT_TRUE(journal.empty());
    EXPECT_FALSE(recorder->IsAwake());
    object->SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(journal, (Journal{"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentIsAwakeButNotEnabledOrStarted) {
    auto* object = SceneObject::Create("A");
    // With an active object, OnEnable would have run inside AddComponent, before the component
    // could be disabled.
    object->SetActive(false);
    auto* recorder = object->AddComponent<Recorder>();
    recorder->SetEnabled(false);
    object->SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(journal, (Journal{"R.Awake"}));
    recorder->SetEnabled(true);
    engine.RunFrames(1);
    // Enabling brings OnEnable and the Start that was still owed, but no second Awake.
    EXPECT_EQ(journal, (Journal{"R.Awake", "R.OnEnable", "R.Start", "R.Update", "R.LateUpdate"}));
    journal.clear();
    recorder->SetEnabled(false);
    engine.RunFrames(1);
    // A frame has run since, and neither Update nor LateUpdate was called in it.
    EXPECT_EQ(journal, (Journal{"R.OnDisable"}));
}

TEST_F(LifecycleTest, DeactivatingParentDisablesChildrenAndReactivatingEnablesWithoutSecondAwakeOrStart) {
    auto* parent = SceneObject::Create("P");
    auto* child = SceneObject::Create("C", parent->GetTransform());
    child->AddComponent<Recorder>()->label = "C";
    engine.RunFrames(1);
    // Drops the first frame's entries, of which Awake and OnEnable carry the default label "R".
    journal.clear();

    parent->SetActive(false);
    // Deactivating the parent leaves the child's own flag alone and changes only its state in the
    // hierarchy. That flag is why reactivating the parent is enough to bring the child back.
    EXPECT_TRUE(child->ActiveSelf());
    EXPECT_FALSE(child->ActiveInHierarchy());
    engine.RunFrames(1);
    EXPECT_EQ(journal, (Journal{"C.OnDisable"}));

    journal.clear();
    parent->SetActive(true);
    engine.RunFrames(1);
    EXPECT_EQ(journal, (Journal{"C.OnEnable", "C.Update", "C.LateUpdate"}));
}

TEST_F(LifecycleTest, ParentOnEnableAlreadySeesItsChildrenActive) {
    class FindsChild : public Behaviour {
    public:
        bool sawChild = false;
        // Without an argument this search passes over inactive objects, so finding the recorder
        // proves that the child already counts as active.
        void OnEnable() override { sawChild = GetComponentInChildren<Recorder>() != nullptr; }
    };
    auto* parent = SceneObject::Create("P");
    // Keeps OnEnable from running inside AddComponent, when there would be no child to find yet.
    parent->SetActive(false);
    auto* finder = parent->AddComponent<FindsChild>();
    SceneObject::Create("C", parent->GetTransform())->AddComponent<Recorder>();
    parent->SetActive(true);
    EXPECT_TRUE(finder->sawChild);
}

TEST_F(LifecycleTest, DestroyDuringUpdateTakesEffectAtEndOfFrameChildrenFirst) {
    auto* parent = SceneObject::Create("P");
    parent->AddComponent<SelfDestroyer>();
    auto* child = SceneObject::Create("C", parent->GetTransform());
    auto* childRecorder = child->AddComponent<Recorder>();
    childRecorder->label = "C";
    childRecorder->logUpdates = false;
    // Refs are used because the objects will be gone when they are tested; a plain pointer could
    // not tell.
    Ref<SceneObject> parentRef(parent);
    Ref<Recorder> childRef(childRecorder);
    journal.clear();

    engine.RunFrames(1);
    // The child's Start comes before the parent's Update, and the destruction asked for there
    // waits for the end of the frame. Then the child gets both its callbacks before the parent
    // gets its own.
    EXPECT_EQ(journal, (Journal{"C.Start", "SelfDestroyer.Update", "C.OnDisable", "C.OnDestroy",
                                "SelfDestroyer.OnDisable", "SelfDestroyer.OnDestroy"}));
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    // A further frame has to run without reaching the destroyed behaviours.
    engine.RunFrames(1);
}

TEST_F(LifecycleTest, DestroyImmediateRunsAtOnceAndRefsReadNull) {
    auto* object = SceneObject::Create("A");
    Ref<Recorder> recorder(object->AddComponent<Recorder>());
    journal.clear();
    DestroyImmediate(object);
    // No frame has run, so both callbacks come from within DestroyImmediate.
    EXPECT_EQ(journal, (Journal{"R.OnDisable", "R.OnDestroy"}));
    EXPECT_FALSE(recorder);
    EXPECT_EQ(recorder.Get(), nullptr);
}

TEST_F(LifecycleTest, ThrowingUpdateIsLoggedAndOtherBehavioursStillRun) {
    auto* object = SceneObject::Create("A");
    object->AddComponent<Thrower>();
    object->AddComponent<Recorder>();
    engine.RunFrames(1);
    EXPECT_TRUE(engine.log().ContainsSubstring("boum"));
    // Searches for the one entry instead of comparing the whole journal: what matters is that the
    // exception did not cost the recorder its Update.
    EXPECT_NE(std::find(journal.begin(), journal.end(), "R.Update"), journal.end());
}

TEST_F(LifecycleTest, SceneBuilderWiresFieldsBeforeAwake) {
    std::string seenInAwake;
    class Wired : public Behaviour {
    public:
        // Null until the scene builder sets it. Awake writes through it unchecked, so it would
        // fail if it ran inside AddComponent.
        std::string* sink = nullptr;
        std::string value = "default";
        void Awake() override { *sink = value; }
    };
    engine.LoadScene("Main", [&](Scene&) {
        // While a scene is being built, Awake is held back, unlike for an active object created
        // outside a builder. That leaves time to set the two fields below.
        auto* wired = SceneObject::Create("W")->AddComponent<Wired>();
        wired->sink = &seenInAwake;
        wired->value = "from scene";
    });
    EXPECT_EQ(seenInAwake, "from scene");
}

TEST_F(LifecycleTest, SingleLoadDestroysPreviousSceneButKeepsKeptAliveObjects) {
    Ref<SceneObject> kept, dropped;
    engine.LoadScene("First", [&](Scene&) {
        kept = SceneObject::Create("Kept");
        dropped = SceneObject::Create("Dropped");
        // Marks the one object that must survive the next load; its neighbour has no such mark and
        // goes with its scene.
        SceneManager::KeepAcrossScenes(kept.Get());
    });
    SceneManager::RegisterScene("Second", [](Scene&) { SceneObject::Create("New"); });
    auto operation = SceneManager::LoadSceneAsync("Second");
    // The call only queues the load; the change of scene happens in the frame that follows.
    EXPECT_FALSE(operation->isDone);
    engine.RunFrames(1);
    EXPECT_TRUE(operation->isDone);
    EXPECT_TRUE(kept);
    EXPECT_FALSE(dropped);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Second");
    EXPECT_NE(FindObjectByName("New"), nullptr);
    // The kept object can still be found by name although the scene that created it has been
    // replaced.
    EXPECT_EQ(FindObjectByName("Kept"), kept.Get());
}

TEST_F(LifecycleTest, LookupsFindInactiveObjectsOnlyWhenAsked) {
    auto* root = SceneObject::Create("Root");
    auto* hidden = SceneObject::Create("Hidden", root->GetTransform());
    hidden->SetActive(false);
    hidden->SetTag("Player");
    hidden->AddComponent<Recorder>();
    auto* deep = SceneObject::Create("Deep", hidden->GetTransform());
    EXPECT_TRUE(FindObjectsOfType<Recorder>().empty());
    EXPECT_EQ(FindObjectsOfType<Recorder>(true).size(), 1u);
    // The tag matches, but the object is inactive, and this lookup has no argument to include such
    // objects.
    EXPECT_EQ(FindWithTag("Player"), nullptr);
    // The path is followed name by name through the children, even through an inactive one, and a
    // missing step gives nullptr.
    EXPECT_EQ(root->GetTransform()->Find("Hidden/Deep"), deep->GetTransform());
    EXPECT_EQ(root->GetTransform()->Find("Hidden/Nope"), nullptr);
    EXPECT_EQ(root->GetComponentInChildren<Recorder>(), nullptr);
    EXPECT_NE(root->GetComponentInChildren<Recorder>(true), nullptr);
}

TEST_F(LifecycleTest, SiblingIndexOrdersChildren) {
    auto* root = SceneObject::Create("Root");
    auto* a = SceneObject::Create("A", root->GetTransform());
    auto* b = SceneObject::Create("B", root->GetTransform());
    auto* c = SceneObject::Create("C", root->GetTransform());
    c->GetTransform()->SetSiblingIndex(0);
    // A, B, C has become C, A, B: the others move up by one, to 1 and 2.
    EXPECT_EQ(root->GetTransform()->GetChild(0), c->GetTransform());
    EXPECT_EQ(a->GetTransform()->GetSiblingIndex(), 1);
    EXPECT_EQ(b->GetTransform()->GetSiblingIndex(), 2);
    a->GetTransform()->SetAsLastSibling();
    // From C, A, B to C, B, A.
    EXPECT_EQ(root->GetTransform()->GetChild(2), a->GetTransform());
}

}  // namespace
