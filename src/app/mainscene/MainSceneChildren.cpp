// MainSceneChildren: "Qui regarde ?" over everything a child's own, the watching child's badge that asks
// to change, the binding of the watching child to the scene's parts, and the limit screen's extra time.
#include "app/kit/ChildAvatarUI.h"
#include "app/kit/ChildrenService.h"
#include "app/kit/UiKit.h"
#include "app/mainscene/ChildSwitch.h"
#include "app/mainscene/ChildrenCard.h"
#include "app/mainscene/MainScene.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "parent/PanelAutoEnableInParentMode.h"
#include "parent/ParentAdminModeService.h"

using namespace eng;

namespace {

// Over the limit and night screens (they are the watching child's), under the PIN door and its offer
// to choose one's own code.
constexpr int PICKER_CANVAS_ORDER = 27;
constexpr Vector2 BADGE_SIZE{300, 76};
// The "Enfants" card lies over the parent settings like their other cards; its question over it.
constexpr int CARD_CANVAS_ORDER = 30;
constexpr int CONFIRM_CANVAS_ORDER = 31;
constexpr Vector2 CARD_SIZE{1240, 1000};

ChildPicker* BuildPicker(MainSceneParts& parts) {
    SceneObject* canvas = ui::ScreenCanvas("ChildPickerCanvas", PICKER_CANVAS_ORDER);
    Image* background = ui::Panel("Background", canvas->GetTransform(), ui::palette::Background, false);
    ui::Fill(background->GameObject());
    background->raycastTarget = true;
    SceneObject* title = ui::Child("Title", canvas->GetTransform());
    ui::Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -80}, {0, 120});
    ui::Localized(ui::Label("Text", title->GetTransform(), "Qui regarde ?", 80, ui::palette::Ink), "children.who");
    SceneObject* tiles = ui::Child("Tiles", canvas->GetTransform());
    ui::Place(tiles, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, -60}, {0, -260});
    canvas->SetActive(false);
    // On an object of its own that stays active: it starts with the scene and hears the PIN door.
    auto* picker = SceneObject::Create("ChildPicker")->AddComponent<ChildPicker>();
    picker->screen = canvas;
    picker->tiles = tiles->GetTransform();
    picker->pinDoor = parts.pinDoor;
    return picker;
}

// The watching child's avatar and first name in `parent`; a tap asks to change child.
ActiveChildBinding::Badge BuildBadge(Transform* parent, ChildPicker& picker, Vector2 anchor, Vector2 at,
                                     Color ink) {
    Button* button = ui::LabelledButton("ChildBadge", parent, "", Color{1, 1, 1, 0}, ink, 36);
    ui::Place(button->GameObject(), anchor, anchor, anchor, at, BADGE_SIZE);
    SceneObject* avatar = ui::Child("Avatar", button->GetTransform());
    ui::Place(avatar, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {BADGE_SIZE.y, BADGE_SIZE.y});
    auto* drawn = avatar->AddComponent<ChildAvatarUI>();
    drawn->raycastTarget = false;
    Text* name = button->GetComponentInChildren<Text>(true);
    name->SetAlignment(TextAnchor::MiddleLeft);
    ui::Place(name->GameObject(), {0, 0}, {1, 1}, {0, 0.5f}, {BADGE_SIZE.y + 16, 0}, {-(BADGE_SIZE.y + 16), 0});
    Ref<ChildPicker> target(&picker);
    button->onClick.AddListener([target] {
        if (target) target->RequestSwitch();
    });
    button->GameObject()->SetActive(false);
    return {button->GameObject(), drawn, name};
}

// "+15 min" and "+30 min" on the limit screen, for the parent (shown in parent mode, reached through the
// PIN door's "Parents"): today only, for the child watching.
void BuildExtraTime(MainSceneParts& parts, ActiveChildBinding& binding) {
    Transform* screen = parts.limitScreen->GetTransform()->Find("Screen");
    SceneObject* row = ui::Child("ExtraTime", screen ? screen : parts.limitScreen->GetTransform());
    ui::Place(row, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 140}, {760, 100});
    Ref<ActiveChildBinding> watching(&binding);
    for (int minutes : {15, 30}) {
        const std::string label = "+" + std::to_string(minutes) + " min";
        Button* add = ui::LabelledButton(("Extra" + std::to_string(minutes)).c_str(), row->GetTransform(), label,
                                         ui::palette::Leaf, Color::white, 40);
        ui::Place(add->GameObject(), {minutes == 15 ? 0.0f : 1.0f, 0.5f}, {minutes == 15 ? 0.0f : 1.0f, 0.5f},
                  {minutes == 15 ? 0.0f : 1.0f, 0.5f}, {0, 0}, {340, 100});
        add->onClick.AddListener([watching, minutes] {
            if (watching) ChildrenService().AddExtraTimeToday(watching->ActiveId(), minutes * 60);
        });
    }
    auto* parentOnly = parts.limitScreen->AddComponent<PanelAutoEnableInParentMode>();
    parentOnly->panelToEnable = row;
    row->SetActive(false);
}

// The "Enfants" card, opened from the parent settings' "Enfants…", and whose settings they show.
void BuildChildrenCard(MainSceneParts& parts, ActiveChildBinding& binding) {
    SceneObject* canvas = ui::ScreenCanvas("ChildrenCanvas", CARD_CANVAS_ORDER);
    Transform* card = ui::VeiledCard(canvas->GetTransform(), CARD_SIZE)->GetTransform();
    SceneObject* title = ui::Child("Title", card);
    ui::Place(title, {0, 1}, {1, 1}, {0.5f, 1}, {0, -36}, {-120, 70});
    ui::Label("Text", title->GetTransform(), "Enfants", 48, ui::palette::Ink, TextAnchor::MiddleLeft);
    SceneObject* rows = ui::Child("Rows", card);
    ui::Place(rows, {0, 1}, {1, 1}, {0.5f, 1}, {0, -130}, {-120, 8 * 92});
    auto* children = canvas->AddComponent<ChildrenCard>();
    children->rows = rows->GetTransform();
    children->binding = &binding;
    children->screen = canvas;
    children->addButton = ui::LabelledButton("AddChild", card, "Ajouter un enfant", ui::palette::Leaf, Color::white, 30);
    ui::Place(children->addButton->GameObject(), {0, 0}, {0, 0}, {0, 0}, {60, 40}, {360, 80});
    SceneObject* switchArea = ui::Child("SwitchWithoutPin", card);
    ui::Place(switchArea, {0, 0}, {0, 0}, {0, 0}, {460, 50}, {700, 60});
    children->switchWithoutPin = ui::Switch("Toggle", switchArea->GetTransform(), "Changer d'enfant sans code", 560);
    children->confirmDelete = BuildDeleteConfirmation(parts, "ChildDeleteConfirmCanvas", CONFIRM_CANVAS_ORDER);
    Button* close = ui::LabelledButton("Close", card, "✕", ui::palette::Berry, Color::white, 40);
    ui::Place(close->GameObject(), {1, 1}, {1, 1}, {1, 1}, {-30, -30}, {80, 80});
    ui::HideOnClick(close, canvas);
    CloseWhenParentModeEnds(parts, canvas);
    canvas->SetActive(false);

    // Beside "Heures de coucher…", under the time left: the block of each child's own settings.
    Button* open = ui::LabelledButton("OpenChildren", parts.screenTimeSection, "Enfants…", ui::palette::Leaf,
                                      Color::white, 28);
    ui::Place(open->GameObject(), {0, 1}, {0, 1}, {0, 1}, {0, -320}, {230, 64});
    Transform* settings = parts.settingsCanvas->GetTransform()->Find("Card");
    Ref<SceneObject> shown(canvas);
    open->onClick.AddListener([shown] {
        if (shown) shown->SetActive(true);
    });
    SceneObject* whose = ui::Child("SettingsFor", settings);
    ui::Place(whose, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -88}, {600, 28});
    binding.settingsFor = ui::Label("Text", whose->GetTransform(), "", 24, ui::palette::SoftInk);
    parts.parentMode->KeepInformed(&binding, &ActiveChildBinding::SetParentMode);
}

// "Léa ▸" on "Ce qu'il a regardé": the history of one child at a time, the next one a tap away.
void BuildHistorySwitch(MainSceneParts& parts, ActiveChildBinding& binding) {
    Transform* card = parts.historyPage->GameObject()->GetTransform()->Find("Card");
    Button* next = ui::LabelledButton("NextChild", card, "", ui::palette::Sky, Color::white, 30);
    ui::Place(next->GameObject(), {1, 1}, {1, 1}, {1, 1}, {-140, -36}, {320, 76});
    binding.historyChild = next->GetComponentInChildren<Text>(true);
    Ref<ActiveChildBinding> target(&binding);
    next->onClick.AddListener([target] {
        if (target) target->ShowNextChild();
    });
    next->GameObject()->SetActive(false);
}

}  // namespace

void BuildChildren(MainSceneParts& parts) {
    RequireParts("BuildChildren", {{"topBar", parts.topBar},
                                   {"list", parts.list},
                                   {"router", parts.router},
                                   {"pinDoor", parts.pinDoor},
                                   {"limiter", parts.limiter},
                                   {"limitScreen", parts.limitScreen},
                                   {"bedtime", parts.bedtime},
                                   {"tracker", parts.tracker},
                                   {"historyPage", parts.historyPage},
                                   {"settingsCanvas", parts.settingsCanvas},
                                   {"screenTimeSection", parts.screenTimeSection},
                                   {"parentMode", parts.parentMode}});
    ChildPicker* picker = BuildPicker(parts);
    SceneObject* binding = SceneObject::Create("ActiveChild");
    // Filled before it wakes: its first Apply hands the watching child to every part.
    binding->SetActive(false);
    auto* active = binding->AddComponent<ActiveChildBinding>();
    active->limiter = parts.limiter;
    active->bedtime = parts.bedtime;
    active->tracker = parts.tracker;
    active->historyPage = parts.historyPage;
    active->list = parts.list;
    active->router = parts.router;
    active->badges.push_back(BuildBadge(parts.topBar, *picker, {1, 0.5f}, {-360, 0}, ui::palette::Ink));
    active->badges.back().hiddenInParentMode = true;
    Transform* limit = parts.limitScreen->GetTransform()->Find("Screen");
    active->badges.push_back(BuildBadge(limit, *picker, {0, 1}, {40, -24}, Color::white));
    Transform* night = parts.bedtime->nightScreen->GetTransform()->Find("Screen");
    active->badges.push_back(BuildBadge(night, *picker, {0, 1}, {40, -24}, Color::white));
    BuildExtraTime(parts, *active);
    BuildChildrenCard(parts, *active);
    BuildHistorySwitch(parts, *active);
    binding->SetActive(true);
}
