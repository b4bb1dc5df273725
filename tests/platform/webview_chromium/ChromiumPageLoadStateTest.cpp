// What the Chromium page handle tells about a load beyond its progress: a load that cannot reach its
// address, the first frame that shows a new document; and the language its pages see.
#include "WebPageTestSupport.h"
#include "platform/webview/WebViewSettings.h"
#include "support/servers/LoopbackPort.h"

namespace {

using namespace chromium_test;

std::string ColouredPage(const std::string& colour) {
    return "<!doctype html><body style='margin:0;background:" + colour + "'><p>page</p></body>";
}

using ChromiumPageLoadStateTest = WebPageTest;

TEST_F(ChromiumPageLoadStateTest, ARefusedLoadReportsItsAddressOnceAndAGoodLoadNone) {
    testing_support::LoopbackPort refusing(testing_support::LoopbackPort::Kind::Refusing);
    std::vector<std::string> failures;
    Page().LoadFailed.AddListener([&failures](const std::string& url) { failures.push_back(url); });

    LoadAndWait(refusing.Url("/video"));
    EXPECT_EQ(failures, std::vector<std::string>{refusing.Url("/video")});
    EXPECT_EQ(Page().Url().rfind("chrome-error://", 0), 0u) << Page().Url();

    failures.clear();
    LoadAndWait(ServePage("state/good.html", ColouredPage("white")));
    EXPECT_TRUE(failures.empty());
}

class ChromiumFirstFrameTest : public BothFrameSourcesTest {};
INSTANTIATE_FOR_BOTH_FRAME_SOURCES(ChromiumFirstFrameTest);

TEST_P(ChromiumFirstFrameTest, TheFirstFrameOfANewDocumentShowsThatDocument) {
    Page().SetViewportSize(320, 240, 1);
    auto frame = Page().FrameTexture();
    std::vector<eng::Rgba8> atFirstFrame;
    Page().FirstFrameShown.AddListener([&] { atFirstFrame.push_back(frame->GetPixel(160, 120)); });

    LoadAndWait(ServePage("state/red.html", ColouredPage("rgb(220,30,30)")));
    ASSERT_TRUE(RunUntil([&] { return atFirstFrame.size() == 1; }));
    LoadAndWait(ServePage("state/blue.html", ColouredPage("rgb(30,30,220)")));
    ASSERT_TRUE(RunUntil([&] { return atFirstFrame.size() == 2; }));
    EXPECT_GT(atFirstFrame[0].r, 180);
    EXPECT_GT(atFirstFrame[1].b, 180) << "the first frame after the navigation still showed the old page";
    EXPECT_LT(atFirstFrame[1].r, 80);
    Engine().RunFrames(10);
    EXPECT_EQ(atFirstFrame.size(), 2u) << "raised once per document";
}

// From the moment a new document replaces the old one until its first frame, the texture shows
// nothing: never the old page's last frame.
TEST_P(ChromiumFirstFrameTest, TheOldPageLeavesTheTextureWhenTheNewDocumentArrives) {
    Page().SetViewportSize(320, 240, 1);
    auto frame = Page().FrameTexture();
    LoadAndWait(ServePage("state/red.html", ColouredPage("rgb(220,30,30)")));
    ASSERT_TRUE(RunUntil([&] { return frame->GetPixel(160, 120).r > 180; }));

    std::vector<eng::Rgba8> seen;
    bool committed = false;
    Page().UrlChanged.AddListener([&](const std::string&) {
        committed = true;
        seen.push_back(frame->GetPixel(160, 120));
    });
    Page().LoadUrl(ServePage("state/blue-later.html", ColouredPage("rgb(30,30,220)")));
    // The browser may send the new document's first frames before it reports the commit: the wait
    // ends once both have come and the new page shows.
    ASSERT_TRUE(RunUntil([&] {
        if (committed) seen.push_back(frame->GetPixel(160, 120));
        return committed && frame->GetPixel(160, 120).b > 180;
    }));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), (eng::Rgba8{0, 0, 0, 0})) << "the old frame was still there at the new document";
    for (const eng::Rgba8& pixel : seen)
        EXPECT_LT(pixel.r, 120) << "the old page showed after the new one came";
}

// A browser started with the app's language.
class ChromiumPageLanguageTest : public WebPageTest {
protected:
    static void SetUpTestSuite() {
        WebPageTest::SetUpTestSuite();
        plat::WebViewSettings::SetLanguage("fr");
    }
    static void TearDownTestSuite() {
        WebPageTest::TearDownTestSuite();
        plat::WebViewSettings::SetLanguage("");
    }
};

TEST_F(ChromiumPageLanguageTest, PagesSeeTheAppsLanguage) {
    LoadAndWait(ServePage("language/page.html", ColouredPage("white")));
    EXPECT_EQ(Run("navigator.language"), "fr");
    EXPECT_EQ(Run("navigator.languages.join(',')"), "fr");
}

}  // namespace
