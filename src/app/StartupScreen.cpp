// StartupScreen: title, progress bar and status line on a warm background.
#include "app/StartupScreen.h"

#include <algorithm>

#include "app/kit/UiKit.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Slider.h"

using namespace eng;

namespace {

// Moves the bar with the network time spent since its start against what the budget had left then.
class TimeProgress : public Behaviour {
public:
    Ref<Slider> slider;
    std::shared_ptr<plat::NetworkBudget> budget;

    void Start() override {
        if (!budget) return;
        // Both readings are taken once, so time spent by earlier scenes does not count. With 3
        // spent and 6 remaining here, a later Spent of 5 shows (5 - 3) / 6, a third of the bar.
        _spentAtStart = budget->Spent();
        _allowed = budget->Remaining();
    }
    void Update() override {
        // _allowed stays 0 when Start found no budget, so this test keeps the null pointer from
        // being used below, as well as preventing a division by zero on an exhausted budget.
        if (!slider || _allowed <= 0) return;
        double spent = (budget->Spent() - _spentAtStart) / _allowed;
        // Spending beyond what was left at the start holds the bar at full.
        slider->SetValue(static_cast<float>(std::clamp(spent, 0.0, 1.0)));
    }

private:
    double _spentAtStart = 0;
    double _allowed = 0;
};

}  // namespace

// The canvas holds the background and a card, and the card holds the sun, title, bar and status
// line. The returned pointers are plain ones for the caller to wire into its own component.
StartupScreen BuildStartupScreen(const char* statusText) {
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    StartupScreen screen;
    screen.root = ui::ScreenCanvas("StartupCanvas", 0);
    Transform* root = screen.root->GetTransform();
    ui::Fill(ui::Panel("Background", root, ui::palette::Background, false)->GameObject());

    Image* card = ui::Panel("Card", root, ui::palette::Card);
    ui::Place(card->GameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {900, 460});
    Image* sun = ui::Panel("Sun", card->GetTransform(), ui::palette::Sun);
    ui::Place(sun->GameObject(), {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -40}, {120, 120});
    SceneObject* title = ui::Child("TitleArea", card->GetTransform());
    ui::Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -170}, {0, 90});
    ui::Label("Title", title->GetTransform(), "Tavolin", 72, ui::palette::Ink);

    SceneObject* bar = ui::Child("ProgressArea", card->GetTransform());
    ui::Place(bar, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 130}, {700, 28});
    screen.progress =
        ui::ProgressSlider("Progress", bar->GetTransform(), ui::palette::ProgressTrack, ui::palette::Leaf);
    ui::Fill(screen.progress->GameObject());

    SceneObject* status = ui::Child("StatusArea", card->GetTransform());
    // The area is anchored to both sides of the card, so the negative width is a margin: 900 - 80
    // leaves 820 for the text.
    ui::Place(status, {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {-80, 70});
    screen.status = ui::RichLabel("Status", status->GetTransform(), statusText, 34, ui::palette::SoftInk);
    return screen;
}

void ShowTimeWhileWaiting(const StartupScreen& screen, std::shared_ptr<plat::NetworkBudget> budget) {
    // The component gets its fields after it is added, which is why it reads the budget in Start.
    // Its shared pointer keeps the budget alive as long as the component.
    auto* progress = screen.root->AddComponent<TimeProgress>();
    progress->slider = screen.progress;
    progress->budget = std::move(budget);
}
