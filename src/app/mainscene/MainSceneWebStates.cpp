// MainSceneWebStates: what lies over the page while it is not showing yet or could not be shown —
// the loading cover (the channel's picture and name, a spinner) and the calm failure panel.
#include <cmath>

#include "app/kit/UiKit.h"
#include "app/mainscene/MainScene.h"
#include "engine/core/SceneObject.h"
#include "engine/render/RoundedSprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "webview/ChannelWebViewRouter.h"
#include "webview/WebViewLoadFailurePanel.h"
#include "webview/WebViewLoadingCover.h"

using namespace eng;

namespace {

constexpr int SPINNER_DOTS = 8;
constexpr float SPINNER_RADIUS = 46;
constexpr float SPINNER_DOT_SIZE = 22;

// Dots on a ring, fading along it: turned slowly, they read as a calm "wait a little".
RectTransform* Spinner(Transform* parent) {
    SceneObject* ring = ui::Child("Spinner", parent);
    RectTransform* rect = ui::Place(ring, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300},
                                    {2 * SPINNER_RADIUS, 2 * SPINNER_RADIUS});
    for (int i = 0; i < SPINNER_DOTS; ++i) {
        const float angle = 2 * float(M_PI) * i / SPINNER_DOTS;
        Color color = ui::palette::Sky;
        color.a = 1.0f - 0.8f * i / SPINNER_DOTS;
        Image* dot = ui::Panel("Dot", ring->GetTransform(), color, false);
        dot->SetSprite(RoundedSprite(SPINNER_DOT_SIZE / 2));
        dot->SetType(Image::Type::Sliced);
        ui::Place(dot->GameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f},
                  {SPINNER_RADIUS * std::cos(angle), SPINNER_RADIUS * std::sin(angle)},
                  {SPINNER_DOT_SIZE, SPINNER_DOT_SIZE});
    }
    return rect;
}

WebViewLoadingCover* BuildLoadingCover(MainSceneParts& parts, Transform* page) {
    Image* cover = ui::Panel("LoadingCover", page, ui::palette::Background, false);
    ui::Fill(cover->GameObject());
    // Taps go through to the page underneath: it may already take them before its first frame shows.
    cover->raycastTarget = false;
    Image* frame = ui::Panel("PictureFrame", cover->GetTransform(), ui::palette::FieldBack);
    ui::Place(frame->GameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 110}, {620, 349});
    auto* picture = ui::Child("Picture", frame->GetTransform())->AddComponent<RawImage>();
    ui::Fill(picture->GameObject(), 10);
    picture->raycastTarget = false;
    SceneObject* name = ui::Child("ChannelName", cover->GetTransform());
    ui::Place(name, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -160}, {1400, 90});

    // On the router's object, which is awake before the web view's canvas comes up.
    auto* loading = parts.router->GameObject()->AddComponent<WebViewLoadingCover>();
    loading->router = parts.router;
    loading->coverRoot = cover->GameObject();
    loading->thumbnail = picture;
    loading->nameText = ui::Label("Text", name->GetTransform(), "", 56, ui::palette::Ink);
    loading->spinner = Spinner(cover->GetTransform());
    cover->GameObject()->SetActive(false);
    return loading;
}

void BuildFailurePanel(MainSceneParts& parts, Transform* page) {
    Image* panel = ui::Panel("LoadFailedPanel", page, ui::palette::Background, false);
    ui::Fill(panel->GameObject());
    panel->raycastTarget = true;
    SceneObject* title = ui::Child("Title", panel->GetTransform());
    ui::Place(title, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 170}, {1600, 110});
    ui::Label("Text", title->GetTransform(), "Oups, cette vidéo ne veut pas s'ouvrir.", 64, ui::palette::Ink);
    SceneObject* hint = ui::Child("Hint", panel->GetTransform());
    ui::Place(hint, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 70}, {1600, 70});
    Text* hintText =
        ui::Label("Text", hint->GetTransform(), "Vérifie la connexion.", 44, ui::palette::SoftInk);

    Button* retry = ui::LabelledButton("RetryButton", panel->GetTransform(), "Réessayer", ui::palette::Leaf,
                                       Color::white, 56, true);
    ui::Place(retry->GameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -110}, {520, 150});
    Button* back = ui::LabelledButton("BackToChannels", panel->GetTransform(), "Retour aux chaînes",
                                      ui::palette::Sky, Color::white, 40);
    ui::Place(back->GameObject(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -290}, {520, 100});

    // On the page, which shows exactly while the web view does.
    auto* failure = page->GameObject()->AddComponent<WebViewLoadFailurePanel>();
    failure->router = parts.router;
    failure->panelRoot = panel->GameObject();
    failure->retryButton = retry;
    failure->closeButton = back;
    failure->hintText = hintText;
    panel->GameObject()->SetActive(false);
}

}  // namespace

void BuildWebPageStates(MainSceneParts& parts, Transform* page) {
    RequireParts("BuildWebPageStates", {{"router", parts.router}});
    parts.loadingCover = BuildLoadingCover(parts, page);
    BuildFailurePanel(parts, page);
}
