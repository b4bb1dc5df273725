// WebViewLoadingCover: shown for a tapped channel, its picture loaded through the catalogue; gone at
// the page's first frame, a failure or the end of the load.
#include "webview/WebViewLoadingCover.h"

#include "catalogue/ChannelsManager.h"
#include "engine/core/Time.h"

using namespace eng;

// Raises and lowers one overlay object: ShowFor brings it up, and the router events subscribed
// here take it down through Hide. The overlay's own active flag is the shown state, which IsShown
// reads back. The run state adds a showing number, which ties a late picture to its channel, and
// sawLoading, which ties the end of a load to a start seen while the cover was up.
void WebViewLoadingCover::Awake() {
    Hide();
    if (!router) return;
    router->OnPageShown.AddListener(this, &WebViewLoadingCover::Hide);
    router->OnLoadFailed.AddListener(this, [this](const std::string&) { Hide(); });
    router->OnLoadingChanged.AddListener(this, &WebViewLoadingCover::OnLoadingChanged);
}

void WebViewLoadingCover::ShowFor(std::shared_ptr<const ChannelItem> item) {
    if (!item) return;
    ++_run.showing;
    _run.sawLoading = false;
    if (nameText) nameText->SetText(item->name);
    ShowPicture(item);
    if (coverRoot) coverRoot->SetActive(true);
}

void WebViewLoadingCover::ShowPicture(std::shared_ptr<const ChannelItem> item) {
    if (!thumbnail) return;
    // The previous channel's picture goes at once, and the clear colour keeps the empty image
    // invisible until the new one arrives.
    thumbnail->SetTexture(nullptr);
    thumbnail->SetColor(Color::clear);
    ChannelsManager* catalogue = ChannelsManager::Instance();
    if (!catalogue || !IsActiveAndEnabled()) return;
    // Captured by value: if a second channel is tapped while the first picture loads, the first
    // callback holds 1, the field holds 2, and that picture is dropped.
    const std::uint64_t showing = _run.showing;
    // The cover's own routine: the picture arrives only while the cover lives.
    StartRoutine(catalogue->LoadImageTexture(std::make_shared<ChannelItem>(*item),
                                             [this, showing](std::shared_ptr<Texture2D> texture) {
                                                 if (!texture || _run.showing != showing || !thumbnail)
                                                     return;
                                                 thumbnail->SetTexture(std::move(texture));
                                                 thumbnail->SetColor(Color::white);
                                             }));
}

void WebViewLoadingCover::OnLoadingChanged(bool loading) {
    if (loading) {
        // A start seen while the cover is hidden stores false, so the end of that load hides
        // nothing.
        _run.sawLoading = IsShown();
    } else if (_run.sawLoading) {
        Hide();
    }
}

void WebViewLoadingCover::Hide() {
    _run.sawLoading = false;
    if (coverRoot) coverRoot->SetActive(false);
}

void WebViewLoadingCover::Update() {
    if (!spinner || !IsShown()) return;
    Vector3 angles = spinner->LocalEulerAngles();
    angles.z -= spinnerDegreesPerSecond * Time::deltaTime;
    spinner->SetLocalEulerAngles(angles);
}
