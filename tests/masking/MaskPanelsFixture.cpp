// MaskPanelsFixture: the scene and its readers.
#include "MaskPanelsFixture.h"

#include "engine/core/Log.h"
#include "engine/input/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTestScene.h"
#include "masking/MaskSidePrefs.h"

using namespace eng;

namespace {

// The web view fills (100, 100)-(700, 500) of an 800 x 600 canvas; each panel is 60 units deep.
constexpr Rect WEB_VIEW_AREA{100, 100, 600, 400};
constexpr float PANEL_DEPTH = 60;

// Pins a panel to one edge: the anchors stretch it along the edge, and sizeDelta gives its depth
// across, with 0 on the stretched axis.
struct EdgePlacement {
    Vector2 anchorMin, anchorMax, pivot, sizeDelta;
};

// For Top, both anchors lie on the upper edge and the pivot is at the panel's own top, so it hangs
// inward: 600 wide and covering heights 340 to 400 of the web view's 400.
EdgePlacement PlacementOf(MaskSide side) {
    switch (side) {
        case MaskSide::Top:
            return {{0, 1}, {1, 1}, {0.5f, 1}, {0, PANEL_DEPTH}};
        case MaskSide::Bottom:
            return {{0, 0}, {1, 0}, {0.5f, 0}, {0, PANEL_DEPTH}};
        case MaskSide::Left:
            return {{0, 0}, {0, 1}, {0, 0.5f}, {PANEL_DEPTH, 0}};
        case MaskSide::Right:
            // Right leaves the switch and is served by the return after it, so every path through
            // the function returns a placement.
            break;
    }
    return {{1, 0}, {1, 1}, {1, 0.5f}, {PANEL_DEPTH, 0}};
}

}  // namespace

MaskPanelsTest::MaskPanelsTest() { Log::SetStderrEnabled(false); }

MaskPanelsTest::~MaskPanelsTest() {
    // The log switch and the screen are global state, so both are put back for the tests that
    // follow.
    Log::SetStderrEnabled(true);
    Screen::Reset();
}

// Builds the scene inside the load callback and only then runs a frame, so the controller starts
// with its fields already filled.
void MaskPanelsTest::Build(const std::function<void(WebViewMaskPanelsController&)>& configure) {
    engine.LoadScene("MaskPanels", [&](Scene&) {
        ui_test::MakeEventSystem();
        globalSwitch = CreateSwitch();
        SceneObject* routerObject = SceneObject::Create("Router");
        router = routerObject->AddComponent<ChannelWebViewRouter>();
        router->logVerbose = false;

        Canvas* canvas = ui_test::MakeCanvas();
        webView = ui_test::MakeRect("WebView", canvas->GetTransform(), WEB_VIEW_AREA);
        // Areas are relative to the web view. The first button lies at heights 350 to 390, under
        // the top panel, the second at x 10 to 50, under the left one, and the third is clear of
        // all four.
        MakePageButton(underTop, "UnderTop", {20, 350, 100, 40});
        MakePageButton(underLeft, "UnderLeft", {10, 150, 40, 100});
        MakePageButton(middle, "Middle", {250, 150, 100, 100});
        // Made after the page buttons, so the panels come later among the web view's children.
        for (MaskSide side : ALL_MASK_SIDES) panels[MaskSideIndex(side)] = MakePanel(side);
        MakeEditor(canvas->GetTransform());
        editCanvas = SceneObject::CreateWith<RectTransform>("EditCanvas");
        // Starts inactive, so a test can see whether edit mode activates it.
        editCanvas->SetActive(false);

        SceneObject* masksObject = SceneObject::Create("Masks", routerObject->GetTransform());
        masks = masksObject->AddComponent<WebViewMaskPanelsController>();
        masks->topMask = Panel(MaskSide::Top)->GameObject();
        masks->bottomMask = Panel(MaskSide::Bottom)->GameObject();
        masks->leftMask = Panel(MaskSide::Left)->GameObject();
        masks->rightMask = Panel(MaskSide::Right)->GameObject();
        masks->topToggle = ToggleOf(MaskSide::Top);
        masks->bottomToggle = ToggleOf(MaskSide::Bottom);
        masks->leftToggle = ToggleOf(MaskSide::Left);
        masks->rightToggle = ToggleOf(MaskSide::Right);
        masks->togglesRoot = togglesRoot;
        masks->exitEditButton = exitButton;
        masks->webViewCanvasToActivateOnEdit = editCanvas;
        masks->maskRules = {videoRule};
        masks->verbose = true;

        // Wired as the scene wires it.
        parentMode = SceneObject::Create("ParentMode")->AddComponent<ParentAdminModeService>();
        parentMode->KeepInformed(masks, &WebViewMaskPanelsController::SetParentMode);
        // Runs last, so a test can override any field set above, and still before the frame that
        // starts the controller. An empty function is skipped, since calling one would throw.
        if (configure) configure(*masks);
    });
    // The first frame starts the controller.
    engine.RunFrames(1);
}

Image* MaskPanelsTest::MakePanel(MaskSide side) {
    SceneObject* object = SceneObject::CreateWith<RectTransform>(std::string(MaskSideName(side)) + "Mask",
                                                                 webView->GetTransform());
    const EdgePlacement placement = PlacementOf(side);
    // The cast holds because the object was created with a RectTransform.
    static_cast<RectTransform*>(object->GetTransform())
        ->SetPlacement(placement.anchorMin, placement.anchorMax, placement.pivot, Vector2::zero,
                       placement.sizeDelta);
    auto* image = object->AddComponent<Image>();
    // Starts fully opaque, so any lower value read by Alphas comes from the controller.
    image->SetColor(Color(0.1f, 0.2f, 0.3f, 1));
    return image;
}

void MaskPanelsTest::MakePageButton(PageButton& target, const char* name, Rect area) {
    Image* image = ui_test::MakeImage(name, webView->GetTransform(), area);
    target.button = image->GameObject()->AddComponent<Button>();
    // The listener keeps a reference to target, which must therefore outlive the button.
    target.button->onClick.AddListener([&target] { ++target.clicks; });
}

// The editor sits below the web view: four toggles, then the exit button.
void MaskPanelsTest::MakeEditor(Transform* canvas) {
    SceneObject* root = ui_test::MakeRect("Toggles", canvas, {0, 0, 800, 90});
    for (MaskSide side : ALL_MASK_SIDES) {
        // Gives x = 100, 220, 340 and 460. Each toggle is 100 wide, so there are gaps of 20 and
        // the last one ends at 560, before the exit button at 600.
        const float x = 100 + 120 * static_cast<float>(MaskSideIndex(side));
        Image* image = ui_test::MakeImage(MaskSideName(side), root->GetTransform(), {x, 20, 100, 60});
        toggles[MaskSideIndex(side)] = image->GameObject()->AddComponent<Toggle>();
        // Set without notifying, so preparing the scene does not look like a user's choice.
        toggles[MaskSideIndex(side)]->SetIsOnWithoutNotify(false);
    }
    exitButton = ui_test::MakeImage("Exit", root->GetTransform(), {600, 20, 100, 60})
                     ->GameObject()
                     ->AddComponent<Button>();
    togglesRoot = static_cast<RectTransform*>(root->GetTransform());
}

// Returns -1 when the key is absent, so that a side stored as 0 can be told from one that was
// never stored.
int MaskPanelsTest::Stored(const std::string& domain, MaskSide side) const {
    const std::string key = MaskSidePrefs::Key(domain, side);
    return prefs().HasKey(key) ? prefs().GetInt(key) : -1;
}

// The four results are placed by MaskSideIndex, as in Alphas and Blocking, so the arrays can be
// compared side by side.
std::array<int, 4> MaskPanelsTest::StoredSides(const std::string& domain) const {
    std::array<int, 4> stored{};
    for (MaskSide side : ALL_MASK_SIDES) stored[MaskSideIndex(side)] = Stored(domain, side);
    return stored;
}

std::array<float, 4> MaskPanelsTest::Alphas() const {
    std::array<float, 4> alphas{};
    for (MaskSide side : ALL_MASK_SIDES) alphas[MaskSideIndex(side)] = Panel(side)->GetColor().a;
    return alphas;
}

// Reads whether each panel catches pointer input, which is separate from its alpha: a transparent
// panel can still block the page below.
std::array<bool, 4> MaskPanelsTest::Blocking() const {
    std::array<bool, 4> blocking{};
    for (MaskSide side : ALL_MASK_SIDES) blocking[MaskSideIndex(side)] = Panel(side)->raycastTarget;
    return blocking;
}

// Counts the root, the exit button and the four toggles, so the result runs from 0 to 6. Each
// part's own active flag is read, so a toggle can count even while the root is hidden.
int MaskPanelsTest::EditorPartsShown() const {
    int shown =
        (togglesRoot->GameObject()->ActiveSelf() ? 1 : 0) + (exitButton->GameObject()->ActiveSelf() ? 1 : 0);
    for (const Toggle* toggle : toggles) shown += toggle->GameObject()->ActiveSelf() ? 1 : 0;
    return shown;
}
