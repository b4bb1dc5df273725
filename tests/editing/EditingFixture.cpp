// EditingFixture: the data folders, catalogue, toasts, orchestrator, router and editing screens.
#include "EditingFixture.h"

#include <algorithm>
#include <ostream>

#include "engine/core/Engine.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/image/ImageCodec.h"

using namespace eng;

// Builds the world the editing tests run in and reads back what a parent would see. The
// constructor redirects folders, preferences and web pages to test doubles before any component
// exists, then makes the scene and the toast manager. Tests then call StartCatalogue and
// BuildScreens, which create most components on inactive objects, fill in their references and
// only then activate them, so that they wake fully wired. Toasts() turns the toast objects back
// into key, title and message, and GoogleTest finds PrintTo by its name to show them in failure
// messages.
void PrintTo(const ShownToast& toast, std::ostream* out) {
    *out << "{" << toast.key << ", \"" << toast.title << "\", \"" << toast.message << "\"}";
}

namespace {

const char* const TOAST_KEYS[] = {"success",         "info",         "warning", "error", "SuccessSaved",
                                  "ScreenshotSaved", "AutoUrlPasted"};
// MakeToastTemplate puts this before the key to name the object, and Toasts() cuts it off again:
// "Toast_info" gives "info".
const std::string TOAST_PREFIX = "Toast_";

// The template stays inactive so that it is not itself on screen.
SceneObject* MakeToastTemplate(const std::string& key) {
    SceneObject* root = SceneObject::CreateWith<RectTransform>(TOAST_PREFIX + key);
    root->SetActive(false);
    // LabelText looks the labels up by these names, so a change here has to be made in Toasts()
    // too.
    for (const char* label : {"Title", "MessageText"})
        SceneObject::CreateWith<RectTransform>(label, root->GetTransform())->AddComponent<Text>();
    return root;
}

// Gives an empty string when no label has the name, so a wrong template shows up as a failed
// comparison.
std::string LabelText(const SceneObject* toast, const std::string& labelName) {
    for (Text* label : toast->GetComponentsInChildren<Text>(true))
        if (label->GameObject()->Name() == labelName) return label->GetText();
    return {};
}

SceneObject* MakeCanvas(const char* name) {
    SceneObject* object = SceneObject::CreateWith<RectTransform>(name);
    object->AddComponent<Canvas>();
    return object;
}

}  // namespace

EditingFixture::EditingFixture() {
    // Log lines are still recorded, as tests search them through the harness; only the console
    // output is off.
    Log::SetStderrEnabled(false);
    singletons.UseFolders(persistent.Path(), readOnly.Path());
    singletons.UseMemoryPrefs();
    // Each request for a page gets the same fake one, already completed, so a test can read all
    // the loads from `page`.
    singletons.UsePages([this] {
        return Task<std::shared_ptr<plat::IWebPage>>::FromResult(std::shared_ptr<plat::IWebPage>(page));
    });
    engine.LoadScene("Editing", [](Scene&) {});
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    MakeToastManager();
}

// This body runs before the members are destroyed, and the temporary folders are members.
EditingFixture::~EditingFixture() {
    // The catalogue saves when destroyed: that must happen while the temporary folders exist.
    Engine::Reset();
    // The hook is static and would otherwise carry over into the next test.
    WebViewScreenshotter::screenCapture = nullptr;
    Log::SetStderrEnabled(true);
}

// The manager is added to an inactive object so that its templates and limits are set before it
// wakes.
void EditingFixture::MakeToastManager() {
    SceneObject* object = SceneObject::Create("Notifications");
    object->SetActive(false);
    toasts = object->AddComponent<NotificationManager>();
    // Tests count toasts and compare them with earlier ones, so the limit is high enough to keep a
    // test's toasts on the stack.
    toasts->maxStack = 50;
    toasts->overlayKeepAcrossScenes = false;
    for (const char* key : TOAST_KEYS) {
        NotificationTemplateEntry row;
        row.key = key;
        row.templateObject = MakeToastTemplate(key);
        toasts->templates.push_back(row);
    }
    object->SetActive(true);
}

void EditingFixture::StartCatalogue(std::initializer_list<std::pair<const char*, const char*>> baseChannels) {
    std::string json = R"({"version": 1, "channels": [)";
    for (const auto& [id, name] : baseChannels) {
        // Before the first channel the text ends with "[", and after one it ends with "}", so the
        // comma only goes between channels.
        if (json.back() == '}') json += ", ";
        json += std::string(R"({"id": ")") + id + R"(", "name": ")" + name + R"(", "url": "https://)" + id +
                R"(.example/"})";
    }
    // Written before the manager is created, so that the list is there when it starts loading.
    persistent.Write("BaseContent.json", json + "]}");
    catalogue = SceneObject::Create("Channels")->AddComponent<ChannelsManager>();
    catalogue->logVerbose = false;
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_TRUE(engine.RunUntilReal([this] { return catalogue->IsReady(); }));
}

// The canvas must exist already, as the field is placed under it. The child text gives the field
// something to draw its content with.
InputField* EditingFixture::MakeField(const char* name) {
    SceneObject* object = SceneObject::CreateWith<RectTransform>(name, formCanvas->GetTransform());
    auto* field = object->AddComponent<InputField>();
    field->textComponent =
        SceneObject::CreateWith<RectTransform>("Text", object->GetTransform())->AddComponent<Text>();
    return field;
}

Button* EditingFixture::MakeButton(const char* name, Transform* parent) {
    return SceneObject::CreateWith<RectTransform>(name, parent)->AddComponent<Button>();
}

// The order matters: canvases first, then the router and the orchestrator, then the fields, and
// the form last, since it refers to most of the others.
void EditingFixture::BuildScreens(const std::function<void(ChannelFormView&)>& configure) {
    listCanvas = MakeCanvas("ChannelsListCanvas");
    formCanvas = MakeCanvas("ChannelFormCanvas");
    webViewCanvas = MakeCanvas("WebViewCanvas");
    overlayObject = SceneObject::CreateWith<RectTransform>("WebPickerOverlay", webViewCanvas->GetTransform());

    // The router owns the panel on the web view canvas, with its 3D web view on fake pages.
    SceneObject* routerObject = SceneObject::Create("Router");
    routerObject->SetActive(false);
    router = routerObject->AddComponent<ChannelWebViewRouter>();
    router->logVerbose = false;
    SceneObject* panel = SceneObject::CreateWith<RectTransform>("Panel", webViewCanvas->GetTransform());
    SceneObject* webViewObject = SceneObject::Create("WebView", panel->GetTransform());
    router->webView3D = webViewObject->AddComponent<plat::WebView3D>();
    router->panelToActivate = panel;
    // Starts hidden, so that the router is what brings the panel up.
    panel->SetActive(false);
    router->homeUrl = "https://home.example/";
    routerObject->SetActive(true);

    SceneObject* orchestratorObject = SceneObject::Create("Orchestrator");
    orchestratorObject->SetActive(false);
    orchestrator = orchestratorObject->AddComponent<ParentAdminUiOrchestrator>();
    orchestrator->canvasChannelsList = listCanvas;
    orchestrator->canvasChannelForm = formCanvas;
    orchestrator->canvasWebView = webViewCanvas;
    orchestrator->webPickerOverlay = overlayObject;
    orchestratorObject->SetActive(true);
    // Tests start with the form canvas showing and the list hidden.
    orchestrator->ShowForm();

    nameField = MakeField("Name");
    idField = MakeField("Id");
    urlField = MakeField("Url");
    categoryField = MakeField("Category");
    tagsField = MakeField("Tags");
    languagesField = MakeField("Languages");
    enabledToggle =
        SceneObject::CreateWith<RectTransform>("Enabled", formCanvas->GetTransform())->AddComponent<Toggle>();
    captureButton = MakeButton("Capture", formCanvas->GetTransform());
    browseButton = MakeButton("Browse", formCanvas->GetTransform());
    editMasksButton = MakeButton("EditMasks", formCanvas->GetTransform());

    SceneObject* formObject = SceneObject::CreateWith<RectTransform>("Form", formCanvas->GetTransform());
    formObject->SetActive(false);
    form = formObject->AddComponent<ChannelFormView>();
    form->webViewCanvas = webViewCanvas;
    form->webPickerOverlay = overlayObject;
    form->nameField = nameField;
    form->idField = idField;
    form->urlField = urlField;
    form->categoryField = categoryField;
    form->tagsCsvField = tagsField;
    form->languagesCsvField = languagesField;
    form->enabledToggle = enabledToggle;
    form->captureImageChannelButton = captureButton;
    form->browseChannelButton = browseButton;
    form->editMaskedZonesButton = editMasksButton;
    form->router = router;
    // Runs after the default wiring, so a test can replace it. An empty std::function would throw
    // if called, hence the check.
    if (configure) configure(*form);
    formObject->SetActive(true);

    SceneObject* screenshotterObject = SceneObject::Create("Screenshotter");
    screenshotter = screenshotterObject->AddComponent<WebViewScreenshotter>();
    // Shares the router's web view, so captures come from the page the picker shows.
    screenshotter->webView3D = router->webView3D;

    // Switched off before the overlay component is added and left so: it wakes the first time the
    // picker opens, with its references set by then.
    overlayObject->SetActive(false);
    overlay = overlayObject->AddComponent<WebViewPickerOverlay>();
    overlay->form = form;
    overlay->router = router;
    overlay->screenshotter = screenshotter;
}

void EditingFixture::WaitForPage() {
    // Both parts are needed, as the code after this uses the router and the page.
    ASSERT_TRUE(engine.RunUntil([this] { return router->IsInitialized() && router->webView3D->Page(); }));
}

std::vector<ShownToast> EditingFixture::Toasts() {
    engine.RunFrames(1);
    std::vector<ShownToast> shown;
    for (SceneObject* toast : toasts->ActiveToasts()) {
        // substr throws when the start lies past the end, so the start is limited to the name's
        // length; a name shorter than the prefix gives an empty key.
        std::string key = toast->Name().substr(std::min(toast->Name().size(), TOAST_PREFIX.size()));
        shown.push_back({key, LabelText(toast, "Title"), LabelText(toast, "MessageText")});
    }
    // The manager lists the newest toast first; reversing makes back() the latest one.
    std::reverse(shown.begin(), shown.end());
    return shown;
}

std::vector<uint8_t> EditingFixture::PngOf(int width, int height, Rgba8 color) {
    Texture2D image(width, height);
    // Both sides are widened before multiplying, so the product is not computed in int.
    image.SetPixels(std::vector<Rgba8>(static_cast<size_t>(width) * static_cast<size_t>(height), color));
    std::vector<uint8_t> bytes;
    plat::ImageCodec::EncodePng(image, bytes);
    return bytes;
}
