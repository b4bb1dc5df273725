// The channel form: new and edited channels saved with their fields, the identifier rules, the
// refusals with their toasts, the button states, the picker entries and the switched object lists,
// one save per opening, the category choices and the thumbnail preview.
#include <gtest/gtest.h>

#include <functional>

#include "EditingFixture.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/ui/RectTransform.h"
#include "masking/GlobalMaskingSettings.h"
#include "masking/WebViewMaskPanelsController.h"
#include "parent/ParentAdminModeService.h"
#include "platform/files/Files.h"

using namespace eng;

namespace {

using ChannelFormViewTest = EditingFixture;

// Exercises the channel form from typing to storage, with real catalogue files and fake web pages.
// Each test starts a catalogue, builds the screens, opens the form with NewEmpty or Edit, types
// into the fields and triggers an action. It then reads the outcome from the catalogue, the JSON
// on disk, the toasts or the active objects. The catalogue and the toast stack live for a whole
// test, so saves made earlier in a test affect the identifiers and counts expected later in it.
// Settings that the form needs as it wakes go through the callback given to BuildScreens.
TEST_F(ChannelFormViewTest, ANewChannelIsSavedWithItsTrimmedFieldsAndTheListIsShownAgain) {
    StartCatalogue({{"zoo", "Zoo"}});
    BuildScreens();
    form->NewEmpty();
    Type(nameField, "  Les Amis du Zoo!  ");
    Type(urlField, "  https://amis.example/zoo ");
    Type(categoryField, " Animaux ");
    Type(tagsField, " lions , ,tigres,,ours, ");
    Type(languagesField, "fr, en");
    enabledToggle->SetIsOn(false);

    form->SaveAndQuit();

    // No identifier was typed, so it comes from the title: lower case, spaces turned into hyphens
    // and the "!" dropped.
    std::shared_ptr<ChannelItem> saved = catalogue->GetById("les-amis-du-zoo");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->name, "Les Amis du Zoo!");
    EXPECT_EQ(saved->url, "https://amis.example/zoo");
    EXPECT_EQ(saved->category, "Animaux");
    // The text is cut at the commas, each piece is trimmed and blank pieces are dropped: " lions ,
    // ,tigres,,ours, " has six pieces, of which three remain.
    EXPECT_EQ(saved->tags, (std::vector<std::string>{"lions", "tigres", "ours"}));
    EXPECT_EQ(saved->lang, (std::vector<std::string>{"fr", "en"}));
    EXPECT_FALSE(saved->enabled);
    // No picture was chosen, so the channel gets this default image and aspect ratio.
    EXPECT_EQ(saved->image.src, "local://Channels/Images/ChannelScreenshotBase.jpg");
    EXPECT_EQ(saved->image.aspect, "16:9");
    EXPECT_TRUE(catalogue->IsUserChannel("les-amis-du-zoo"));
    // Reads the file itself, because finding the channel in the catalogue would only prove that it
    // is in memory.
    EXPECT_NE(text::IndexOf(*plat::ReadAllText(catalogue->UserJsonPath()), "les-amis-du-zoo"),
              std::string::npos);

    EXPECT_EQ(Toasts(), (std::vector<ShownToast>{{"SuccessSaved", "Configuration sauvegardée",
                                                  "“Les Amis du Zoo!” enregistrée."}}));
    // BuildScreens leaves the form showing, so these two checks prove that the save itself
    // switched the screens.
    EXPECT_TRUE(listCanvas->ActiveSelf());
    EXPECT_FALSE(formCanvas->ActiveSelf());

    // Opened again, the lists show joined by "," only.
    form->Edit(saved);
    EXPECT_EQ(tagsField->GetText(), "lions,tigres,ours");
    EXPECT_EQ(languagesField->GetText(), "fr,en");
    EXPECT_EQ(idField->GetText(), "les-amis-du-zoo");
    EXPECT_FALSE(enabledToggle->IsOn());
}

// Covers where an identifier comes from and how a clash is settled. A typed identifier wins once
// trimmed, and a blank one falls back to the title. A taken identifier gets the first free number,
// counting from 2.
TEST_F(ChannelFormViewTest, IdentifiersComeFromTheTitleAndAreMadeUniqueInTurn) {
    StartCatalogue({{"zoo", "Zoo"}, {"mix", "Mix"}});
    BuildScreens();
    struct Case {
        // "Éveil & Jeux" gives "veil--jeux": the accented capital and the "&" are dropped, while
        // the spaces on each side of the "&" become one hyphen each and are not merged. In "A/B"
        // the slash becomes a hyphen. " mix " is trimmed first, then clashes with the base channel
        // and becomes "mix-2".
        const char* name;
        const char* typedId;
        const char* expectedId;
    };
    // In order: each saved channel takes its identifier for the cases after it.
    const Case cases[] = {
        {"Zoo", "", "zoo-2"},
        {"Zoo", "", "zoo-3"},
        {"  Les Amis du Zoo!  ", "   ", "les-amis-du-zoo"},
        {"Éveil & Jeux", "", "veil--jeux"},
        {"A/B", "", "a-b"},
        {"Autre", " mix ", "mix-2"},
        {"Mine", " my-own-id ", "my-own-id"},
    };
    for (const Case& c : cases) {
        // Names the failing row in the output; "Zoo" stands twice, so the expected identifier
        // tells those two apart.
        SCOPED_TRACE(c.name);
        form->NewEmpty();
        Type(nameField, c.name);
        Type(idField, c.typedId);
        form->SaveAndQuit();
        std::shared_ptr<ChannelItem> saved = catalogue->GetById(c.expectedId);
        ASSERT_TRUE(saved);
        EXPECT_EQ(saved->name, text::Trim(c.name));
    }
    // Two base channels and seven saved ones make nine, so no save replaced an existing channel.
    EXPECT_EQ(catalogue->GetAll(false).size(), 2u + std::size(cases));
}

TEST_F(ChannelFormViewTest,
       EditingKeepsItsOwnIdentifierTakesTheFirstFreeOneForAnotherAndQuittingChangesNothing) {
    // "mix-2" is taken from the start, so that a clash on "mix" has to skip a number.
    StartCatalogue({{"zoo", "Zoo"}, {"mix", "Mix"}, {"mix-2", "Mix 2"}});
    BuildScreens();

    // The identifier field is left alone while the title changes. The channel must not clash with
    // itself, nor take a new identifier from its new title.
    form->Edit(catalogue->GetById("zoo"));
    Type(nameField, "Zoo des bois");
    form->SaveAndQuit();
    ASSERT_TRUE(catalogue->GetById("zoo"));
    EXPECT_EQ(catalogue->GetById("zoo")->name, "Zoo des bois");
    // The address was not touched, so it must still be the one StartCatalogue made from the
    // identifier.
    EXPECT_EQ(catalogue->GetById("zoo")->url, "https://zoo.example/");
    EXPECT_FALSE(catalogue->GetById("zoo-2"));

    form->Edit(catalogue->GetById("zoo"));
    // "mix" and "mix-2" both belong to other channels, so the first free identifier is "mix-3".
    Type(idField, "mix");
    form->SaveAndQuit();
    EXPECT_TRUE(catalogue->GetById("mix-3"));

    form->Edit(catalogue->GetById("mix"));
    Type(nameField, "Changed");
    Type(urlField, "https://changed.example/");
    // The typed values must reach neither the catalogue's item nor the user's own list, which is
    // why IsUserChannel is checked as well as the fields.
    form->QuitWithoutSaving();
    EXPECT_EQ(catalogue->GetById("mix")->name, "Mix");
    EXPECT_EQ(catalogue->GetById("mix")->url, "https://mix.example/");
    EXPECT_FALSE(catalogue->IsUserChannel("mix"));
    EXPECT_TRUE(listCanvas->ActiveSelf());
}

// One opening of the form allows one successful save. Without that rule a double tap would find
// "ferme" taken by the first save and store a copy as "ferme-2".
TEST_F(ChannelFormViewTest, ASecondSaveBeforeTheFormOpensAgainStoresNothing) {
    StartCatalogue({{"zoo", "Zoo"}});
    BuildScreens();
    form->NewEmpty();
    Type(nameField, "Ferme");
    form->SaveAndQuit();
    form->SaveAndQuit();
    EXPECT_TRUE(catalogue->GetById("ferme"));
    EXPECT_FALSE(catalogue->GetById("ferme-2")) << "the second tap stored it again";
    EXPECT_EQ(catalogue->GetAll(false).size(), 2u);
    // The second call is silent too: it shows neither another success nor a refusal.
    EXPECT_EQ(Toasts().size(), 1u);

    // Opened again, the form saves again.
    form->Edit(catalogue->GetById("ferme"));
    Type(nameField, "Ferme des bois");
    form->SaveAndQuit();
    EXPECT_EQ(catalogue->GetById("ferme")->name, "Ferme des bois");
}

// Identifiers are compared without regard to letter case but stored as they were typed, so the
// number is added to the typed spelling.
TEST_F(ChannelFormViewTest, AnIdentifierDifferingOnlyByLetterCaseIsTakenLikeTheSameOne) {
    StartCatalogue({{"Zoo", "Zoo"}, {"mix-2", "Mix 2"}});
    BuildScreens();
    struct Case {
        const char* typedId;
        const char* expectedId;
    };
    // The rows build on each other. "ZOO" clashes with "Zoo", and "ZOO-2" with the "zoo-2" saved
    // just before, which gives "ZOO-3". "MIX" is free because only "mix-2" exists. "Mix" then
    // clashes with "MIX", and "Mix-2" with "mix-2", which gives "Mix-3".
    for (Case c : {Case{"zoo", "zoo-2"}, Case{"ZOO", "ZOO-3"}, Case{"MIX", "MIX"}, Case{"Mix", "Mix-3"}}) {
        SCOPED_TRACE(c.typedId);
        form->NewEmpty();
        Type(nameField, "Nouveau");
        Type(idField, c.typedId);
        form->SaveAndQuit();
        EXPECT_TRUE(catalogue->GetById(c.expectedId));
    }
    ASSERT_TRUE(catalogue->GetById("Zoo"));
    EXPECT_EQ(catalogue->GetById("Zoo")->name, "Zoo") << "the base channel was replaced";

    // A channel keeps its identifier, as it was written, when it is typed in another case.
    form->Edit(catalogue->GetById("Zoo"));
    Type(idField, "zoo");
    Type(nameField, "Zoo des bois");
    form->SaveAndQuit();
    EXPECT_EQ(catalogue->GetById("Zoo")->name, "Zoo des bois");
    // Two base channels and four saved ones make six; the edit that typed "zoo" added none.
    EXPECT_EQ(catalogue->GetAll(false).size(), 6u);
}

TEST_F(ChannelFormViewTest, TheCategoryListOffersEachExistingCategoryOnceAndAPickFillsTheField) {
    StartCatalogue({{"zoo", "Zoo"}, {"mix", "Mix"}, {"farm", "Farm"}, {"blank", "Blank"}});
    // Writes straight into the catalogue's shared items, since the base list written by
    // StartCatalogue has no categories. The "blank" channel keeps none, to show that it adds no
    // entry.
    catalogue->GetById("zoo")->category = "Animaux";
    catalogue->GetById("mix")->category = " animaux ";
    catalogue->GetById("farm")->category = "Chansons";
    // Captured by reference because the dropdown is only made inside the callback, which runs
    // while the form is still asleep.
    Dropdown* picker = nullptr;
    BuildScreens([&picker](ChannelFormView& view) {
        picker = SceneObject::CreateWith<RectTransform>("CategoryPicker")->AddComponent<Dropdown>();
        view.categoryDropdown = picker;
    });
    form->NewEmpty();
    // "Animaux" and " animaux " count as one category, as spaces around the name and letter case
    // are ignored. Four channels therefore give two entries, and the first spelling is the one
    // offered.
    ASSERT_EQ(picker->options.size(), 2u);
    EXPECT_EQ(picker->options[0].text, "Animaux");
    EXPECT_EQ(picker->options[1].text, "Chansons");

    picker->onItemPicked.Invoke(1);
    EXPECT_EQ(categoryField->GetText(), "Chansons");
    // Typing over the picked text leaves the picker on the same entry, so the next pick repeats
    // index 1 and must still fill the field.
    Type(categoryField, "Chansonnettes");
    picker->onItemPicked.Invoke(1);
    EXPECT_EQ(categoryField->GetText(), "Chansons") << "the same pick again writes it again";
}

TEST_F(ChannelFormViewTest, TheThumbnailPreviewShowsTheChosenPicture) {
    StartCatalogue({{"zoo", "Zoo"}});
    RawImage* preview = nullptr;
    BuildScreens([&preview](ChannelFormView& view) {
        preview = SceneObject::CreateWith<RectTransform>("Preview")->AddComponent<RawImage>();
        view.thumbnailPreview = preview;
    });
    const std::vector<uint8_t> png = PngOf(12, 6, {200, 30, 30, 255});
    persistent.Write("Channels/Images/UserCaptures/cap.png", std::string(png.begin(), png.end()));
    form->NewEmpty();
    form->SetImageFromPicker("local://Channels/Images/UserCaptures/cap.png");
    // Runs the engine until the texture is there, so the test does not depend on the picture
    // loading within the call.
    ASSERT_TRUE(engine.RunUntilReal([&] { return preview->GetTexture() != nullptr; }));
    EXPECT_EQ(preview->GetTexture()->Width(), 12);
    // The size and the red value come from the PNG made above, which tells this picture from a
    // placeholder.
    EXPECT_EQ(preview->GetTexture()->GetPixel(3, 3).r, 200);
}

// A title that leaves nothing usable for an identifier gets "chaine-" and the first free number,
// counting from 1. A form with no name at all is refused instead, even when an address was typed.
TEST_F(ChannelFormViewTest, NamesWithoutLatinLettersAreNumberedAndSavedAndANamelessOneIsRefused) {
    StartCatalogue({{"zoo", "Zoo"}, {"chaine-2", "Taken"}});
    BuildScreens();
    form->NewEmpty();
    Type(urlField, "https://nameless.example/");
    form->SaveAndQuit();
    // Only the two base channels are there, so the refused save stored nothing.
    EXPECT_EQ(catalogue->GetAll(false).size(), 2u);
    EXPECT_EQ(Toasts().back(), (ShownToast{"warning", "Nom manquant", "Donnez un nom à la chaîne pour l’enregistrer."}));
    EXPECT_TRUE(formCanvas->ActiveSelf());

    const char* names[] = {"Мультфильмы", "アニメ", "رسوم", "Κινούμενα", "🦁🐯", "!!! ???"};
    const char* expectedIds[] = {"chaine-1", "chaine-3", "chaine-4", "chaine-5", "chaine-6", "chaine-7"};
    for (size_t i = 0; i < std::size(names); ++i) {
        SCOPED_TRACE(names[i]);
        form->NewEmpty();
        Type(nameField, names[i]);
        Type(urlField, "https://numbered.example/");
        form->SaveAndQuit();
        auto saved = catalogue->GetById(expectedIds[i]);
        ASSERT_TRUE(saved);
        // The name is stored as typed; only the identifier falls back to a number.
        EXPECT_EQ(saved->name, names[i]);
    }
    EXPECT_NE(text::IndexOf(*plat::ReadAllText(catalogue->UserJsonPath()), "chaine-7"), -1);
    EXPECT_EQ(catalogue->GetAll(false).size(), 2u + std::size(names));
}

TEST_F(ChannelFormViewTest, ASaveThatCannotBeWrittenSaysSoAndKeepsTheFormAndWhatWasTyped) {
    StartCatalogue({{"zoo", "Zoo"}});
    BuildScreens();
    // The atomic write's temporary file cannot be made where a folder of that name stands.
    auto blocker = catalogue->UserJsonPath();
    blocker += ".tmp";
    // The folder is given a child because a folder that is not empty cannot be deleted by a plain
    // remove, so it stays in the way.
    std::filesystem::create_directories(blocker / "in-the-way");
    // Taken before the attempt, to prove afterwards that the failed save left the stored list as
    // it was.
    const auto before = plat::ReadAllText(catalogue->UserJsonPath());

    form->NewEmpty();
    Type(nameField, "Les Amis du Zoo");
    Type(urlField, "https://amis.example/");
    form->SaveAndQuit();

    auto toasts = Toasts();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0].key, "error");
    EXPECT_EQ(toasts[0].title, "Enregistrement impossible");
    // Only the part of the message that names the channel is checked, so the wording after it can
    // change freely.
    EXPECT_NE(toasts[0].message.find("“Les Amis du Zoo” n’a pas été enregistrée"), std::string::npos);
    EXPECT_TRUE(formCanvas->ActiveSelf());
    EXPECT_EQ(nameField->GetText(), "Les Amis du Zoo");
    EXPECT_FALSE(catalogue->GetById("les-amis-du-zoo")) << "the list holds only what is on disk";
    EXPECT_EQ(plat::ReadAllText(catalogue->UserJsonPath()), before);

    std::filesystem::remove_all(blocker);
    // Saves again without reopening the form. A failed save must not use up the single save of
    // this opening, nor reserve the identifier, or the retry would store nothing or end up as
    // "les-amis-du-zoo-2".
    form->SaveAndQuit();
    EXPECT_TRUE(catalogue->GetById("les-amis-du-zoo"));
    EXPECT_FALSE(catalogue->GetById("les-amis-du-zoo-2"));
    EXPECT_EQ(Toasts().back().key, "SuccessSaved");
}

// Each row lacks exactly one condition and meets the others its action needs, so the toast shows
// which check refused the request.
TEST_F(ChannelFormViewTest, IncompleteRequestsAreRefusedWithTheirToastAndOpenNothing) {
    StartCatalogue({});
    BuildScreens();
    auto* parentObject = SceneObject::Create("ParentMode");
    auto* parentMode = parentObject->AddComponent<ParentAdminModeService>();
    // With an instance in the scene, its own switch is what the loop sets for each row.
    auto* masking = SceneObject::Create("Masking")->AddComponent<GlobalMaskingSettings>();

    struct Case {
        const char* what;
        bool parent;
        bool maskingOn;
        const char* url;
        std::function<void(ChannelFormView&)> action;
        ShownToast toast;
    };
    const Case cases[] = {
        {"capture without URL",
         true,
         true,
         "   ",
         [](ChannelFormView& f) { f.OnCaptureClicked(); },
         {"info", "URL manquante", "Renseigne l’URL de la chaîne avant de capturer."}},
        {"masks outside parent mode",
         false,
         true,
         "https://a.example/",
         [](ChannelFormView& f) { f.OnEditMaskedZonesClicked_SimpleReuse(); },
         {"info", "Mode Parent requis", "Valide le code PIN Parent pour éditer les zones masquables."}},
        {"masks with masking off",
         true,
         false,
         "https://a.example/",
         [](ChannelFormView& f) { f.OnEditMaskedZonesClicked_SimpleReuse(); },
         {"info", "Masquage global désactivé",
          "Activez le masquage dans Paramètres Parent pour utiliser cette fonction."}},
        {"masks without URL",
         true,
         true,
         "",
         [](ChannelFormView& f) { f.OnEditMaskedZonesClicked_SimpleReuse(); },
         {"info", "URL manquante", "Définis d’abord l’URL de la chaîne avant de configurer les masques."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.parent)
            parentMode->Enter();
        else
            parentMode->Exit();
        masking->SetEnabled(c.maskingOn);
        form->NewEmpty();
        Type(urlField, c.url);
        // Toasts of earlier rows are still on the stack, so the check is that this action adds
        // exactly one.
        size_t before = Toasts().size();
        c.action(*form);
        std::vector<ShownToast> shown = Toasts();
        ASSERT_EQ(shown.size(), before + 1);
        EXPECT_EQ(shown.back(), c.toast);
        EXPECT_FALSE(overlayObject->ActiveSelf());
    }
    // The fake page records every address it is told to load; an empty record means that no
    // refused request got as far as the router.
    EXPECT_TRUE(page->LoadedUrls().empty());
}

TEST_F(ChannelFormViewTest, ButtonStatesFollowTheUrlFieldAndGlobalMasking) {
    StartCatalogue({});
    // Browsing is tied to the address field here; the end of the test turns the option back on to
    // show the difference.
    BuildScreens([](ChannelFormView& f) { f.alwaysEnableBrowse = false; });
    form->NewEmpty();
    EXPECT_FALSE(captureButton->Interactable());
    EXPECT_FALSE(browseButton->Interactable());
    // An address made only of spaces and tabs counts as empty.
    Type(urlField, "  \t ");
    EXPECT_FALSE(captureButton->Interactable());
    Type(urlField, "https://a.example/");
    EXPECT_TRUE(captureButton->Interactable());
    EXPECT_TRUE(browseButton->Interactable());

    // Without a masking instance the stored switch decides, on when nothing is stored.
    EXPECT_TRUE(editMasksButton->Interactable());
    GlobalMaskingSettings::SetEnabledPersisted(false);
    // The stored switch was changed behind the form's back, so the buttons have to be refreshed by
    // hand. Typing in the address field refreshes them by itself.
    form->UpdateButtonsState();
    EXPECT_FALSE(editMasksButton->Interactable());

    form->alwaysEnableBrowse = true;
    Type(urlField, "");
    EXPECT_TRUE(browseButton->Interactable());
    EXPECT_FALSE(captureButton->Interactable());
}

TEST_F(ChannelFormViewTest, PickerEntriesOpenTheTypedUrlOrTheSearchPageAndBackReturnsToTheForm) {
    StartCatalogue({});
    BuildScreens([](ChannelFormView& f) { f.educationalSearchUrl = "https://search.example/"; });
    form->NewEmpty();

    // The address field is empty, so browsing falls back to the search page.
    form->OnBrowseClicked();
    WaitForPage();
    // The page may exist before the address has been sent to it, so a few more frames are run
    // before the record is read.
    engine.RunFrames(2);
    EXPECT_EQ(page->LoadedUrls(), (std::vector<std::string>{"https://search.example/"}));
    EXPECT_TRUE(overlayObject->ActiveSelf());
    EXPECT_TRUE(webViewCanvas->ActiveSelf());
    // The form's canvas stays active and the form is hidden through its group instead: transparent
    // and letting touches through. Switching the canvas off would also switch off the form, which
    // has to handle the way back.
    EXPECT_TRUE(formCanvas->ActiveSelf());
    EXPECT_FALSE(listCanvas->ActiveSelf());
    EXPECT_FLOAT_EQ(form->formCg->alpha, 0);
    EXPECT_FALSE(form->formCg->blocksRaycasts);

    form->BackFromWebPicker();
    EXPECT_FALSE(overlayObject->ActiveSelf());
    EXPECT_FLOAT_EQ(form->formCg->alpha, 1);
    EXPECT_TRUE(form->formCg->interactable);

    Type(urlField, "  https://typed.example/page ");
    form->OnCaptureClicked();
    engine.RunFrames(3);
    // The typed address is trimmed before it is loaded, and it takes precedence over the search
    // page.
    EXPECT_EQ(page->LoadedUrls().back(), "https://typed.example/page");

    // The choose entry opens the picker on the page as it is.
    form->BackFromWebPicker();
    size_t loads = page->LoadedUrls().size();
    form->OpenWebPickerOnly();
    engine.RunFrames(3);
    EXPECT_TRUE(overlayObject->ActiveSelf());
    EXPECT_EQ(page->LoadedUrls().size(), loads);
}

// The form switches listed objects on or off while it is active and puts them back later. An entry
// that is the form's own object or one of its ancestors is skipped with a log line, because
// switching it off would stop the form itself.
TEST_F(ChannelFormViewTest, SwitchedListsSpareTheHostAndItsAncestorsAndAreRestored) {
    StartCatalogue({});
    SceneObject* shownWhileEditing = SceneObject::Create("Hint");
    shownWhileEditing->SetActive(false);
    SceneObject* hiddenWhileEditing = SceneObject::Create("Banner");
    SceneObject* hiddenInPicker = SceneObject::Create("Toolbar");
    BuildScreens([&](ChannelFormView& f) {
        f.restoreWhenFormDisabled = true;
        f.forceEnableOnActive = {shownWhileEditing};
        // The parent here is the form canvas, an ancestor that must be skipped while "Banner"
        // beside it is still switched off.
        f.forceDisableOnActive = {hiddenWhileEditing, f.GameObject()->GetTransform()->Parent()->GameObject()};
        f.disableWhileInWebPicker = {hiddenInPicker, f.GameObject()};
    });
    // Nothing has been opened yet: the lists are applied as soon as the form wakes inside
    // BuildScreens.
    EXPECT_TRUE(shownWhileEditing->ActiveSelf());
    EXPECT_FALSE(hiddenWhileEditing->ActiveSelf());
    EXPECT_TRUE(formCanvas->ActiveSelf());
    EXPECT_TRUE(
        engine.log().Contains("[ChannelFormView] Ignoré: tentative de désactiver 'ChannelFormCanvas' qui est "
                              "l’hôte ou un de ses ancêtres."));

    form->OpenWebPickerOnly();
    EXPECT_FALSE(hiddenInPicker->ActiveSelf());
    EXPECT_TRUE(form->GameObject()->ActiveSelf());
    EXPECT_TRUE(
        engine.log().Contains("[ChannelFormView] Ignoré: tentative de désactiver 'Form' qui est l’hôte ou un "
                              "de ses ancêtres (WebPicker)."));
    // The picker has its own list, which is undone on the way back while the form's lists stay
    // applied.
    form->BackFromWebPicker();
    EXPECT_TRUE(hiddenInPicker->ActiveSelf());

    // Each object returns to its state from before the form woke: "Hint" off and "Banner" on. This
    // depends on restoreWhenFormDisabled, set above.
    form->SetEnabled(false);
    EXPECT_FALSE(shownWhileEditing->ActiveSelf());
    EXPECT_TRUE(hiddenWhileEditing->ActiveSelf());
}

}  // namespace

namespace {

TEST_F(ChannelFormViewTest, TheMaskSetUpOpensThePageStartsTheEditorAndEndsBackOnTheForm) {
    StartCatalogue({});
    auto* parentMode = SceneObject::Create("ParentMode")->AddComponent<ParentAdminModeService>();
    // Parent mode comes first because the form refuses to set up masks outside it.
    parentMode->Enter();
    SceneObject* masksObject = SceneObject::Create("Masks");
    // Kept inactive so that the controller wakes only once it has its router, which does not exist
    // before BuildScreens.
    masksObject->SetActive(false);
    auto* masks = masksObject->AddComponent<WebViewMaskPanelsController>();
    parentMode->KeepInformed(masks, &WebViewMaskPanelsController::SetParentMode);
    BuildScreens([&](ChannelFormView& f) { f.masksController = masks; });
    masks->router = router;
    masksObject->SetActive(true);
    form->NewEmpty();
    Type(urlField, "  https://video.example/show ");

    form->OnEditMaskedZonesClicked_SimpleReuse();
    WaitForPage();
    // Editing starts some frames after the request, once the page is up, so the test waits for it;
    // ending it too early would prove nothing.
    ASSERT_TRUE(engine.RunUntil([&] { return masks->IsEditMode(); }));
    EXPECT_EQ(page->LoadedUrls().back(), "https://video.example/show");
    // The page is opened for the mask editor, so the picker overlay must stay closed.
    EXPECT_FALSE(overlayObject->ActiveSelf());

    form->OnEndEditMaskedZonesClicked();
    EXPECT_FALSE(masks->IsEditMode());
    // Uses the same toast key as a saved channel, so the message is what tells the two apart.
    EXPECT_EQ(Toasts().back(),
              (ShownToast{"SuccessSaved", "Configuration sauvegardée",
                          "Les zones masquables ont été enregistrées pour cette plateforme."}));
    EXPECT_FLOAT_EQ(form->formCg->alpha, 1);
}

}  // namespace
