// The web picker overlay: copying the page URL into the form, and capturing the page as the
// channel's JPEG thumbnail through the page, the camera and the screen, with its toasts.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "EditingFixture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "platform/device/Device.h"
#include "platform/files/Files.h"
#include "platform/image/ImageCodec.h"
#include "support/UiInput.h"

using namespace eng;

namespace {

// Drives the overlay's copy and capture handlers directly and checks what comes out: form fields,
// clipboard, toasts, log and the JPEG on disk. OpenPicker brings the scene to an open picker, a
// test then scripts the fake page or swaps the screenshotter's sources, and CaptureAndWait runs
// the capture to its toast. The parameterised suite walks the fallbacks from page to camera to
// screen crop. Two tests call the screenshotter's routine without the overlay, to check crop
// geometry and refused names, and the last one checks how a URL becomes a file name.
const Rgba8 RED{255, 0, 0, 255};
const Rgba8 BLUE{0, 0, 255, 255};
const Rgba8 GREEN{0, 255, 0, 255};
const char* const CHANNEL_URL = "https://www.youtube.com/@Kids/videos";
const char* const CAPTURE_SRC = "local://Channels/Images/UserCaptures/youtube@Kidsvideos.jpg";
// The image source the form holds after a capture that yields no picture.
const char* const PLACEHOLDER = "local://Channels/Images/ChannelScreenshotBase.jpg";

class WebViewPickerOverlayTest : public EditingFixture {
protected:
    // A new channel with the URL typed, and the picker open on its page.
    void OpenPicker(const std::string& url = CHANNEL_URL) {
        // The steps depend on each other: the screens must exist before the form is used, the
        // blank form comes before the typed URL, and the capture click opens the page that
        // WaitForPage waits for.
        StartCatalogue({});
        BuildScreens();
        form->NewEmpty();
        Type(urlField, url);
        form->OnCaptureClicked();
        WaitForPage();
        engine.RunFrames(2);
        ASSERT_TRUE(overlayObject->ActiveSelf());
    }
    std::filesystem::path CaptureFile(const std::string& name = "youtube@Kidsvideos") const {
        return persistent / ("Channels/Images/UserCaptures/" + name + ".jpg");
    }
    // Captures and runs until the overlay's toast about it shows.
    std::vector<ShownToast> CaptureAndWait() {
        // Toasts() runs a frame before counting, so toasts still queued from earlier steps are in
        // the starting figure and cannot be taken for the new one.
        size_t before = Toasts().size();
        overlay->OnScreenshotClicked();
        // Queued toasts count too, so the wait ends as soon as the new toast is raised; the
        // Toasts() call after it runs the frame that shows it. EXPECT is used because googletest's
        // ASSERT macros need a function that returns void.
        EXPECT_TRUE(engine.RunUntil([&] { return toasts->ActiveCount() + toasts->QueuedCount() > before; }));
        return Toasts();
    }
    // The written JPEG decoded, or an empty image when there is none.
    Texture2D WrittenImage(const std::string& name = "youtube@Kidsvideos") const {
        Texture2D image;
        std::optional<plat::Bytes> bytes = plat::ReadAllBytes(CaptureFile(name));
        if (!bytes) return image;
        // The .jpg ending says nothing about the content, so the bytes themselves are checked.
        EXPECT_EQ(plat::ImageCodec::DetectFormat(*bytes), plat::ImageFormat::Jpeg);
        plat::ImageCodec::Decode(*bytes, image);
        return image;
    }
};

// JPEG is lossy, so a flat colour may come back slightly changed. Each channel may be off by up to
// 59, which still keeps the test colours apart, as they differ by 255 in two channels. Alpha is
// ignored, since JPEG does not store it.
bool LooksLike(Rgba8 pixel, Rgba8 color) {
    auto near = [](int a, int b) { return std::abs(a - b) < 60; };
    return near(pixel.r, color.r) && near(pixel.g, color.g) && near(pixel.b, color.b);
}

TEST_F(WebViewPickerOverlayTest, CopyUrlPutsThePageAddressIntoTheFormAndTheClipboard) {
    OpenPicker("https://start.example/");
    // The page moves away from the typed address, so the copied URL can only match if it comes
    // from the page and not from the field.
    page->SimulateUrlChange("https://site.example/next");
    engine.RunFrames(1);
    overlay->OnCopyUrlClicked();
    EXPECT_EQ(urlField->GetText(), "https://site.example/next");
    EXPECT_EQ(plat::Device::GetClipboard(), "https://site.example/next");
    EXPECT_TRUE(captureButton->Interactable());
    EXPECT_EQ(Toasts().back(), (ShownToast{"AutoUrlPasted", "URL collée",
                                           "L'adresse de la page a été copiée dans le formulaire."}));

    // Without a router, the latest URL the web view reported serves.
    overlay->router = nullptr;
    // The spaces check that a reported address is trimmed before it reaches the form.
    overlay->OnWebViewUrlChanged("  https://reported.example/page  ");
    overlay->OnCopyUrlClicked();
    EXPECT_EQ(urlField->GetText(), "https://reported.example/page");
}

TEST_F(WebViewPickerOverlayTest, CopyUrlWithoutAPageAddressCopiesTheFormsOwnOrWarns) {
    StartCatalogue({});
    BuildScreens();
    // With no router and no address reported by the web view, the form's own URL is the last
    // source left.
    overlay->router = nullptr;
    form->NewEmpty();
    Type(urlField, " https://form.example/ ");
    overlay->OnCopyUrlClicked();
    // The field keeps its spaces while the clipboard gets the trimmed address: copying in this
    // case must not rewrite what the parent typed.
    EXPECT_EQ(urlField->GetText(), " https://form.example/ ");
    EXPECT_EQ(plat::Device::GetClipboard(), "https://form.example/");
    EXPECT_EQ(Toasts().back(), (ShownToast{"AutoUrlPasted", "URL déjà renseignée",
                                           "L'adresse du formulaire a été copiée dans le presse-papiers."}));

    Type(urlField, "");
    overlay->OnCopyUrlClicked();
    EXPECT_EQ(Toasts().back(),
              (ShownToast{"warning", "URL introuvable",
                          "Navigue d'abord vers une page valide ou saisis l’URL dans le formulaire."}));

    overlay->form = nullptr;
    overlay->OnCopyUrlClicked();
    EXPECT_TRUE(engine.log().Contains("[WebViewPickerOverlay] Form non assigné."));
}

TEST_F(WebViewPickerOverlayTest, ACaptureOfThePageWritesAJpegAndBecomesTheSavedChannelsImage) {
    OpenPicker();
    page->SetScreenshot(PngOf(64, 36, RED));
    std::vector<ShownToast> shown = CaptureAndWait();

    EXPECT_EQ(shown.back(), (ShownToast{"ScreenshotSaved", "Image capturée",
                                        "La vignette de la chaîne a été mise à jour."}));
    Texture2D written = WrittenImage();
    EXPECT_EQ(written.Width(), 64);
    EXPECT_EQ(written.Height(), 36);
    EXPECT_TRUE(LooksLike(written.GetPixel(10, 10), RED));
    EXPECT_EQ(form->PickedImageLocalSrc(), CAPTURE_SRC);
    EXPECT_TRUE(overlayObject->ActiveSelf());  // the picker stays open

    // A second capture of the same channel URL replaces the same file.
    page->SetScreenshot(PngOf(32, 18, BLUE));
    CaptureAndWait();
    // The first picture was 64 wide, so 32 shows that the file was overwritten and not kept.
    EXPECT_EQ(WrittenImage().Width(), 32);

    // No id is typed, so the channel is looked up as "kids", the id the form derives from the name
    // "Kids".
    Type(nameField, "Kids");
    form->BackFromWebPicker();
    form->SaveAndQuit();
    // Fatal, because the next line dereferences the result.
    ASSERT_TRUE(catalogue->GetById("kids"));
    EXPECT_EQ(catalogue->GetById("kids")->image.src, CAPTURE_SRC);
}

// What the capture sources give in a fallback case.
enum class Sources { PageFailsCameraSet, PageNotPngCameraSet, NoWebViewRectangleSet, EmptyPageNothingElse };

struct FallbackCase {
    // Becomes the last part of the test's name, so it must be unique and made of characters
    // googletest accepts there, such as letters and digits.
    const char* what;
    Sources sources;
    // With null the log is not checked at all; it does not assert that nothing was logged.
    const char* warning;  // logged on the way, or null
    int width;            // of the written picture; 0 when none may be written
    int height;
};

// Takes WithParamInterface and not TestWithParam, because the base class already derives from
// testing::Test.
class CaptureFallbackTest : public WebViewPickerOverlayTest,
                            public ::testing::WithParamInterface<FallbackCase> {
protected:
    // Must run after OpenPicker, which creates the screenshotter and needs a working page to open
    // the picker.
    void Arrange(Sources sources) {
        switch (sources) {
            case Sources::PageFailsCameraSet:
                page->Fail(plat::FakeWebPage::Call::CaptureScreenshot, "no frame");
                SetCamera();
                break;
            case Sources::PageNotPngCameraSet:
                // The capture call succeeds here but its bytes are no PNG, so the content has to
                // be checked for the camera to get its turn.
                page->SetScreenshot({1, 2, 3, 4});
                SetCamera();
                break;
            case Sources::NoWebViewRectangleSet:
                // Only the screenshotter loses the web view; the router keeps its own pointer, so
                // the picker stays open.
                screenshotter->webView3D = nullptr;
                SetScreenRectangle();
                break;
            case Sources::EmptyPageNothingElse:
                page->SetScreenshot({});
                break;
        }
    }
    // The picture returned is 48 x 27, not the 1024 x 576 asked for, so the size of the written
    // file shows that it came from the camera. The expectations inside the lambda check the
    // request, including that the layer mask arrives unchanged.
    void SetCamera() {
        screenshotter->layersToCapture = 0x5;
        screenshotter->captureCamera = [](const OffscreenRenderRequest& request) {
            EXPECT_EQ(request.width, 1024);
            EXPECT_EQ(request.height, 576);
            EXPECT_EQ(request.depthBits, 24);
            EXPECT_EQ(request.layers, 0x5u);
            auto image = std::make_shared<Texture2D>(48, 27);
            image->SetPixels(std::vector<Rgba8>(48 * 27, GREEN));
            return image;
        };
    }
    // Places a 40 x 20 rectangle on an 800 x 600 screen image. A written file of 40 x 20 therefore
    // proves a crop and not a copy of the whole screen.
    void SetScreenRectangle() {
        SceneObject* rectObject =
            SceneObject::CreateWith<RectTransform>("WebViewRect", webViewCanvas->GetTransform());
        // The downcast holds because the object was created with a RectTransform as its transform.
        auto* rect = static_cast<RectTransform*>(rectObject->GetTransform());
        rect->SetPlacement({0, 0}, {0, 0}, {0, 0}, {10, 10}, {40, 20});
        screenshotter->webViewRect = rect;
        WebViewScreenshotter::screenCapture = [] {
            auto image = std::make_shared<Texture2D>(800, 600);
            image->SetPixels(std::vector<Rgba8>(800 * 600, BLUE));
            return image;
        };
    }
};

TEST_P(CaptureFallbackTest, WhenThePageGivesNoPictureTheCameraThenTheScreenAreUsed) {
    const FallbackCase& c = GetParam();
    OpenPicker();
    Arrange(c.sources);
    std::vector<ShownToast> shown = CaptureAndWait();

    if (c.warning) {
        EXPECT_TRUE(engine.log().Contains(c.warning));
    }
    // A width of 0 marks the case where each source fails: the form falls back to the placeholder
    // and no file may be left behind.
    if (c.width == 0) {
        EXPECT_EQ(shown.back(), (ShownToast{"warning", "Capture échouée", "Impossible de créer l’image."}));
        EXPECT_EQ(form->PickedImageLocalSrc(), PLACEHOLDER);
        EXPECT_FALSE(std::filesystem::exists(CaptureFile()));
        return;
    }
    EXPECT_EQ(form->PickedImageLocalSrc(), CAPTURE_SRC);
    Texture2D written = WrittenImage();
    EXPECT_EQ(written.Width(), c.width);
    EXPECT_EQ(written.Height(), c.height);
}

// The lambda names each run after its case, as in Sources/CaptureFallbackTest.<test>/PageFails,
// where the default would be an index. Each expected size belongs to one source: 48 x 27 to the
// camera and 40 x 20 to the screen crop.
INSTANTIATE_TEST_SUITE_P(
    Sources, CaptureFallbackTest,
    ::testing::Values(
        FallbackCase{"PageFails", Sources::PageFailsCameraSet,
                     "[WebViewScreenshotter] Capture de la page échouée (no frame), essai avec la caméra.",
                     48, 27},
        FallbackCase{"PageNotPng", Sources::PageNotPngCameraSet, nullptr, 48, 27},
        FallbackCase{"ScreenCrop", Sources::NoWebViewRectangleSet, nullptr, 40, 20},
        FallbackCase{"Nothing", Sources::EmptyPageNothingElse,
                     "[WebViewScreenshotter] Aucune WebView prête, aucune caméra et aucun rectangle à "
                     "recadrer: capture impossible.",
                     0, 0}),
    [](const ::testing::TestParamInfo<FallbackCase>& info) { return std::string(info.param.what); });

// Rectangles count y from the bottom and image rows count from the top, so the crop has to flip y.
// The first case spans y 10 to 30 of 100, which is rows 70 to 89, in the blue half; without the
// flip it would read red.
TEST_F(WebViewPickerOverlayTest, TheScreenCropIsClampedToTheScreenAndReadFromTheBottomUp) {
    StartCatalogue({});
    BuildScreens();
    testing_support::UiInput input(engine, 200, 100);
    // The screen: top half red, bottom half blue (rows stored top first).
    WebViewScreenshotter::screenCapture = [] {
        auto image = std::make_shared<Texture2D>(200, 100);
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 200; ++x) image->SetPixel(x, y, y < 50 ? RED : BLUE);
        return image;
    };
    SceneObject* rectObject =
        SceneObject::CreateWith<RectTransform>("WebViewRect", webViewCanvas->GetTransform());
    auto* rect = static_cast<RectTransform*>(rectObject->GetTransform());
    // With the web view gone and no camera set, the screen is the only source left.
    screenshotter->webView3D = nullptr;
    screenshotter->webViewRect = rect;

    struct Case {
        const char* what;
        Vector2 position;  // bottom-left corner, screen pixels from the bottom left
        Vector2 size;
        int width;
        int height;
        Rgba8 color;
    };
    // The second rectangle would reach x 230 and y 140; cut to the 200 x 100 screen it keeps 20 x
    // 10 pixels. The zero-sized one still gives a single pixel, since an image needs at least one.
    const Case cases[] = {
        {"inside, low on the screen", {10, 10}, {40, 20}, 40, 20, BLUE},
        {"partly off the top right", {180, 90}, {50, 50}, 20, 10, RED},
        {"zero size", {50, 70}, {0, 0}, 1, 1, RED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rect->SetPlacement({0, 0}, {0, 0}, {0, 0}, c.position, c.size);
        engine.RunFrames(1);
        std::optional<std::string> source;
        // Completion is counted apart from the result, because an empty result is a valid answer
        // and could not signal that the callback ran. The lambda refers to these locals, so the
        // wait must finish within this pass of the loop.
        int calls = 0;
        screenshotter->StartRoutine(
            screenshotter->CaptureToJpg("crop", [&](const std::optional<std::string>& s) {
                ++calls;
                source = s;
            }));
        ASSERT_TRUE(engine.RunUntil([&] { return calls > 0; }));
        EXPECT_EQ(source, "local://Channels/Images/UserCaptures/crop.jpg");
        Texture2D written = WrittenImage("crop");
        EXPECT_EQ(written.Width(), c.width);
        EXPECT_EQ(written.Height(), c.height);
        EXPECT_TRUE(LooksLike(written.GetPixel(0, 0), c.color));
    }
}

TEST_F(WebViewPickerOverlayTest, ACaptureThatCannotStartSetsThePlaceholder) {
    OpenPicker();
    // A different image is set first, so the placeholder found afterwards must have been put there
    // by the refused capture. The same is done again before the second half.
    form->SetImageFromPicker("local://Channels/Images/other.jpg");
    Type(urlField, "  ");
    overlay->OnScreenshotClicked();
    EXPECT_EQ(
        Toasts().back(),
        (ShownToast{"warning", "Capture impossible",
                    "Renseigne l’URL de la chaîne dans le formulaire (ou copie-la depuis la WebView)."}));
    EXPECT_EQ(form->PickedImageLocalSrc(), PLACEHOLDER);

    form->SetImageFromPicker("local://Channels/Images/other.jpg");
    // The URL field is still blank, so the outcome below also shows that a missing screenshotter
    // is handled before the URL is looked at.
    overlay->screenshotter = nullptr;
    // Makes the overlay close after the capture; the earlier capture test leaves it unset and
    // finds the picker still open.
    overlay->returnToFormAfterCapture = true;
    overlay->OnScreenshotClicked();
    EXPECT_TRUE(
        engine.log().Contains("[WebViewPickerOverlay] Screenshotter manquant — fallback placeholder."));
    EXPECT_EQ(Toasts().back(), (ShownToast{"ScreenshotSaved", "Image capturée",
                                           "La vignette de la chaîne a été mise à jour (placeholder)."}));
    EXPECT_EQ(form->PickedImageLocalSrc(), PLACEHOLDER);
    EXPECT_FALSE(overlayObject->ActiveSelf());  // back to the form
}

TEST_F(WebViewPickerOverlayTest, APictureNameThatWouldLeaveTheCaptureFolderIsRefused) {
    OpenPicker();
    // A valid picture is ready, so a refusal can only be due to the name.
    page->SetScreenshot(PngOf(8, 8, RED));
    // These go straight to CaptureToJpg, without BuildScreenshotBaseName, which would drop the
    // slashes. From Channels/Images/UserCaptures, "../../escaped" would land in
    // Channels/escaped.jpg, and "sub/dir" would need a new folder.
    for (const char* name : {"../../escaped", "sub/dir", ".."}) {
        SCOPED_TRACE(name);
        int calls = 0;
        // Starts with a value, so the empty result must come from the callback.
        std::optional<std::string> source = "unset";
        screenshotter->StartRoutine(
            screenshotter->CaptureToJpg(name, [&](const std::optional<std::string>& s) {
                ++calls;
                source = s;
            }));
        ASSERT_TRUE(engine.RunUntil([&] { return calls > 0; }));
        EXPECT_EQ(source, std::nullopt);
    }
    EXPECT_FALSE(std::filesystem::exists(persistent / "escaped.jpg"));
    EXPECT_FALSE(std::filesystem::exists(persistent / "Channels/escaped.jpg"));
    EXPECT_FALSE(std::filesystem::exists(persistent / "Channels/Images/UserCaptures/sub"));
}

// Needs no scene, as the name is built by a static function.
TEST(WebViewScreenshotterNames, AUrlNamesItsPictureBySiteLabelAndPath) {
    struct Case {
        const char* url;
        const char* name;
    };
    const Case cases[] = {
        {"https://www.youtube.com/@Kids/videos", "youtube@Kidsvideos"},
        {"https://vimeo.com/", "vimeo"},
        {"https://WWW.Example.org", "example"},
        {"https://www.com/Path", "wwwPath"},
        {"http://localhost/a_b-c/%20d", "localhosta_b-c20d"},
        {"www.dailymotion.com/Kids", "dailymotionkids"},
        {"not a url at all!", "notaurlatall"},
        {"///", "capture"},
        {"   ", "capture"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WebViewScreenshotter::BuildScreenshotBaseName(c.url), c.name) << c.url;
}

}  // namespace
