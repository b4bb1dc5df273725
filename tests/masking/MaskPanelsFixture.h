// MaskPanelsFixture: a UI scene for the mask panels controller — a web view rectangle with page
// buttons under its top and left edges and in its middle, four edge panels, the edit toggles and exit
// button, a router, the global switch and the parent mode service — plus a mask rule with a settable
// preset and readers of what the panels show and store.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string>

#include "MaskingTestSupport.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Toggle.h"
#include "masking/MaskRuleBase.h"
#include "masking/MaskSide.h"
#include "masking/WebViewMaskPanelsController.h"
#include "parent/ParentAdminModeService.h"
#include "support/UiInput.h"
#include "webview/ChannelWebViewRouter.h"

// Gives `preset` for every URL that contains `match`.
class FixedMaskRule : public MaskRuleBase {
public:
    FixedMaskRule(std::string match, MaskPreset preset) : match(std::move(match)), preset(preset) {}

    std::string match;
    MaskPreset preset;

    bool CanHandle(const std::string& url) override { return url.find(match) != std::string::npos; }
    MaskPreset GetPreset(const std::string&, float) override { return preset; }
};

// A page button and how often it was clicked.
struct PageButton {
    eng::Button* button = nullptr;
    int clicks = 0;
};

class MaskPanelsTest : public MaskingTest {
protected:
    MaskPanelsTest();
    ~MaskPanelsTest() override;

    // Builds the scene; `configure` sets the controller's fields before it wakes.
    void Build(const std::function<void(WebViewMaskPanelsController&)>& configure = {});

    // The router's URL broadcast, as the router raises it.
    void Broadcast(const std::string& url) { router->OnUrlChanged.Invoke(url); }
    // The stored integer of a side, -1 when the key is missing.
    int Stored(const std::string& domain, MaskSide side) const;
    std::array<int, 4> StoredSides(const std::string& domain) const;
    std::array<float, 4> Alphas() const;
    // Whether each panel is a touch target.
    std::array<bool, 4> Blocking() const;
    // Of the editor's six parts (container, four toggles, exit button), how many are active.
    int EditorPartsShown() const;
    eng::Image* Panel(MaskSide side) const { return panels[MaskSideIndex(side)]; }
    eng::Toggle* ToggleOf(MaskSide side) const { return toggles[MaskSideIndex(side)]; }

    // The rule asked for "video.example" URLs: top and bottom unless a test changes it.
    std::shared_ptr<FixedMaskRule> videoRule =
        std::make_shared<FixedMaskRule>("video.example", MaskPreset::Sides(true, true, false, false));

    testing_support::UiInput input{engine};
    GlobalMaskingSettings* globalSwitch = nullptr;
    ParentAdminModeService* parentMode = nullptr;
    ChannelWebViewRouter* router = nullptr;
    WebViewMaskPanelsController* masks = nullptr;
    eng::SceneObject* webView = nullptr;
    std::array<eng::Image*, 4> panels{};
    std::array<eng::Toggle*, 4> toggles{};
    eng::RectTransform* togglesRoot = nullptr;
    eng::Button* exitButton = nullptr;
    eng::SceneObject* editCanvas = nullptr;
    PageButton underTop;
    PageButton underLeft;
    PageButton middle;

private:
    eng::Image* MakePanel(MaskSide side);
    void MakePageButton(PageButton& target, const char* name, eng::Rect area);
    void MakeEditor(eng::Transform* canvas);
};
