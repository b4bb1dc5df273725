// ChannelListFixture: data folders, catalogue, screen and the list's scene for the browsing tests.
#include "ChannelListFixture.h"

#include <nlohmann/json.hpp>

#include "browse/DefaultChannelListTemplates.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "notify/DefaultNotificationTemplates.h"
#include "platform/files/DataFolders.h"
#include "platform/files/Files.h"
#include "platform/image/ImageCodec.h"
#include "platform/prefs/Prefs.h"

using namespace eng;

namespace {

// Sets up what the browsing tests stand on: list files and pictures in temporary folders, then the
// services and the list's scene that use them. A test writes its files first, starts the
// catalogue, adds parent mode or toasts if it needs them, and calls StartList last. The catalogue,
// list and viewport made on the way are kept in members, which the query helpers read, so those
// helpers need the matching start call to have run.
void WriteList(const testing_support::TempDir& folder, const std::string& file,
               const std::vector<ChannelItem>& channels) {
    ChannelsDb db;
    // The database holds shared pointers, so each record is copied into an object of its own and
    // the caller's vector stays untouched.
    for (const auto& channel : channels) db.channels.push_back(std::make_shared<ChannelItem>(channel));
    nlohmann::ordered_json json = db;
    folder.Write(file, json.dump(2));
}

// Creating the object with a RectTransform is what makes the cast valid; an object made by plain
// Create must not be cast this way.
RectTransform* StretchedRect(const char* name, Transform* parent) {
    auto* rect =
        static_cast<RectTransform*>(SceneObject::CreateWith<RectTransform>(name, parent)->GetTransform());
    rect->Stretch();
    return rect;
}

}  // namespace

// Folders and preferences are replaced before the scene loads, so components started later find
// the temporary ones. The empty scene gives the Start methods a place for their objects.
ChannelListFixture::ChannelListFixture() {
    Log::SetStderrEnabled(false);
    singletons.UseFolders(persistent.Path(), readOnly.Path());
    singletons.UseMemoryPrefs();
    engine.LoadScene("Main", [](Scene&) {});
}

// This body runs before the members are destroyed, so the scene's objects go while the folders and
// replaced singletons still exist. Logging returns last to keep the teardown quiet.
ChannelListFixture::~ChannelListFixture() {
    Engine::Reset();
    Log::SetStderrEnabled(true);
}

// The address is made from the id: "zoo" gives a channel page ending in "@zoo". Tests that need
// another address or a picture change the returned record before writing it.
ChannelItem ChannelListFixture::Channel(const std::string& id, const std::string& name,
                                        const std::string& category, int userPref, bool enabled) {
    ChannelItem item;
    item.id = id;
    item.name = name;
    item.url = "https://www.youtube.com/@" + id;
    item.category = category;
    item.userPref = userPref;
    item.enabled = enabled;
    return item;
}

// Both lists go to the persistent folder under different file names; the read-only folder is left
// empty.
void ChannelListFixture::WriteBase(const std::vector<ChannelItem>& channels) const {
    WriteList(persistent, "BaseContent.json", channels);
}

void ChannelListFixture::WriteUser(const std::vector<ChannelItem>& channels) const {
    WriteList(persistent, "channels_user.json", channels);
}

std::string ChannelListFixture::WritePicture(const std::string& name, Color color, int width,
                                             int height) const {
    Texture2D texture(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // A lighter disc in the middle, so the picture reads as a picture.
            float dx = (x - width / 2.0f) / height;
            // Both offsets are divided by the height, which keeps the disc round on a wide
            // picture. The limit 0.09 is 0.3 squared, so at 160 x 90 the radius is 27 pixels and
            // the corners keep the plain colour.
            float dy = (y - height / 2.0f) / height;
            float light = dx * dx + dy * dy < 0.09f ? 0.35f : 0.0f;
            // Moves the value towards white by the share `light`, then cuts off the fraction. A
            // red of 0.9 gives 229 outside the disc and 238 inside; tests that read pixel (0, 0)
            // count on the outside value.
            auto channel = [light](float value) {
                return static_cast<uint8_t>((value + (1 - value) * light) * 255);
            };
            texture.SetPixel(x, y, {channel(color.r), channel(color.g), channel(color.b), 255});
        }
    std::vector<uint8_t> png;
    // EXPECT is used because ASSERT cannot return from a method that has a result.
    EXPECT_TRUE(plat::ImageCodec::EncodePng(texture, png));
    std::filesystem::path path = persistent / ("pictures/" + name + ".png");
    // Does nothing when the folder is already there, so several pictures can be written in one
    // test.
    std::filesystem::create_directories(path.parent_path());
    EXPECT_TRUE(plat::WriteAllBytes(path, std::span<const uint8_t>(png)));
    return "file://" + path.string();
}

// Waits until the catalogue reports ready, so channels can be fetched right after the call. On a
// timeout the test is marked as failed but the pointer is still returned.
ChannelsManager* ChannelListFixture::StartCatalogue() {
    catalogue = SceneObject::Create("Channels")->AddComponent<ChannelsManager>();
    catalogue->logVerbose = false;
    EXPECT_TRUE(engine.RunUntilReal([this] { return catalogue->IsReady(); }));
    return catalogue;
}

ParentAdminModeService* ChannelListFixture::StartParentMode() {
    return SceneObject::Create("ParentMode")->AddComponent<ParentAdminModeService>();
}

NotificationManager* ChannelListFixture::StartToasts() {
    SceneObject* object = SceneObject::Create("Notifications");
    // Inactive until its fields are set, so that the manager wakes with its templates and stack
    // limit in place.
    object->SetActive(false);
    auto* manager = object->AddComponent<NotificationManager>();
    manager->templates = CreateDefaultNotificationTemplates(object->GetTransform());
    manager->maxStack = 1;
    object->SetActive(true);
    return manager;
}

ChannelListView* ChannelListFixture::StartList(const std::function<void(ChannelListView&)>& configure) {
    SceneObject* canvasObject = SceneObject::CreateWith<RectTransform>("Canvas");
    canvasObject->AddComponent<Canvas>()->FitToScreen();
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();

    SceneObject* root = SceneObject::CreateWith<RectTransform>("ChannelList", canvasObject->GetTransform());
    static_cast<RectTransform*>(root->GetTransform())->Stretch();
    // The whole tree is built under an inactive root, so the scroll view and the list wake
    // together once their references are filled in. Activating it earlier would wake them half
    // wired.
    root->SetActive(false);
    auto* scroll = root->AddComponent<ScrollView>();
    scroll->horizontal = false;
    scroll->movementType = ScrollView::MovementType::Clamped;
    // Without inertia the content does not coast on after a drag, so positions stay as the test
    // left them.
    scroll->inertia = false;
    viewport = StretchedRect("Viewport", root->GetTransform());
    viewport->GameObject()->AddComponent<Image>()->SetColor({0.99f, 0.96f, 0.90f, 1});
    viewport->GameObject()->AddComponent<RectMask>();
    auto* content = static_cast<RectTransform*>(
        SceneObject::CreateWith<RectTransform>("Content", viewport)->GetTransform());
    // Anchored across the viewport's top edge with the pivot on top: the content is as wide as the
    // viewport and grows downwards, and a positive offset in ScrollTo moves it up to show later
    // rows.
    content->SetPlacement({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    scroll->viewport = viewport;
    scroll->content = content;

    list = root->AddComponent<ChannelListView>();
    SceneObject* templates = SceneObject::CreateWith<RectTransform>("Templates", root->GetTransform());
    ApplyDefaultChannelListTemplates(*list, templates->GetTransform());
    // Runs after the default templates are applied, so a test can replace them as well as the
    // list's settings.
    if (configure) configure(*list);
    root->SetActive(true);
    // Its start routine finds the ready catalogue, waits one frame and rebuilds.
    engine.RunFrames(3);
    return list;
}

// A header row is labelled from its category and its item is not read. A category "Zoo" holding a
// channel "Lions" gives "[Zoo]", "Lions".
std::vector<std::string> ChannelListFixture::RowLabels() const {
    std::vector<std::string> labels;
    for (const auto& row : list->Rows())
        labels.push_back(row.type == ChannelListView::RowType::Header ? "[" + row.category + "]"
                                                                      : row.item->name);
    return labels;
}

// The argument `true` brings in inactive objects, which is how pooled rows and templates come to
// be counted.
size_t ChannelListFixture::RowObjectCount() const { return FindObjectsOfType<ChannelListItem>(true).size(); }

// Sets the offset directly and keeps the horizontal position. The frame afterwards lets the list
// react before the test looks at its rows.
void ChannelListFixture::ScrollTo(float offset) {
    RectTransform* content = list->content.Get();
    content->SetAnchoredPosition({content->AnchoredPosition().x, offset});
    engine.RunFrames(1);
}

// Skips entries whose view is gone or has no channel bound. The result is null when the channel
// has no visible row, even if the list holds it further down.
ChannelListItem* ChannelListFixture::VisibleRowOf(const std::string& channelId) const {
    for (const auto& [index, view] : list->VisibleItems())
        if (view && view->Data() && view->Data()->id == channelId) return view.Get();
    return nullptr;
}

std::shared_ptr<ChannelItem> ChannelListFixture::CatalogueChannel(const std::string& id) const {
    return catalogue->GetById(id);
}
