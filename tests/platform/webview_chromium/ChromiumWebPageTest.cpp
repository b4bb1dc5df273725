// The Chromium page handle against the real browser and pages served by nginx: loads and their
// events, script and in-page navigations, history, scripts, HTML documents, stop and reload,
// screenshots, screencast frames, input, and media stopped by the pause script.
#include <cmath>
#include <cstring>

#include "WebPageTestSupport.h"
#include "platform/image/ImageCodec.h"

namespace {

using namespace chromium_test;

// Title and body go into the markup as they are, without escaping, so a test can pass tags and
// scripts in the body. The charset line makes the browser read titles such as "Première page" as
// UTF-8.
std::string PageWithTitle(const std::string& title, const std::string& body = "") {
    return "<!doctype html><html><head><meta charset='utf-8'><title>" + title + "</title></head><body>" +
           body + "</body></html>";
}

// Compares red, green and blue each on its own and leaves alpha out. The tolerance is inclusive:
// with 6, a green of 180 accepts 174 to 186; with 0 only the exact colour passes.
bool NearColor(eng::Rgba8 pixel, eng::Rgba8 expected, int tolerance) {
    return std::abs(pixel.r - expected.r) <= tolerance && std::abs(pixel.g - expected.g) <= tolerance &&
           std::abs(pixel.b - expected.b) <= tolerance;
}

std::string Describe(eng::Rgba8 pixel) {
    return std::to_string(pixel.r) + "," + std::to_string(pixel.g) + "," + std::to_string(pixel.b);
}

// A 16-bit mono PCM WAV of a 440 Hz tone.
std::string ToneWav(int seconds) {
    // Three seconds give 24000 samples and 48000 data bytes, since each mono sample takes two
    // bytes.
    const uint32_t rate = 8000, samples = rate * seconds, dataBytes = samples * 2;
    std::string wav;
    // Appends the lowest byte first, as WAV wants its numbers, whatever the byte order of the
    // machine: put(8000, 4) writes 40 1F 00 00.
    auto put = [&wav](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) wav += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    wav += "RIFF";
    // The RIFF size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk and
    // 8 of the data chunk's header make 36, plus the samples. Three seconds give 48036.
    put(36 + dataBytes, 4);
    wav += "WAVEfmt ";
    // In order: a format chunk of 16 bytes, PCM, one channel, 8000 samples a second, 16000 bytes a
    // second, 2 bytes per sample frame, 16 bits per sample. The order and widths are fixed by the
    // format.
    put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
    wav += "data";
    put(dataBytes, 4);
    for (uint32_t i = 0; i < samples; ++i) {
        // The peak of 8000 is about a quarter of the 16-bit range, so nothing clips. Going through
        // int16_t and then uint16_t keeps the bit pattern of negative samples: -1 becomes 0xFFFF
        // and is written as FF FF.
        put(static_cast<uint16_t>(static_cast<int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate))), 2);
    }
    return wav;
}

using ChromiumWebPageTest = WebPageTest;

class ChromiumPageFramesTest : public BothFrameSourcesTest {};
INSTANTIATE_FOR_BOTH_FRAME_SOURCES(ChromiumPageFramesTest);

TEST_F(ChromiumWebPageTest, LoadRaisesProgressThenTheUrlAndReadsTheTitle) {
    const std::string url = ServePage("load/first.html", PageWithTitle("Première page"));
    // The log must listen before the load starts, or it would miss "progress 0". The whole list is
    // compared below, so a repeated or extra event fails the test as well as a missing one.
    PageEventLog log(Page());
    LoadAndWait(url);
    EXPECT_EQ(log.events, (std::vector<std::string>{"progress 0", "url " + url, "progress 1"}));
    EXPECT_EQ(Page().Url(), url);
    EXPECT_EQ(Page().Title(), "Première page");
    EXPECT_EQ(Page().Kind(), plat::WebPageKind::Chromium);
    EXPECT_EQ(Page().NativeHandle(), nullptr);
}

TEST_F(ChromiumWebPageTest, ScriptRedirectAndInPageNavigationsRaiseUrlChanged) {
    const std::string target = ServePage("nav/target.html", PageWithTitle("Target"));
    LoadAndWait(ServePage("nav/start.html", PageWithTitle("Start")));
    struct Case {
        std::string script;
        std::string expectedUrl;
    };
    // The cases build on each other and must stay in this order: 'pushed.html' resolves against
    // the target page the first case reached, the hash is added to that pushed address, and the
    // redirect leads back to the target.
    const Case cases[] = {
        {"location.href = '" + target + "'", target},
        {"history.pushState({}, '', 'pushed.html')", Server().Url("nav/pushed.html")},
        {"location.hash = 'part'", Server().Url("nav/pushed.html#part")},
        {"location.href = '" + Server().RedirectUrl("nav/target.html") + "'", target},
    };
    for (const auto& testCase : cases) {
        std::vector<std::string> urls;
        auto listener = Page().UrlChanged.AddListener([&](const std::string& url) { urls.push_back(url); });
        Run(testCase.script);
        // Only the last reported address has to match, so addresses reported on the way do not
        // fail the case.
        EXPECT_TRUE(RunUntil([&] { return !urls.empty() && urls.back() == testCase.expectedUrl; }))
            << testCase.script << " gave " << (urls.empty() ? "nothing" : urls.back());
        EXPECT_EQ(Page().Url(), testCase.expectedUrl);
        // The listener holds a reference to this round's urls, so it has to go before the vector
        // does at the end of the round.
        Page().UrlChanged.RemoveListener(listener);
    }
}

// The history grows to about:blank, one, two. Standing on two there is only a way back; one step
// back, on one, there is a way forward again.
TEST_F(ChromiumWebPageTest, BackAndForwardMoveThroughTheHistoryAndTheChecksFollow) {
    const std::string first = ServePage("history/one.html", PageWithTitle("One"));
    const std::string second = ServePage("history/two.html", PageWithTitle("Two"));
    EXPECT_FALSE(Await(Page().CanGoBack())) << "a new page has only about:blank";
    LoadAndWait(first);
    LoadAndWait(second);
    EXPECT_TRUE(Await(Page().CanGoBack()));
    EXPECT_FALSE(Await(Page().CanGoForward()));

    // The call returns before the page has moved, so the address is polled. The title is polled on
    // its own because it can follow later than the address.
    Page().GoBack();
    EXPECT_TRUE(RunUntil([&] { return Page().Url() == first; })) << Page().Url();
    EXPECT_TRUE(Await(Page().CanGoForward()));
    EXPECT_TRUE(RunUntil([&] { return Page().Title() == "One"; })) << Page().Title();

    Page().GoForward();
    EXPECT_TRUE(RunUntil([&] { return Page().Url() == second; })) << Page().Url();
    EXPECT_FALSE(Await(Page().CanGoForward()));
    EXPECT_TRUE(Await(Page().CanGoBack()));
}

TEST_F(ChromiumWebPageTest, ForgettingTheHistoryLeavesOnlyTheCurrentPage) {
    const std::string first = ServePage("forget/one.html", PageWithTitle("One"));
    const std::string second = ServePage("forget/two.html", PageWithTitle("Two"));
    LoadAndWait(first);
    LoadAndWait(second);
    ASSERT_TRUE(Await(Page().CanGoBack()));
    Page().ForgetHistory();
    // Asked right after ForgetHistory with no wait between, so the history has to count as gone by
    // the time this question is answered.
    EXPECT_FALSE(Await(Page().CanGoBack()));
    EXPECT_EQ(Page().Url(), second);
    // The page's own count is polled, as it may change a moment later. A length of 1 leaves a
    // script's history.go(-1) nowhere to go.
    EXPECT_TRUE(RunUntil([&] { return Run("history.length") == "1"; })) << "the page's own history.go(-1)";
}

// An alert on load would hold the load, and a confirm or prompt every later script, for ever.
TEST_F(ChromiumWebPageTest, PageDialogsAreAnsweredAtOnce) {
    // The alert runs while the document is being parsed, so this load ends only if the dialog is
    // answered. The confirm and prompt below then get what a user's cancel gives: false and null.
    LoadAndWait(ServePage("dialogs.html", PageWithTitle("Dialogs", "<script>alert('on load')</script>")));
    EXPECT_EQ(Run("confirm('sure?')"), "false");
    EXPECT_EQ(Run("prompt('name?')"), "null");
    EXPECT_EQ(Run("document.title"), "Dialogs");
    for (const char* answered : {"[WebPage] Answered the page's alert dialog: on load",
                                 "[WebPage] Answered the page's confirm dialog: sure?",
                                 "[WebPage] Answered the page's prompt dialog: name?"})
        EXPECT_TRUE(Engine().log().Contains(answered)) << answered;
}

TEST_F(ChromiumWebPageTest, ScriptsAnswerAsTextAndConsoleMessagesArrive) {
    LoadAndWait(ServePage("script/page.html", PageWithTitle("Scripts")));
    struct Case {
        std::string script;
        std::string expected;
    };
    // Strings come back without quotes, objects as compact JSON, and a promise is waited for, so
    // the last case gives "later" and not the promise itself.
    const Case cases[] = {
        {"1+1", "2"},
        {"'Éveil' + ' au zoo'", "Éveil au zoo"},
        {"document.title", "Scripts"},
        {"({count: 3, list: ['a']})", R"({"count":3,"list":["a"]})"},
        {"true", "true"},
        {"new Promise(resolve => setTimeout(() => resolve('later'), 10))", "later"},
    };
    for (const auto& testCase : cases) EXPECT_EQ(Run(testCase.script), testCase.expected) << testCase.script;

    // An exception in the script faults the task instead of coming back as text. Finish is used
    // here because the test needs the ended task to read its error.
    auto thrown = Finish(Page().ExecuteJavaScript("throw new Error('boom')"));
    ASSERT_TRUE(thrown.IsFaulted());
    EXPECT_NE(thrown.ErrorText().find("boom"), std::string::npos) << thrown.ErrorText();

    PageEventLog log(Page());
    Run("console.log('hello', 42); console.warn('careful')");
    // Waiting for the second message means both have come before the lists are compared. The
    // arguments of one call are joined with a space, and log and warn look the same.
    EXPECT_TRUE(RunUntil([&] { return log.Has("console careful"); }));
    EXPECT_EQ(log.events, (std::vector<std::string>{"console hello 42", "console careful"}));
}

TEST_F(ChromiumWebPageTest, LoadHtmlReplacesThePageAndResolvesLinksAgainstItsBase) {
    LoadAndWait(ServePage("html/before.html", PageWithTitle("Before", "<p id='old'>old</p>")));
    bool loaded = false;
    // Added only after the first load has ended, so that load's "progress 1" cannot be taken for
    // the written document's. Once true, the flag stays true.
    Page().LoadProgressChanged.AddListener([&](float progress) { loaded = loaded || progress == 1.0f; });
    // The base is what the relative link resolves against: html/ and sub/next.html give
    // html/sub/next.html.
    Page().LoadHtml(PageWithTitle("Written", "<a id='link' href='sub/next.html'>next</a>"),
                    Server().Url("html/"));
    ASSERT_TRUE(RunUntil([&] { return loaded; }));
    EXPECT_EQ(Page().Title(), "Written");
    EXPECT_EQ(Run("document.getElementById('old') === null"), "true");
    EXPECT_EQ(Run("document.getElementById('link').href"), Server().Url("html/sub/next.html"));
    EXPECT_TRUE(Await(Page().CanGoBack())) << "the document is a history entry of its own";
}

TEST_F(ChromiumWebPageTest, ReloadLoadsAFreshDocumentAndStopEndsAPendingLoad) {
    const std::string url = ServePage("reload/page.html", PageWithTitle("Reloaded"));
    LoadAndWait(url);
    // The marker lives on the window of this document. A reload makes a new window, so the
    // marker's absence afterwards proves that the document is a fresh one.
    Run("window.marker = 'set'");
    PageEventLog log(Page());
    Page().Reload();
    ASSERT_TRUE(RunUntil([&] { return log.Has("progress 1"); }));
    EXPECT_EQ(log.events.front(), "progress 0");
    EXPECT_EQ(Run("typeof window.marker"), "undefined");

    // Without this the reload's own "progress 0" and "progress 1" would satisfy both waits below
    // at once.
    log.events.clear();
    Page().LoadUrl(Server().SilentUrl());
    // The stop must meet a load that has begun, so it waits for the start to be reported.
    ASSERT_TRUE(RunUntil([&] { return log.Has("progress 0"); }));
    Page().StopLoad();
    EXPECT_TRUE(RunUntil([&] { return log.Has("progress 1"); })) << "a stopped load ends";
    EXPECT_EQ(Page().Url(), url) << "the answer never came, so the old document stays";
    EXPECT_EQ(Run("document.title"), "Reloaded");
}

TEST_P(ChromiumPageFramesTest, ScreenshotAndFramesShowThePageBackground) {
    Page().SetViewportSize(320, 240, 1);
    LoadAndWait(ServePage("colour/page.html",
                          "<!doctype html><body style='margin:0;background:rgb(20,180,60)'></body>"));
    const eng::Rgba8 green{20, 180, 60, 255};

    std::vector<uint8_t> png = Await(Page().CaptureScreenshot());
    ASSERT_EQ(plat::ImageCodec::DetectFormat(png), plat::ImageFormat::Png);
    eng::Texture2D shot;
    ASSERT_TRUE(plat::ImageCodec::Decode(png, shot));
    // At a scale of 1 one CSS pixel is one image pixel, so the picture has exactly the size of the
    // view.
    EXPECT_EQ(shot.Width(), 320);
    EXPECT_EQ(shot.Height(), 240);
    // PNG keeps colours exactly, so no tolerance is given here; the frames below are allowed 6 per
    // channel.
    EXPECT_TRUE(NearColor(shot.GetPixel(160, 120), green, 0)) << Describe(shot.GetPixel(160, 120));

    auto frame = Page().FrameTexture();
    // The width is checked first, so the pixel is read only once a frame of the view's size has
    // come.
    EXPECT_TRUE(RunUntil([&] {
        return frame->Width() == 320 && NearColor(frame->GetPixel(160, 120), green, 6);
    })) << frame->Width()
        << "x" << frame->Height() << " " << Describe(frame->GetPixel(160, 120));
    EXPECT_EQ(frame, Page().FrameTexture()) << "the page keeps one texture";
}

TEST_P(ChromiumPageFramesTest, FramesFollowTheViewSizeAndStopWhileThePageIsStill) {
    Page().SetViewportSize(320, 240, 1);
    // Left half green, right half blue: a frame scaled or cut shows the edge elsewhere.
    LoadAndWait(ServePage("frames/halves.html",
                          "<!doctype html><body style='margin:0;background:rgb(30,30,220)'>"
                          "<div style='position:fixed;left:0;top:0;width:50%;height:100%;"
                          "background:rgb(20,180,60)'></div></body>"));
    auto frame = Page().FrameTexture();
    // Checks the size, then one pixel 4 to the left and one 4 to the right of the middle: x 156
    // and 164 at a width of 320, 246 and 254 at 500. An edge shifted further than that fails.
    auto halvesAt = [&](int width, int height) {
        return frame->Width() == width && frame->Height() == height &&
               NearColor(frame->GetPixel(width / 2 - 4, height / 2), {20, 180, 60, 255}, 6) &&
               NearColor(frame->GetPixel(width / 2 + 4, height / 2), {30, 30, 220, 255}, 6);
    };
    EXPECT_TRUE(RunUntil([&] { return halvesAt(320, 240); }))
        << frame->Width() << "x" << frame->Height() << " " << Describe(frame->GetPixel(156, 120));

    // The page is not loaded again and the texture taken above is kept: the same handle must come
    // to show the new size.
    Page().SetViewportSize(500, 200, 1);
    EXPECT_TRUE(RunUntil([&] { return halvesAt(500, 200); }))
        << frame->Width() << "x" << frame->Height() << " " << Describe(frame->GetPixel(246, 100));

    // Nothing moves on the page: once the last paint has come (no frame for half a second), no frame
    // follows.
    ASSERT_TRUE(Engine().RunUntilQuiet([&] { return long{Page().FrameCount()}; }, 0.5))
        << "frames kept coming from a still page";
    const int still = Page().FrameCount();
    // Here the wait is meant to run out: a full second must pass without the count moving from the
    // value noted above.
    EXPECT_FALSE(Engine().RunUntilReal([&] { return Page().FrameCount() != still; }, 1.0))
        << "frames came while the page was still";
    Run("document.body.style.background = 'rgb(200,40,40)'");
    // The green half ends at x 250, so 400 lies on the bare body, whose background was just
    // changed.
    EXPECT_TRUE(RunUntil([&] { return NearColor(frame->GetPixel(400, 100), {200, 40, 40, 255}, 6); }))
        << "a change after the stillness was not shown: " << Describe(frame->GetPixel(400, 100)) << " after "
        << Page().FrameCount() - still << " frames";
}

TEST_P(ChromiumPageFramesTest, InputReachesThePage) {
    Page().SetViewportSize(400, 300, 1);
    bool shown = false;
    // Added before the load, since the event comes once per document and would not be repeated for
    // a late listener.
    Page().FirstFrameShown.AddListener([&] { shown = true; });
    LoadAndWait(ServePage(
        "input/page.html",
        PageWithTitle("Input",
                      "<button id='b' style='position:absolute;left:100px;top:100px;width:200px;height:100px'"
                      " onclick='window.clicks = (window.clicks || 0) + 1'>tap</button>"
                      "<input id='field' style='position:absolute;left:0;top:0;width:80px'>"
                      "<div style='height:3000px'></div>")));
    // As in the app, where the page takes taps once it shows: the browser ignores input to a new
    // document until its first frame.
    ASSERT_TRUE(RunUntil([&] { return shown; }));
    // The button spans 100 to 300 across and 100 to 200 down, so this is its centre.
    Page().DispatchMouse(plat::PointerAction::Down, 200, 150, plat::MouseButton::Left, 1);
    Page().DispatchMouse(plat::PointerAction::Up, 200, 150, plat::MouseButton::Left, 1);
    EXPECT_TRUE(RunUntil([&] { return Run("String(window.clicks)") == "1"; }))
        << Run("String(window.clicks)");

    // The click puts the focus into the text field, where the keys that follow will go. It misses
    // the button, so the click count stays at 1.
    Page().DispatchMouse(plat::PointerAction::Down, 10, 10, plat::MouseButton::Left, 1);
    Page().DispatchMouse(plat::PointerAction::Up, 10, 10, plat::MouseButton::Left, 1);
    Page().DispatchKey(plat::KeyAction::Down, "a", "KeyA");
    Page().DispatchKey(plat::KeyAction::Up, "a", "KeyA");
    // These keys carry no key code, only their text. The field then holds "abé", and one Backspace
    // must take away the whole é, though it is two bytes in UTF-8, leaving "ab".
    for (const char* typed : {"b", "é"}) {
        Page().DispatchKey(plat::KeyAction::Down, typed, "");
        Page().DispatchKey(plat::KeyAction::Up, typed, "");
    }
    Page().DispatchKey(plat::KeyAction::Down, "Backspace", "Backspace");
    Page().DispatchKey(plat::KeyAction::Up, "Backspace", "Backspace");
    EXPECT_TRUE(RunUntil([&] { return Run("document.getElementById('field').value") == "ab"; }))
        << Run("document.getElementById('field').value");

    // The tall block in the page gives it room to scroll. Only some movement down is asked for,
    // not an exact distance.
    Page().DispatchWheel(200, 250, 0, 400);
    EXPECT_TRUE(RunUntil([&] { return Run("String(scrollY > 0)") == "true"; }));

    // The button scrolled away with the page. Back at the top it lies under 200,150 again, where
    // the touch goes.
    Run("scrollTo(0, 0)");
    Page().DispatchTouch(plat::PointerAction::Down, {{200, 150, 1}});
    // The list names the fingers still on the screen, so lifting the only one sends an empty list.
    Page().DispatchTouch(plat::PointerAction::Up, {});
    EXPECT_TRUE(RunUntil([&] { return Run("String(window.clicks)") == "2"; })) << "a touch tap clicks too";
}

TEST_F(ChromiumWebPageTest, ThePauseScriptStopsPlayingAudio) {
    Server().WriteFile("media/tone.wav", ToneWav(3));
    LoadAndWait(ServePage("media/page.html",
                          PageWithTitle("Audio", "<audio id='a' src='tone.wav' autoplay loop></audio>")));
    ASSERT_TRUE(RunUntil([&] { return Run("String(!document.getElementById('a').paused)") == "true"; }))
        << "autoplay is on, so the audio starts without a gesture";
    // A second tone outside the document, which the script does not reach, keeps playing: once it has
    // moved on, a paused element had the time to move on too.
    Run("window.control = new Audio('tone.wav'); control.loop = true; control.play(); 'started'");
    // Both tones loop, so neither stops by reaching its end after 3 seconds. The control has to be
    // moving before the pause, or it could not serve as the clock below.
    ASSERT_TRUE(RunUntil([&] { return Run("String(control.currentTime > 0)") == "true"; }))
        << "the control tone does not play";
    Run("document.querySelectorAll('audio,video').forEach(m => m.pause())");
    EXPECT_EQ(Run("String(document.getElementById('a').paused)"), "true");
    const std::string position = Run("document.getElementById('a').currentTime");
    // Noted after the paused element's position was read, so the 0.3 seconds of control playback
    // waited for below lie wholly after that reading.
    Run("window.controlFrom = control.currentTime; 'noted'");
    EXPECT_TRUE(RunUntil([&] { return Run("String(control.currentTime - controlFrom > 0.3)") == "true"; }))
        << "the control tone stopped: the pause is not tested";
    // Both positions are compared as text, so the slightest movement of the paused element fails
    // the test.
    EXPECT_EQ(Run("document.getElementById('a').currentTime"), position);
}

}  // namespace
