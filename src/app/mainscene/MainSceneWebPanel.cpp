// MainSceneWebPanel: the canvas a channel opens in — a toolbar (back to the channels, back, reload),
// the page, the loading line and the touch-blocking mask panels with their set-up toggles.
#include "app/kit/RuleAssets.h"
#include "app/kit/UiKit.h"
#include "app/mainscene/MainScene.h"
#include "device/SafeAreaFitter.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "masking/WebViewMaskPanelsController.h"
#include "notify/NotificationManager.h"
#include "parent/ParentAdminModeService.h"
#include "parent/ParentAdminUiOrchestrator.h"
#include "platform/webview/CanvasWebView.h"
#include "webview/ChannelWebViewRouter.h"
#include "webview/StayInChannelsSetting.h"

using namespace eng;

namespace {

constexpr float TOOLBAR_HEIGHT = 120;
constexpr float MASK_THICKNESS = 140;
constexpr float SIDE_LABEL_WIDTH = 110;

Button* ToolbarButton(const char* name, Transform* bar, const std::string& label, float x, float width,
                      Color color) {
    Button* button = ui::LabelledButton(name, bar, label, color, Color::white, 40, true);
    ui::Place(button->GameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, 0}, {width, 92});
    return button;
}

Image* BuildToolbar(ChannelWebViewRouter& router, Transform* screen) {
    Image* bar = ui::Panel("Toolbar", screen, ui::palette::Card, false);
    ui::Place(bar->GameObject(), {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, TOOLBAR_HEIGHT});
    bar->raycastTarget = true;
    Button* close =
        ToolbarButton("CloseButton", bar->GetTransform(), "✕  Mes chaînes", 24, 360, ui::palette::Berry);
    // Back to the channels, or to the channel form when the parent came from it (web picker, masks).
    Ref<ChannelWebViewRouter> target(&router);
    close->onClick.AddListener(close, [target] {
        ParentAdminUiOrchestrator* orchestrator = ParentAdminUiOrchestrator::I();
        if (orchestrator && orchestrator->ReturnToFormFromWebPanel()) return;
        if (target) target->HidePanel();
    });
    // The way back to the channels works even while the page is frozen.
    close->GameObject()->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    // Escape goes back to the channels too, unless the page has the keys.
    ui::CancelledBy(screen->GameObject(), close);
    router.backButton = ToolbarButton("BackButton", bar->GetTransform(), "◀", 408, 130, ui::palette::Sky);
    router.reloadButton =
        ToolbarButton("ReloadButton", bar->GetTransform(), "⟳", 562, 130, ui::palette::Leaf);
    SceneObject* titleArea = ui::Child("TitleArea", bar->GetTransform());
    // From after the buttons to before the loading line.
    ui::Place(titleArea, {0, 0}, {1, 1}, {0, 0.5f}, {730, 0}, {-1070, 0});
    router.titleText =
        ui::Label("Title", titleArea->GetTransform(), "", 36, ui::palette::Ink, TextAnchor::MiddleLeft);
    SceneObject* loading = ui::Child("Loading", bar->GetTransform());
    ui::Place(loading, {1, 0}, {1, 1}, {1, 0.5f}, {-30, 0}, {300, 0});
    ui::Label("Label", loading->GetTransform(), "Chargement…", 32, ui::palette::SoftInk,
              TextAnchor::MiddleRight);
    loading->SetActive(false);
    router.loadingIndicator = loading;
    return bar;
}

// One mask panel along a side of the page, with its graphic.
SceneObject* MaskPanel(const char* name, Transform* page, Vector2 anchorMin, Vector2 anchorMax, Vector2 size,
                       Ref<Graphic>& graphic) {
    // The app's own background: a covered edge looks like a frame around the page.
    Image* mask = ui::Panel(name, page, ui::palette::Background, false);
    ui::Place(mask->GameObject(), anchorMin, anchorMax,
              {(anchorMin.x + anchorMax.x) / 2, (anchorMin.y + anchorMax.y) / 2}, {0, 0}, size);
    mask->raycastTarget = true;
    graphic = mask;
    return mask->GameObject();
}

// A side's switch, like every other of the app, its caption light on the dark row.
Toggle* SideToggle(const char* name, Transform* row, const std::string& label, float x) {
    Toggle* toggle = ui::Switch(name, row, label, SIDE_LABEL_WIDTH);
    RectTransform* track = ui::RectOf(toggle->GameObject());
    ui::Place(toggle->GameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, 0}, track->SizeDelta());
    toggle->GetComponentInChildren<Text>(true)->SetColor(Color::white);
    return toggle;
}

// The toggles and the done button of the parent's mask set-up, hidden until it starts.
void BuildMaskSetup(WebViewMaskPanelsController& masks, Transform* page) {
    // Opaque, so its labels read the same over any page.
    Image* row = ui::Panel("MaskToggles", page, ui::palette::Ink);
    ui::Place(row->GameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {1400, 120});
    row->raycastTarget = true;
    masks.topToggle = SideToggle("TopToggle", row->GetTransform(), "Haut", 20);
    masks.bottomToggle = SideToggle("BottomToggle", row->GetTransform(), "Bas", 290);
    masks.leftToggle = SideToggle("LeftToggle", row->GetTransform(), "Gauche", 560);
    masks.rightToggle = SideToggle("RightToggle", row->GetTransform(), "Droite", 830);
    Button* done =
        ui::LabelledButton("ExitEdit", row->GetTransform(), "Terminé", ui::palette::Leaf, Color::white, 32);
    ui::Place(done->GameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {1120, 0}, {240, 80});
    masks.exitEditButton = done;
    masks.togglesRoot = ui::RectOf(row->GameObject());
    row->GameObject()->SetActive(false);
}

void BuildMasks(MainSceneParts& parts, Transform* page) {
    auto* masks = page->GameObject()->AddComponent<WebViewMaskPanelsController>();
    parts.masks = masks;
    masks->router = parts.router;
    parts.parentMode->KeepInformed(masks, &WebViewMaskPanelsController::SetParentMode);
    masks->maskRules = LoadMaskRules();
    masks->topMask = MaskPanel("TopMask", page, {0, 1}, {1, 1}, {0, MASK_THICKNESS}, masks->topGraphic);
    masks->bottomMask =
        MaskPanel("BottomMask", page, {0, 0}, {1, 0}, {0, MASK_THICKNESS}, masks->bottomGraphic);
    masks->leftMask = MaskPanel("LeftMask", page, {0, 0}, {0, 1}, {MASK_THICKNESS, 0}, masks->leftGraphic);
    masks->rightMask = MaskPanel("RightMask", page, {1, 0}, {1, 1}, {MASK_THICKNESS, 0}, masks->rightGraphic);
    masks->webViewCanvasToActivateOnEdit = parts.webCanvas;
    BuildMaskSetup(*masks, page);
}

// The page is held to the channels while the setting is on and the parent mode off: the router is
// told at once and again whenever either changes.
void BindStayInChannels(ChannelWebViewRouter& router, ParentAdminModeService& parentMode) {
    auto tell = [router = Ref<ChannelWebViewRouter>(&router), parent = Ref<ParentAdminModeService>(&parentMode)] {
        if (router) router->SetStayInChannels(StayInChannelsSetting::IsOn() && !(parent && parent->IsParentAdmin()));
    };
    StayInChannelsSetting::Changed().AddListener(&router, tell);
    parentMode.OnModeChanged.AddListener(&router, [tell](bool) { tell(); });
    tell();
}

}  // namespace

void BuildWebPanel(MainSceneParts& parts) {
    RequireParts("BuildWebPanel", {{"toasts", parts.toasts}, {"parentMode", parts.parentMode}});
    RegisterRuleAssets();
    parts.webCanvas = ui::ScreenCanvas("WebViewCanvas", 10);
    ui::Fill(ui::Panel("Background", parts.webCanvas->GetTransform(), ui::palette::Background, false)
                 ->GameObject());
    SceneObject* screen = ui::Child("WebScreen", parts.webCanvas->GetTransform());
    ui::Fill(screen);
    screen->AddComponent<SafeAreaFitter>()->useSafeArea = true;

    SceneObject* page = ui::Child("Page", screen->GetTransform());
    ui::Place(page, {0, 0}, {1, 1}, {0.5f, 0}, {0, 0}, {0, -TOOLBAR_HEIGHT});
    SceneObject* webViewObject = ui::Child("CanvasWebView", page->GetTransform());
    ui::Fill(webViewObject);
    parts.webView = webViewObject->AddComponent<plat::CanvasWebView>();

    // The router stays awake while its panel is hidden.
    SceneObject* routerObject = SceneObject::Create("ChannelWebViewRouter");
    parts.router = routerObject->AddComponent<ChannelWebViewRouter>();
    parts.router->panelToActivate = parts.webCanvas;
    parts.router->canvasWebView = parts.webView;
    // No home page: closing leaves a blank page, and back at the first page stays there.
    parts.router->homeUrl = "";
    // The first tap finds the page ready, once the main screen has had its first moments to itself.
    parts.router->prewarmPageAfterMs = 500;
    parts.router->platformRules = LoadPlatformRules();
    BindStayInChannels(*parts.router, *parts.parentMode);
    Image* toolbar = BuildToolbar(*parts.router, screen->GetTransform());
    parts.webToolbar = toolbar->GetTransform();
    parts.toasts->keepClearOf.emplace_back(ui::RectOf(toolbar->GameObject()));
    // Under the masks and their set-up toggles: the parent sets masks up even on a page that failed.
    BuildWebPageStates(parts, page->GetTransform());
    BuildMasks(parts, page->GetTransform());
    parts.router->_maskController = parts.masks;
    parts.webCanvas->SetActive(false);
}
