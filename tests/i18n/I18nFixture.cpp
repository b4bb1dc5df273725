// I18nFixture: data folders, preferences and engine set up for localisation tests.
#include "I18nFixture.h"

#include "engine/core/SceneObject.h"

// Points the data folders and preferences at the test's own before it loads an empty scene. The
// table writers must run before StartManager, which chains MakeManager and Initialize: create,
// configure, wake, then run the load until ready.
I18nFixture::I18nFixture() {
    singletons.UseFolders(persistent.Path(), readOnly.Path());
    singletons.UseMemoryPrefs();
    engine.LoadScene("Boot", [](eng::Scene&) {});
}

std::string I18nFixture::TableJson(int version, const std::string& stamp, const std::string& entries,
                                   const std::string& supported) {
    return R"({"version": )" + std::to_string(version) + R"(, "lastUpdatedUtc": ")" + stamp +
           R"(", "defaultLanguage": "fr", "supported": )" + supported + R"(, "entries": )" + entries + "}";
}

I18nFixture::Manager* I18nFixture::MakeManager(const std::function<void(Manager&)>& configure) {
    auto* object = eng::SceneObject::Create("Translations");
    // On an active object the manager would wake inside AddComponent; held inactive, it wakes at
    // SetActive(true), with the remote switch and the caller's settings in place.
    object->SetActive(false);
    auto* manager = object->AddComponent<Manager>();
    manager->remoteFetchEnabled = false;
    if (configure) configure(*manager);
    object->SetActive(true);
    return manager;
}

void I18nFixture::Initialize(Manager& manager) {
    manager.StartRoutine(manager.InitializeRoutine());
    // A fatal assertion leaves just this helper: after a timeout StartManager still returns its
    // manager and the test body goes on.
    ASSERT_TRUE(engine.RunUntilReal([&] { return manager.IsReady(); }));
}

I18nFixture::Manager* I18nFixture::StartManager(const std::function<void(Manager&)>& configure) {
    auto* manager = MakeManager(configure);
    Initialize(*manager);
    return manager;
}

void I18nFixture::WriteCache(const std::string& json) const {
    persistent.Write("i18n/tavolin_translate.json", json);
}

void I18nFixture::WriteFallback(const std::string& json) const { readOnly.Write("i18n_fallback.json", json); }
