// ChannelsManagerFixture: data folders, preferences and engine set up for catalogue service tests.
#include "ChannelsManagerFixture.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

// Prepares the surroundings of a ChannelsManager and drives it through engine frames. Folders and
// preferences are redirected before the scene is loaded, so a service added later by StartManager
// starts on the test's own data. StartManager and LoadImage both run frames until a condition
// holds, because the service does its work in routines rather than inside the call.
ChannelsManagerFixture::ChannelsManagerFixture() {
    singletons.UseFolders(persistent.Path(), readOnly.Path());
    singletons.UseMemoryPrefs();
    engine.LoadScene("Main", [](eng::Scene&) {});
}

ChannelsManagerFixture::~ChannelsManagerFixture() {
    // The service saves when it is destroyed: that must happen while the temporary folders are in use.
    eng::Engine::Reset();
}

ChannelsManager* ChannelsManagerFixture::StartManager(
    const std::function<void(ChannelsManager&)>& configure) {
    auto* manager = eng::SceneObject::Create("Channels")->AddComponent<ChannelsManager>();
    if (configure) configure(*manager);
    // A service that does not become ready fails the test without stopping it, so the pointer is
    // still returned and the caller carries on.
    EXPECT_TRUE(engine.RunUntilReal([manager] { return manager->IsReady(); }));
    return manager;
}

std::string ChannelsManagerFixture::ListJson(
    std::initializer_list<std::pair<const char*, const char*>> channels) {
    std::string json = R"({"version": 1, "channels": [)";
    for (const auto& [id, name] : channels) {
        // The text ends in '[' before the first channel and in '}' after one, so commas fall only
        // between channels. Ids and names go in unescaped: a quote or backslash would change the
        // JSON.
        if (json.back() == '}') json += ", ";
        json += std::string(R"({"id": ")") + id + R"(", "name": ")" + name + R"("})";
    }
    return json + "]}";
}

std::vector<std::string> ChannelsManagerFixture::Names(const ChannelList& items) {
    std::vector<std::string> names;
    for (const auto& item : items) names.push_back(item->name);
    return names;
}

std::shared_ptr<eng::Texture2D> ChannelsManagerFixture::LoadImage(ChannelsManager& manager,
                                                                  std::shared_ptr<ChannelItem> item) {
    int calls = 0;
    std::shared_ptr<eng::Texture2D> result;
    auto routine = manager.StartRoutine(
        manager.LoadImageTexture(std::move(item), [&](std::shared_ptr<eng::Texture2D> texture) {
            ++calls;
            result = std::move(texture);
        }));
    EXPECT_TRUE(engine.RunUntilReal([&] { return calls > 0; }));
    // Two more frames let a routine that calls back twice do so, which the count below then
    // catches.
    engine.RunFrames(2);
    manager.StopRoutine(routine);  // the callback refers to this frame's locals
    EXPECT_EQ(calls, 1);
    return result;
}
