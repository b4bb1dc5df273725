// Cost of one UI frame for a screen of 300 controls (buttons, toggles, labels in layout groups):
// input processing and raycasts, the layout pass, dirty mesh rebuilds, and building the draw list.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/input/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/DrawList.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

using namespace eng;

namespace {

SceneObject* MakeUiObject(const std::string& name, Transform* parent) {
    SceneObject* object = SceneObject::CreateWith<RectTransform>(name, parent);
    // With the column spacing of 4, 100 items of height 30 ask for 100 * 30 + 99 * 4 = 3396 units,
    // far more than the 1080 of the screen, so there is something to scroll.
    object->AddComponent<LayoutElement>()->preferredHeight = 30;
    return object;
}

Text* AddLabel(Transform* parent, const std::string& text) {
    SceneObject* object = SceneObject::CreateWith<RectTransform>("Label", parent);
    static_cast<RectTransform*>(object->GetTransform())->Stretch();
    auto* label = object->AddComponent<Text>();
    label->SetText(text);
    return label;
}

// Three columns of 100 controls each in a vertical scroll view; returns a label to edit every frame.
Text* BuildScreen() {
    Screen::SetSize(1920, 1080);
    SceneObject::Create("EventSystem")->AddComponent<EventSystem>();
    auto* canvas = SceneObject::CreateWith<RectTransform>("Canvas")->AddComponent<Canvas>();
    SceneObject* viewport = SceneObject::CreateWith<RectTransform>("Viewport", canvas->GetTransform());
    static_cast<RectTransform*>(viewport->GetTransform())->Stretch();
    viewport->AddComponent<Image>();
    viewport->AddComponent<RectMask>();
    SceneObject* row = SceneObject::CreateWith<RectTransform>("Row", viewport->GetTransform());
    auto* rowRect = static_cast<RectTransform*>(row->GetTransform());
    rowRect->Stretch();
    rowRect->SetSizeDelta({0, 2400});
    row->AddComponent<HorizontalLayoutGroup>()->spacing = 10;
    auto* scroll = viewport->AddComponent<ScrollView>();
    // The row holding all three columns is the content, so they scroll together.
    scroll->content = rowRect;
    scroll->horizontal = false;
    Text* edited = nullptr;
    for (int column = 0; column < 3; ++column) {
        SceneObject* list = SceneObject::CreateWith<RectTransform>("Column", row->GetTransform());
        auto* group = list->AddComponent<VerticalLayoutGroup>();
        group->spacing = 4;
        // Items are not to be stretched over spare height; their preferred height of 30 counts
        // instead.
        group->childForceExpandHeight = false;
        for (int i = 0; i < 100; ++i) {
            SceneObject* item = MakeUiObject("Item" + std::to_string(i), list->GetTransform());
            item->AddComponent<Image>();
            // Column 0 gets buttons and column 1 toggles; column 2 keeps just the image and label.
            if (column == 0) item->AddComponent<Button>();
            if (column == 1) item->AddComponent<Toggle>();
            Text* label = AddLabel(item->GetTransform(), "Item number " + std::to_string(i));
            // Keeps the first label made, the one in item 0 of column 0, which is a button.
            if (!edited) edited = label;
        }
    }
    return edited;
}

void BM_UiFrame300Controls(benchmark::State& state) {
    Engine::Reset();
    Time::SetClock(std::make_shared<ManualClock>());
    Input::Reset();
    Text* edited = BuildScreen();
    // Builds the whole screen once before timing, so the loop measures changes to an existing
    // screen.
    Engine::RunFrame();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // The pointer moves every frame, with x running from 0 to 1899 and wrapping (frame 1900
        // gives 0), so it stays inside the 1920-wide screen.
        Input::FeedMousePosition({static_cast<float>(frame % 1900), 500});
        // The frame number makes the text differ each time, so the label has a real change to
        // process in every frame.
        edited->SetText("Edited " + std::to_string(frame));
        Engine::RunFrame();
        benchmark::DoNotOptimize(BuildDrawList());
    }
    Engine::Reset();
    Input::Reset();
}
BENCHMARK(BM_UiFrame300Controls)->Unit(benchmark::kMicrosecond);

// The same screen while a drag scrolls it: a press held and moved up and down the list.
void BM_UiFrame300ControlsScrolling(benchmark::State& state) {
    Engine::Reset();
    Time::SetClock(std::make_shared<ManualClock>());
    Input::Reset();
    // The returned label is not needed: no text is edited here, so the drag is the only change fed
    // in.
    BuildScreen();
    // The pointer gets a frame at its starting place before the press, and the press a frame of
    // its own before the movement starts. No release is fed, so the button stays down throughout
    // the loop.
    Input::FeedMousePosition({960, 500});
    Engine::RunFrame();
    Input::FeedMouseButton(0, true);
    Engine::RunFrame();
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        // A triangle wave with a period of 200 frames and steps of 4: frame 99 gives 396, frame
        // 100 gives 400, frame 101 gives 396 and frame 200 gives 0. The pointer's y thus stays
        // between 300 and 700; the first timed frame jumps from 500 to 304.
        float offset = static_cast<float>((frame % 200) < 100 ? frame % 100 : 100 - frame % 100) * 4;
        Input::FeedMousePosition({960, 300 + offset});
        Engine::RunFrame();
        benchmark::DoNotOptimize(BuildDrawList());
    }
    // Clears the engine and the input, including the held button, before another benchmark runs in
    // this process.
    Engine::Reset();
    Input::Reset();
}
BENCHMARK(BM_UiFrame300ControlsScrolling)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
