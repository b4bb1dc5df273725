// AppVersionChecker against nginx: decisions and their scenes, message choice, store buttons per
// platform, the not-now flow, an unreadable published file going on to the next scene, and the panel's
// widgets driven by taps: the message label, the not-now button and the store buttons.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../engine/ui/UiTestScene.h"
#include "RemoteFixture.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RichText.h"
#include "platform/android/AndroidSystem.h"
#include "platform/android/SimulatedAndroidSystem.h"
#include "remote/AppVersionChecker.h"
#include "remote/AppVersionFile.h"
#include "support/ScopedSingletons.h"
#include "support/UiInput.h"
#include "support/servers/NginxServer.h"
#include "support/servers/ServerProcess.h"

namespace {

// Version 9 is the pivot of these tests: an installed 3 is older, 9 is equal and 10 is newer. Only
// German has a message of its own, so a device set to Italian has to fall back to the neutral MSG
// line.
const std::string kPublished =
    "# published\n9\nIOS: https://apps.apple.com/app/tavolin\nANDROID: "
    "https://play.google.com/store/tavolin\n"
    "MSG: Nouvelle version\nMSG_DE: Neue Version\n";

// Skips children already marked destroyed, so a button the checker has thrown away does not count
// even while it is still listed under its parent.
std::vector<std::string> ChildNames(eng::Transform* parent) {
    std::vector<std::string> names;
    for (eng::Transform* child : parent->Children())
        if (!child->GameObject()->IsDestroyed()) names.push_back(child->GameObject()->Name());
    return names;
}

// Records the links the store buttons open instead of starting a browser, for as long as it lives.
class OpenUrlRecorder {
public:
    // Keeps a reference to `opened`, so the vector must outlive the recorder: declare the vector
    // first. Returning true tells the checker that the link was opened.
    explicit OpenUrlRecorder(std::vector<std::string>& opened) {
        AppVersionChecker::OpenUrl = [&opened](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    // The hook is a static shared by every checker, so it has to be put back. It always goes back
    // to Device::OpenUrl and not to the value found at construction, so two recorders must not be
    // nested.
    ~OpenUrlRecorder() { AppVersionChecker::OpenUrl = &plat::Device::OpenUrl; }
    // A copy would reset the shared hook when the first of the two died, while the other still
    // expected to record.
    OpenUrlRecorder(const OpenUrlRecorder&) = delete;
    OpenUrlRecorder& operator=(const OpenUrlRecorder&) = delete;
};

class AppVersionCheckerTest : public RemoteFixture {
protected:
    // One server serves the whole suite, so files written by one test are still there for the
    // next.
    static void SetUpTestSuite() { http = new testing_support::NginxServer(); }
    static void TearDownTestSuite() {
        delete http;
        http = nullptr;
    }

    // Runs before each test body, as gtest builds a new fixture per test. Rewriting the published
    // file here undoes what an earlier test left on the shared server, and "Next" must be
    // registered before a checker can move on to it.
    AppVersionCheckerTest() {
        RegisterEmptyScene("Next");
        http->WriteFile("TavolinContent/AppVersion.txt", kPublished);
    }

    // Builds a start-up scene with panels, templates, a container and a not-now button, lets
    // `configure` adjust the checker before its first frame, and runs frames until the check decided.
    AppVersionChecker* StartCheck(int installedVersion,
                                  const std::function<void(AppVersionChecker&)>& configure = {}) {
        // The version stands below a comment line, so the checker also has to skip `#` lines in
        // the installed file.
        readOnly.Write("AppVersion.txt", "# installed\n" + std::to_string(installedVersion) + "\n");
        engine.LoadScene("Boot", [&](eng::Scene&) {
            checker = eng::SceneObject::Create("Checker")->AddComponent<AppVersionChecker>();
            checker->remoteTxtUrl = http->Url("TavolinContent/AppVersion.txt");
            checker->notNowSceneName = "Next";
            checker->updatePanel = eng::SceneObject::Create("UpdatePanel");
            checker->upToDatePanel = eng::SceneObject::Create("UpToDatePanel");
            checker->messageTarget =
                eng::SceneObject::Create("Message", checker->updatePanel->GetTransform());
            checker->buttonParent =
                eng::SceneObject::Create("Buttons", checker->updatePanel->GetTransform())->GetTransform();
            // A child that is there before the check. The expected button lists do not contain it,
            // so the checker must empty the container before it adds its own buttons.
            eng::SceneObject::Create("Leftover", checker->buttonParent.Get());
            checker->iosButtonTemplate = eng::SceneObject::Create("IosTemplate");
            checker->androidButtonTemplate = eng::SceneObject::Create("AndroidTemplate");
            checker->notNowButton = eng::SceneObject::Create("NotNow");
            // Chooses hiding the whole button object over greying it. UseScreenWidgets sets this
            // to false, and its tests then look at the button's interactable flag and alpha.
            checker->notNowDeactivateObject = true;
            checker->verboseLogs = true;
            // Comes last, so whatever `configure` sets, even a template changed to null, wins over
            // the defaults above.
            if (configure) configure(*checker);
        });
        // The scene condition ends the wait for runs that leave "Boot" without a decision line, as
        // with a refused file. The log is searched as a whole, so a test that calls StartCheck
        // more than once must clear it in between, or the old decision line ends the wait at once.
        EXPECT_TRUE(engine.RunUntilReal([&] { return DecisionLogged() || ActiveSceneName() != "Boot"; }));
        engine.RunFrames(1);
        // The component belongs to an object of the "Boot" scene, so use the pointer only while
        // that scene is up. A later StartCheck replaces the member with a new checker.
        return checker;
    }
    // Matches the common start of the three decision lines, so it tells that a decision was made
    // but not which one.
    bool DecisionLogged() { return engine.log().ContainsSubstring("[AppVersionChecker] Decision: "); }
    // An empty reference counts as inactive. Only the object's own flag is read, so an object
    // under a hidden parent can still count as active here.
    bool Active(const eng::Ref<eng::SceneObject>& object) { return object && object->ActiveSelf(); }

    // Puts the update panel, the message labels, the not-now button (greyed by a canvas group) and two
    // hidden store templates side by side on a screen canvas with an event system.
    static void UseScreenWidgets(AppVersionChecker& c) {
        using eng::Rect;
        // The widgets made here replace the plain objects StartCheck has already put in the same
        // fields. Those have no Button or label components, so they could not be tapped or read.
        eng::Transform* screen = ui_test::MakeCanvas()->GetTransform();
        ui_test::MakeEventSystem();
        c.updatePanel = ui_test::MakeRect("UpdatePanel", screen, Rect(0, 0, 800, 600));
        c.messageTarget = ui_test::MakeRect("Message", c.updatePanel->GetTransform(), Rect(0, 500, 800, 100));
        // The plain label is created first and is therefore the first child. The message is still
        // expected in the rich one, which shows that the choice goes by the kind of label and not
        // by child order.
        ui_test::MakeRect("Plain", c.messageTarget->GetTransform(), Rect(0, 0, 400, 100))
            ->AddComponent<eng::Text>();
        ui_test::MakeRect("Rich", c.messageTarget->GetTransform(), Rect(400, 0, 400, 100))
            ->AddComponent<eng::RichText>();
        // This container starts empty; the "Leftover" child stays behind in the one it replaces.
        // That is why StoreButton can index the children directly.
        c.buttonParent =
            ui_test::MakeRect("Buttons", c.updatePanel->GetTransform(), Rect(0, 0, 800, 300))->GetTransform();
        // The two templates cover x 50 to 350 and 450 to 750, both at y 50 to 150, and not-now
        // lies at y 350 to 450. Nothing overlaps, so a tap can only hit the button it is meant
        // for. The iOS rich label is left empty and the Android one says "Play", to test both
        // label rules.
        c.iosButtonTemplate = MakeStoreTemplate("IosTemplate", screen, Rect(50, 50, 300, 100), "");
        c.androidButtonTemplate =
            MakeStoreTemplate("AndroidTemplate", screen, Rect(450, 50, 300, 100), "Play");
        // Placed on the canvas and not inside the update panel, so the button can be seen and
        // tapped while that panel is hidden.
        eng::SceneObject* notNow =
            ui_test::MakeImage("NotNow", screen, Rect(300, 350, 200, 100))->GameObject();
        notNow->AddComponent<eng::Button>();
        notNow->AddComponent<eng::CanvasGroup>();
        c.notNowButton = notNow;
        c.notNowDeactivateObject = false;
    }
    // An inactive button with an empty plain label and a rich label holding `richText`.
    static eng::SceneObject* MakeStoreTemplate(const char* name, eng::Transform* parent, eng::Rect area,
                                               const std::string& richText) {
        eng::SceneObject* button = ui_test::MakeImage(name, parent, area)->GameObject();
        button->AddComponent<eng::Button>();
        ui_test::MakeRect("Label", button->GetTransform(), eng::Rect(0, 0, 300, 50))
            ->AddComponent<eng::Text>();
        auto* rich = ui_test::MakeRect("Rich", button->GetTransform(), eng::Rect(0, 50, 300, 50))
                         ->AddComponent<eng::RichText>();
        rich->SetText(richText);
        // The template itself is hidden, so the checker has to activate each copy it makes.
        button->SetActive(false);
        return button;
    }
    // The index is a position in the container, where iOS is 0 and Android 1. `at` throws if a
    // button is missing, so check the child count first.
    eng::SceneObject* StoreButton(size_t index) const {
        return checker->buttonParent->Children().at(index)->GameObject();
    }
    // Also reads rich labels, because GetComponent<Text> finds a RichText too. The named child
    // must exist, since the result of Find is used unchecked.
    static std::string LabelOf(const eng::SceneObject* object, const char* child) {
        return object->GetTransform()->Find(child)->GameObject()->GetComponent<eng::Text>()->GetText();
    }
    // Needs both signs at once. A button that ignores taps but still has alpha 1 is neither greyed
    // nor live, so a half-made change fails whichever helper a test uses. Comparing with == works
    // because 0.5 and 1 are exact in a float.
    bool NotNowGreyed() const {
        return !checker->notNowButton->GetComponent<eng::Button>()->Interactable() &&
               checker->notNowButton->GetComponent<eng::CanvasGroup>()->alpha == 0.5f;
    }
    bool NotNowLive() const {
        return checker->notNowButton->GetComponent<eng::Button>()->Interactable() &&
               checker->notNowButton->GetComponent<eng::CanvasGroup>()->alpha == 1.0f;
    }

    // Bound to the engine of the base fixture, which is built before this member.
    testing_support::UiInput input{engine};
    AppVersionChecker* checker = nullptr;
    static testing_support::NginxServer* http;
};
testing_support::NginxServer* AppVersionCheckerTest::http = nullptr;

TEST_F(AppVersionCheckerTest, NewerPublishedVersionOffersBothStoresOnTheDesktopAndWaitsForNotNow) {
    auto* c = StartCheck(3);

    EXPECT_EQ(c->LocalVersion(), 3);
    EXPECT_EQ(c->RemoteVersion(), 9);
    EXPECT_TRUE(engine.log().Contains("[AppVersionChecker] Decision: REMOTE > LOCAL → ShowUpdatePanel"));
    EXPECT_TRUE(Active(c->updatePanel));
    EXPECT_FALSE(Active(c->upToDatePanel));
    EXPECT_EQ(c->ShownMessage(), "Nouvelle version");
    EXPECT_TRUE(Active(c->messageTarget));
    // Each copy is named "label → link", so one comparison checks the label, the link, the order
    // and that "Leftover" is gone.
    EXPECT_EQ(ChildNames(c->buttonParent.Get()),
              (std::vector<std::string>{"App Store (iOS) → https://apps.apple.com/app/tavolin",
                                        "Google Play (Android) → https://play.google.com/store/tavolin"}));
    EXPECT_TRUE(Active(c->notNowButton));
    // Spare frames in which a wrong automatic move to "Next" would show up.
    engine.RunFrames(5);
    EXPECT_EQ(ActiveSceneName(), "Boot");

    // Called directly because the plain not-now object has no Button component to tap.
    c->OnNotNowClicked();
    EXPECT_FALSE(Active(c->updatePanel));
    EXPECT_TRUE(engine.RunUntil([] { return ActiveSceneName() == "Next"; }, 5));
    EXPECT_TRUE(engine.log().Contains("[AppVersionChecker] NOT NOW clicked."));
}

TEST_F(AppVersionCheckerTest, StoreButtonsFollowThePlatform) {
    using plat::PlatformId;
    auto labels = [](PlatformId platform) {
        std::vector<std::string> found;
        for (const auto& plan : AppVersionChecker::StoreButtonsFor(platform))
            found.push_back(plan.fallbackLabel);
        return found;
    };
    EXPECT_EQ(labels(PlatformId::IOS), std::vector<std::string>{"App Store"});
    EXPECT_EQ(labels(PlatformId::Android), std::vector<std::string>{"Google Play"});
    // With both stores on offer the labels name the platform in brackets; on a phone the single
    // store needs no such hint.
    EXPECT_EQ(labels(PlatformId::Windows),
              (std::vector<std::string>{"App Store (iOS)", "Google Play (Android)"}));

    AppVersionChecker* c = nullptr;
    {
        // The simulated Android system is needed only while StartCheck runs, as the buttons are
        // built by the time it returns. Their names can be read after the block.
        testing_support::ScopedSingletons android;
        android.UseAndroid(std::make_shared<plat::SimulatedAndroidSystem>());
        // Without the iOS template, the test also shows that Android does not depend on it.
        c = StartCheck(3, [](AppVersionChecker& checker) { checker.iosButtonTemplate = nullptr; });
    }
    EXPECT_EQ(ChildNames(c->buttonParent.Get()),
              std::vector<std::string>{"Google Play → https://play.google.com/store/tavolin"});
}

TEST_F(AppVersionCheckerTest, MissingLinkOrTemplateSkipsOnlyThatButton) {
    // A bare link with no "IOS:" key is taken as the iOS one, which is why none of the three
    // warnings speaks of a missing iOS link. Android has no link at all, and the iOS button loses
    // its template below, so each store is skipped for a different reason.
    http->WriteFile("TavolinContent/AppVersion.txt", "9\nhttps://apps.apple.com/only\n");
    auto* c = StartCheck(1, [](AppVersionChecker& checker) { checker.iosButtonTemplate = nullptr; });

    EXPECT_TRUE(ChildNames(c->buttonParent.Get()).empty());
    EXPECT_EQ(engine.log().Count(eng::LogLevel::Warning),
              3u);  // no Android link, no iOS template, no Android URL
    EXPECT_TRUE(engine.log().Contains(
        "[AppVersionChecker] URL absente pour 'Google Play (Android)', bouton non créé."));
}

TEST_F(AppVersionCheckerTest, MessageFollowsTheDeviceLanguageWithFallbacks) {
    struct Case {
        std::string name, forced, locale;
        bool preferNeutral;
        std::string message;
    };
    // The last case reduces " d e " to "de" and so picks MSG_DE although the device is French. In
    // the third, "it" has no MSG_IT line and the neutral text is used.
    const std::vector<Case> cases = {
        {"neutral preferred over the device language", "", "de_DE.UTF-8", true, "Nouvelle version"},
        {"device language", "", "de_DE.UTF-8", false, "Neue Version"},
        {"device language without a message falls back to neutral", "", "it_IT.UTF-8", false,
         "Nouvelle version"},
        {"forced code wins, normalized", " d e ", "fr_FR.UTF-8", false, "Neue Version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setenv("LC_ALL", c.locale.c_str(), 1);
        auto* checker = StartCheck(3, [&](AppVersionChecker& ch) {
            ch.preferNeutralMsg = c.preferNeutral;
            ch.forcedLanguageCode = c.forced;
        });
        EXPECT_EQ(checker->ShownMessage(), c.message);
        // Without this, the next StartCheck would find the old decision line and return before its
        // own check was done.
        engine.log().Clear();
    }
    // The environment belongs to the whole process, so a locale left behind would steer the
    // message choice in later tests.
    unsetenv("LC_ALL");
}

TEST_F(AppVersionCheckerTest, EqualOrNewerInstalledVersionsGoOn) {
    // The half-second delay holds the checker in "Boot" long enough for the panel to be checked
    // before it moves on by itself.
    auto* equal = StartCheck(9, [](AppVersionChecker& c) { c.upToDateDelaySeconds = 0.5f; });
    EXPECT_TRUE(engine.log().Contains(
        "[AppVersionChecker] Decision: REMOTE == LOCAL → ShowUpToDatePanel + AutoContinue"));
    EXPECT_TRUE(Active(equal->upToDatePanel));
    EXPECT_FALSE(Active(equal->updatePanel));
    EXPECT_EQ(ActiveSceneName(), "Boot");
    EXPECT_TRUE(engine.RunUntilReal([] { return ActiveSceneName() == "Next"; }, 5));

    engine.log().Clear();
    StartCheck(10);
    EXPECT_TRUE(engine.log().Contains("[AppVersionChecker] Decision: REMOTE < LOCAL"));
    EXPECT_TRUE(engine.RunUntil([] { return ActiveSceneName() == "Next"; }, 5));

    engine.log().Clear();
    // With the same versions as the run before, only this switch differs, so it alone must keep
    // the scene in place.
    StartCheck(10, [](AppVersionChecker& c) { c.continueWhenLocalIsNewer = false; });
    engine.RunFrames(5);
    EXPECT_EQ(ActiveSceneName(), "Boot");
}

TEST_F(AppVersionCheckerTest, UnreadablePublishedFileWarnsAndGoesOn) {
    // A port picked as free has no listener, so the connection itself fails. The other two
    // addresses do answer: one with status 404, one with a file of nothing but white space.
    const std::string closed =
        "http://127.0.0.1:" + std::to_string(testing_support::PickFreeLoopbackPort()) + "/AppVersion.txt";
    http->WriteFile("TavolinContent/blank.txt", " \n\n");
    for (const std::string& url : {closed, http->StatusUrl(404), http->Url("TavolinContent/blank.txt")}) {
        SCOPED_TRACE(url);
        engine.log().Clear();
        StartCheck(3, [&](AppVersionChecker& checker) { checker.remoteTxtUrl = url; });
        EXPECT_TRUE(engine.RunUntil([] { return ActiveSceneName() == "Next"; }, 5));
        EXPECT_TRUE(
            engine.log().Contains("[AppVersionChecker] Remote AppVersion introuvable ou vide: " + url));
    }
}

TEST_F(AppVersionCheckerTest, PublishedLinesTensOfThousandsOfCharactersLongAreReadInOnePass) {
    struct Case {
        const char* name;
        std::string content;
        int remoteVersion;
    };
    // The long number does not fit an int, so its line is passed over and 9 is read from the next.
    // In the last case the `#` line does not count, which makes the row of fives the fifth line;
    // it must not displace the 9 already found.
    const std::vector<Case> cases = {
        {"a number too long for 32 bits, then the real one", std::string(30000, '7') + "\n9\n", 9},
        {"a digit, spaces and a word", "9" + std::string(30000, ' ') + "x\n", 9},
        {"a long link line after the version", "9\nhttps://" + std::string(30000, 'a') + "\n", 9},
        {"a long fifth line", "9\n#\na\nb\nc\n" + std::string(30000, '5') + " \n", 9},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        http->WriteFile("TavolinContent/AppVersion.txt", c.content);
        engine.log().Clear();
        EXPECT_EQ(StartCheck(3)->RemoteVersion(), c.remoteVersion);
        EXPECT_TRUE(engine.log().Contains("[AppVersionChecker] Decision: REMOTE > LOCAL → ShowUpdatePanel"));
    }
}

TEST_F(AppVersionCheckerTest, PublishedFileOverSixtyFourKibibytesIsRefusedAndStartUpGoesOn) {
    const std::string url = http->Url("TavolinContent/AppVersion.txt");
    const std::string head = "9\n#";
    // The last size accepted and the first refused, 65536 and 65537 bytes.
    for (std::size_t size : {AppVersionFile::MAX_FILE_BYTES, AppVersionFile::MAX_FILE_BYTES + 1}) {
        SCOPED_TRACE(size);
        // The filler goes into a comment line and `size` includes the three bytes of `head`, so
        // both files still say version 9 and only their length differs.
        http->WriteFile("TavolinContent/AppVersion.txt", head + std::string(size - head.size(), 'x'));
        engine.log().Clear();
        StartCheck(3);
        const bool refused = size > AppVersionFile::MAX_FILE_BYTES;
        EXPECT_EQ(engine.log().Contains("[AppVersionChecker] Decision: REMOTE > LOCAL → ShowUpdatePanel"),
                  !refused);
        EXPECT_EQ(engine.log().Contains("[AppVersionChecker] Fichier de version trop gros, ignoré: " + url +
                                        " (65537 octets, au plus 65536)"),
                  refused);
        // No extra waiting is needed: for a refused file it is the move to "Next" that ends the
        // wait in StartCheck.
        EXPECT_EQ(ActiveSceneName() == "Next", refused);
    }
}

TEST_F(AppVersionCheckerTest, MissingInstalledFileCountsAsZeroAndNoTargetSceneStays) {
    // StartCheck still writes a file with version 0, but the checker is pointed at another name.
    // The zero alone would prove little, so the logged error below is what shows that the file was
    // missed.
    auto* c = StartCheck(0, [](AppVersionChecker& checker) {
        checker.localStreamingFileName = "absent.txt";
        checker.notNowSceneName = "";
    });
    EXPECT_EQ(c->LocalVersion(), 0);
    EXPECT_TRUE(Active(c->updatePanel));
    EXPECT_EQ(engine.log().Count(eng::LogLevel::Error), 1u);
    c->OnNotNowClicked();
    // Gives a wrongly started scene load time to appear before the scene is checked.
    engine.RunFrames(3);
    EXPECT_EQ(ActiveSceneName(), "Boot");
    EXPECT_TRUE(
        engine.log().Contains("[AppVersionChecker] Aucune scène cible n’est définie (nom ou index)."));
}

TEST_F(AppVersionCheckerTest, UpdatePanelShowsTheMessageInTheRichLabelAndTheNotNowTapGoesOn) {
    StartCheck(3, UseScreenWidgets);
    EXPECT_EQ(LabelOf(checker->messageTarget.Get(), "Rich"), "Nouvelle version");
    EXPECT_EQ(LabelOf(checker->messageTarget.Get(), "Plain"), "") << "the rich label comes first";
    EXPECT_TRUE(NotNowLive());

    input.TapObject(checker->notNowButton.Get());
    EXPECT_FALSE(Active(checker->updatePanel));
    EXPECT_TRUE(engine.RunUntil([] { return ActiveSceneName() == "Next"; }, 5));
    const auto lines = engine.log().Texts();
    // Counts the lines, as a plain search would not notice one tap being handled twice.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[AppVersionChecker] NOT NOW clicked."), 1);
}

TEST_F(AppVersionCheckerTest, NotNowIsGreyedWhileUpToDateAndATapDoesNothing) {
    StartCheck(9, [](AppVersionChecker& c) {
        UseScreenWidgets(c);
        // Puts the automatic move far out of reach, so that leaving "Boot" could only come from
        // the tap.
        c.upToDateDelaySeconds = 1000;
    });
    EXPECT_TRUE(NotNowGreyed());
    input.TapObject(checker->notNowButton.Get());
    engine.RunFrames(3);
    EXPECT_EQ(ActiveSceneName(), "Boot");
    EXPECT_FALSE(engine.log().ContainsSubstring("NOT NOW clicked."));
}

TEST_F(AppVersionCheckerTest, StoreButtonCopiesShowTheirLabelsAndOpenTheirLinks) {
    std::vector<std::string> opened;
    OpenUrlRecorder recorder(opened);
    StartCheck(3, UseScreenWidgets);

    // Stops the test here when a button is missing, because StoreButton would throw on the index.
    ASSERT_EQ(checker->buttonParent->Children().size(), 2u);
    EXPECT_TRUE(StoreButton(0)->ActiveInHierarchy()) << "the copy of a hidden template shows";
    EXPECT_EQ(LabelOf(StoreButton(0), "Label"), "App Store (iOS)");
    EXPECT_EQ(LabelOf(StoreButton(0), "Rich"), "App Store (iOS)");
    EXPECT_EQ(LabelOf(StoreButton(1), "Label"), "Google Play (Android)");
    EXPECT_EQ(LabelOf(StoreButton(1), "Rich"), "Play") << "a label the template fills keeps its text";

    // Tapped in the reverse of their order, so the recorded list shows that each copy carries its
    // own link.
    input.TapObject(StoreButton(1));
    input.TapObject(StoreButton(0));
    EXPECT_EQ(opened, (std::vector<std::string>{"https://play.google.com/store/tavolin",
                                                "https://apps.apple.com/app/tavolin"}));
    EXPECT_EQ(ActiveSceneName(), "Boot") << "a store button leaves the app where it is";
}

}  // namespace
