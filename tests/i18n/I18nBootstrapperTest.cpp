// Tests of the start-up translation screen: its paced stage display, the slider and status label that
// show it, and the move to the next scene.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "I18nFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"
#include "i18n/I18nBootstrapper.h"

using Velmora::I18n::I18nBootstrapper;

// Loads a start-up scene with a bootstrapper and records what its screen shows over time, then
// checks the order, pacing and end of that sequence. LoadStartScene builds the scene, and
// RunRecording polls the engine, calling Record before it tests the end condition. Record adds an
// entry only when the text or progress differs from the last one, so the list holds changes and
// not frames. Tests that look at the screen after it is ready turn the scene change off, because
// it would take the screen away.
class I18nBootstrapperTest : public I18nFixture {
protected:
    struct Display {
        double time;
        float progress;
        std::string status;
    };

    // The bootstrapper loads its next scene by name, so an empty scene is registered under that
    // name beforehand.
    I18nBootstrapperTest() {
        eng::SceneManager::RegisterScene("MainApp", [](eng::Scene&) {});
    }

    // A start-up scene holding a manager (unless told otherwise) and then a bootstrapper.
    void LoadStartScene(bool withManager, const std::function<void(I18nBootstrapper&)>& configure = {}) {
        // The builder runs before LoadScene returns; tests rely on this when they use
        // Manager::Instance() straight afterwards, and its captures by reference need it too. The
        // settings are applied before the first frame runs.
        engine.LoadScene("Start", [&](eng::Scene&) {
            if (withManager) MakeManager();
            _screen = eng::SceneObject::Create("I18nScreen")->AddComponent<I18nBootstrapper>();
            _screen->nextSceneName = "MainApp";
            if (configure) configure(*_screen);
        });
    }
    // Runs frames until the condition holds, noting every change of what the screen shows.
    bool RunRecording(const std::function<bool()>& done) {
        // Recording comes first, so the state that ends the wait is also in the list.
        return engine.RunUntilReal([&] {
            Record();
            return done();
        });
    }
    void Record() {
        // The reference turns false once the scene change has destroyed the screen, and before the
        // screen has started it has nothing to show.
        if (!_screen || !_screen->IsStarted()) return;
        if (displays.empty() || displays.back().status != _screen->ShownStatus() ||
            displays.back().progress != _screen->ShownProgress())
            displays.push_back({eng::Time::time, _screen->ShownProgress(), _screen->ShownStatus()});
    }
    std::vector<std::string> Statuses() const {
        std::vector<std::string> statuses;
        for (const auto& display : displays) statuses.push_back(display.status);
        return statuses;
    }
    static bool InMainApp() {
        auto* scene = eng::SceneManager::GetActiveScene();
        return scene && scene->Name() == "MainApp";
    }

    std::vector<Display> displays;
    eng::Ref<I18nBootstrapper> _screen;
};

TEST_F(I18nBootstrapperTest, ShowsPacedStagesThenLoadsTheNextScene) {
    LoadStartScene(true);
    double readyAt = -1;
    // The listener is added before any frame runs, so it catches the first ready event and notes
    // the time the pause is measured from.
    Manager::Instance()->OnTranslationsReady.AddListener([&] { readyAt = eng::Time::time; });
    ASSERT_TRUE(RunRecording(InMainApp));
    // Front and back need a non-empty list, and two entries are the least that give the pacing
    // loop a gap to measure.
    ASSERT_GE(displays.size(), 2u);
    EXPECT_EQ(displays.front().status, "Starting i18n…");
    EXPECT_EQ(displays.back().status, "i18n Ready");
    EXPECT_EQ(displays.back().progress, 1.0f);
    // The first stage shows 0.25 s after the start text, and each later one 0.25 s after the last.
    for (size_t i = 1; i < displays.size(); ++i)
        EXPECT_GE(displays[i].time - displays[i - 1].time, 0.25 - 1e-6) << displays[i].status;
    // Stages reported within one frame never show; the last one queued always does.
    auto statuses = Statuses();
    // These stages are replaced in the queue by a later one before their turn to be displayed
    // comes.
    for (const char* hidden : {"Preparing…", "Setting language…"})
        EXPECT_EQ(std::count(statuses.begin(), statuses.end(), hidden), 0) << hidden;
    EXPECT_GE(eng::Time::time - readyAt, 1.0 - 1e-6) << "the pause after success";
    EXPECT_TRUE(Manager::Instance()) << "the manager survives the scene change";
}

TEST_F(I18nBootstrapperTest, DisplayStopsAfterReadyAndARefreshStartsItAgain) {
    LoadStartScene(true, [](I18nBootstrapper& screen) {
        // With the scene change off, the screen stays alive for the refresh, and the zero pause
        // leaves no wait after success.
        screen.loadNextSceneAfter = false;
        screen.postSuccessPauseSeconds = 0;
    });
    ASSERT_TRUE(RunRecording([&] { return _screen->ShownStatus() == "i18n Ready"; }));
    size_t shownBefore = displays.size();
    // One second is four display intervals of 0.25 s, enough for a stage still queued to appear.
    engine.Advance(1.0);
    Record();
    EXPECT_EQ(displays.size(), shownBefore);

    auto* manager = Manager::Instance();
    // Fetching is turned on only after start-up, so the first load did not use it. The address
    // names a file that does not exist, so the refresh ends without new data.
    manager->remoteFetchEnabled = true;
    manager->remoteUrl = "file:///nonexistent/tavolin_translate.json";
    eng::Task<bool> refresh = manager->RefreshFromRemoteAsync();
    // Both conditions are needed: the display is paced and can lag behind the finished task.
    ASSERT_TRUE(RunRecording(
        [&] { return refresh.IsDone() && _screen->ShownStatus() == "Refresh done (no change)"; }));
    EXPECT_FALSE(InMainApp());
}

TEST_F(I18nBootstrapperTest, SliderAndStatusLabelShowEveryDisplayedStage) {
    eng::Ref<eng::Slider> slider;
    eng::Ref<eng::RichText> label;
    LoadStartScene(true, [&](I18nBootstrapper& screen) {
        screen.loadNextSceneAfter = false;
        slider = eng::SceneObject::CreateWith<eng::RectTransform>("Progress")->AddComponent<eng::Slider>();
        // A starting value other than 0 shows that the screen itself resets the slider for the
        // first stage.
        slider->SetValue(0.7f);
        label = eng::SceneObject::CreateWith<eng::RectTransform>("Stage")->AddComponent<eng::RichText>();
        screen.progressSlider = slider;
        screen.statusText = label;
    });
    std::vector<std::pair<std::string, float>> widgets;
    // This check runs right after Record in the same poll and has the same started guard, so both
    // lists sample the same moments and can be compared entry by entry.
    ASSERT_TRUE(RunRecording([&] {
        if (!_screen->IsStarted()) return false;
        if (widgets.empty() || widgets.back() != std::make_pair(label->GetText(), slider->GetValue()))
            widgets.emplace_back(label->GetText(), slider->GetValue());
        return label->GetText() == "i18n Ready";
    }));
    std::vector<std::pair<std::string, float>> displayed;
    for (const auto& display : displays) displayed.emplace_back(display.status, display.progress);
    EXPECT_EQ(widgets, displayed);
    ASSERT_GE(widgets.size(), 2u);
    EXPECT_EQ(widgets.front(), std::make_pair(std::string("Starting i18n…"), 0.0f));
    EXPECT_EQ(widgets.back().second, 1.0f);
}

TEST_F(I18nBootstrapperTest, WithoutAManagerTheScreenSaysSoAndStays) {
    // No ready event can come here, so the test runs a fixed number of frames instead of waiting.
    // The zero pause means a mistaken scene change would not be hidden by a delay.
    LoadStartScene(false, [](I18nBootstrapper& screen) { screen.postSuccessPauseSeconds = 0; });
    engine.RunFrames(30);
    EXPECT_EQ(_screen->ShownStatus(), "TranslationManager missing");
    EXPECT_EQ(_screen->ShownProgress(), 0.0f);
    EXPECT_FALSE(InMainApp());
}
