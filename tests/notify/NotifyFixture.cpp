// NotifyFixture: the scene, screen and template helpers of the notification tests.
#include "NotifyFixture.h"

#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"

using namespace eng;

// Builds the objects the notification tests work on, starting each test from a reset screen and an
// empty scene. MakeManager makes one template per key through MakeTemplate and keeps its own
// object inactive until the entries and the test's settings are in place, so the manager wakes
// with them. LabelText reads a toast's text back by label name, and MakeCanvasRect supplies a
// stretched rectangle under a canvas of its own.
NotifyFixture::NotifyFixture() {
    Screen::Reset();
    engine.LoadScene("Notify", [](Scene&) {});
}

// The screen is static state shared by the whole process, so a size set by one test would
// otherwise carry over into the next.
NotifyFixture::~NotifyFixture() { Screen::Reset(); }

SceneObject* NotifyFixture::MakeTemplate(const std::string& name, float height) {
    SceneObject* root = SceneObject::CreateWith<RectTransform>(name);
    root->SetActive(false);
    static_cast<RectTransform*>(root->GetTransform())->SetSizeDelta({400, height});
    for (const char* label : {"Title", "MessageText"})
        SceneObject::CreateWith<RectTransform>(label, root->GetTransform())->AddComponent<Text>();
    return root;
}

NotificationManager* NotifyFixture::MakeManager(const std::vector<std::string>& keys,
                                                const std::function<void(NotificationManager&)>& configure) {
    SceneObject* object = SceneObject::Create("Notifications");
    object->SetActive(false);
    auto* manager = object->AddComponent<NotificationManager>();
    for (const auto& key : keys) {
        NotificationTemplateEntry row;
        row.key = key;
        row.templateObject = MakeTemplate("Toast_" + key);
        manager->templates.push_back(row);
    }
    if (configure) configure(*manager);
    object->SetActive(true);
    return manager;
}

// A missing label gives a marker holding its name rather than an empty string, so a failed
// comparison shows which label was absent.
std::string NotifyFixture::LabelText(const SceneObject* toast, const std::string& labelName) {
    for (Text* label : toast->GetComponentsInChildren<Text>(true))
        if (label->GameObject()->Name() == labelName) return label->GetText();
    return "<no label " + labelName + ">";
}

RectTransform* NotifyFixture::MakeCanvasRect(const std::string& name) {
    SceneObject* canvasObject = SceneObject::CreateWith<RectTransform>(name + "Canvas");
    canvasObject->AddComponent<Canvas>();
    auto* rect = static_cast<RectTransform*>(
        SceneObject::CreateWith<RectTransform>(name, canvasObject->GetTransform())->GetTransform());
    rect->Stretch();
    return rect;
}
