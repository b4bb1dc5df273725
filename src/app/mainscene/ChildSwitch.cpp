// ChildSwitch: handing the watching child's keys and rules to the scene's parts, and the picker's tiles,
// PIN and pick.
#include "app/mainscene/ChildSwitch.h"

#include <algorithm>

#include "app/kit/ChildAvatarUI.h"
#include "app/kit/UiKit.h"
#include "children/ChildChannelRules.h"
#include "children/ChildKeys.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "parent/ParentAdminModeService.h"
#include "platform/prefs/Prefs.h"

using namespace eng;

namespace {

constexpr float TILE_WIDTH = 300;
constexpr float AVATAR_SIZE = 220;
constexpr float TILE_HEIGHT = AVATAR_SIZE + 90;
constexpr float TILE_GAP = 40;
constexpr int TILES_A_ROW = 4;

// The centre of tile `index` of `count`, rows of at most TILES_A_ROW centred in the tiles' area.
Vector2 TileCentre(int index, int count) {
    const int rows = (count + TILES_A_ROW - 1) / TILES_A_ROW;
    const int perRow = (count + rows - 1) / rows;
    const int row = index / perRow;
    const int inRow = row == rows - 1 ? count - row * perRow : perRow;
    const float x = (static_cast<float>(index % perRow) - (static_cast<float>(inRow) - 1) / 2) * (TILE_WIDTH + TILE_GAP);
    const float y = ((static_cast<float>(rows) - 1) / 2 - static_cast<float>(row)) * (TILE_HEIGHT + TILE_GAP);
    return {x, y};
}

// The keys whose change moves the watching child, their rules or what the badges show (not the
// allowance's own keys, which the limiter writes every second and follows itself).
bool MovesTheWatchingChild(std::string_view key, const std::string& activeId) {
    if (key.empty() || key == ChildProfiles::PP_ACTIVE || key == ChildProfiles::PP_IDS) return true;
    const bool profile = key.starts_with(ChildProfiles::CHILD_KEY_ROOT) && (key.ends_with(".Name") || key.ends_with(".Avatar"));
    return profile || key == ChildProfiles::Key(activeId, childkeys::HIDDEN_CHANNELS) ||
           key == ChildProfiles::Key(activeId, childkeys::FREE_CATEGORIES);
}

}  // namespace

void ActiveChildBinding::Awake() {
    if (router) {
        router->OnChannelOpened.AddListener(this, &ActiveChildBinding::ChannelOpened);
        router->OnChannelClosed.AddListener(this, &ActiveChildBinding::ChannelClosed);
    }
    _running.storeListener = plat::Prefs::AddChangeListener([this](std::string_view key) { OnStoreChanged(key); });
    Apply();
}

void ActiveChildBinding::OnDestroy() {
    if (_running.storeListener) plat::Prefs::RemoveChangeListener(_running.storeListener);
    _running.storeListener = 0;
}

void ActiveChildBinding::OnStoreChanged(std::string_view key) {
    if (MovesTheWatchingChild(key, _activeId)) Apply();
}

void ActiveChildBinding::Apply() {
    ChildProfiles profiles;
    const std::string id = profiles.ActiveId();
    if (id != _activeId) Log::Info("[Enfants] L'enfant " + id + " regarde.");
    _activeId = id;
    if (!profiles.Find(_editedId)) _editedId.clear();
    // The limiter and the night counted and showed the watching child; in parent mode nothing counts,
    // so that they can show the settings of the child a parent chose.
    const std::string prefix = ChildProfiles::KeyPrefix(ShownId());
    if (limiter) limiter->SwitchChild(prefix);
    if (bedtime) bedtime->SwitchChild(prefix);
    if (tracker) tracker->SwitchChild(id);
    if (historyPage) historyPage->ShowChild(ShownId());
    if (list) list->SetHiddenForChild(ChildChannelRules::Load(id).hiddenChannels);
    FollowOpenChannel();
    const bool several = profiles.NeedsPicker();
    const auto child = profiles.Find(id);
    for (const Badge& badge : badges) {
        if (badge.root) badge.root->SetActive(several && !(badge.hiddenInParentMode && _parentMode));
        if (badge.avatar && child) badge.avatar->SetAvatar(child->avatar);
        if (badge.name && child) badge.name->SetText(child->name);
    }
    const auto shown = profiles.Find(ShownId());
    const std::string shownName = shown && !shown->name.empty() ? shown->name : std::string("l’enfant");
    if (historyChild) {
        historyChild->GetTransform()->Parent()->GameObject()->SetActive(several);
        historyChild->SetText(shownName + " ▸");
    }
    if (settingsFor) {
        settingsFor->GameObject()->SetActive(several);
        settingsFor->SetText("Réglages de " + shownName);
    }
}

void ActiveChildBinding::EditChild(const std::string& id) {
    if (!ChildProfiles().Find(id)) return;
    _editedId = id == _activeId ? std::string() : id;
    Apply();
}

void ActiveChildBinding::ShowNextChild() {
    const auto children = ChildProfiles().All();
    auto shown = std::find_if(children.begin(), children.end(), [&](const ChildProfile& c) { return c.id == ShownId(); });
    if (shown == children.end() || ++shown == children.end()) shown = children.begin();
    EditChild(shown->id);
}

void ActiveChildBinding::SetParentMode(bool active) {
    _parentMode = active;
    if (!active) _editedId.clear();
    Apply();
}

void ActiveChildBinding::ChannelOpened(const ChannelItem& channel) {
    _channelOpen = true;
    _openCategory = channel.category;
    FollowOpenChannel();
}

void ActiveChildBinding::ChannelClosed(const ChannelItem&) {
    _channelOpen = false;
    FollowOpenChannel();
}

// A channel of a category the child's rules leave free does not count while it is open.
void ActiveChildBinding::FollowOpenChannel() {
    if (!limiter) return;
    limiter->SetWatchingCounts(!_channelOpen || ChildChannelRules::Load(_activeId).Counts(_openCategory));
}

void ChildPicker::Awake() {
    if (pinDoor) pinDoor->onPinSuccess.AddListener(this, &ChildPicker::OnPinAccepted);
}

void ChildPicker::OnDestroy() {
    if (pinDoor) pinDoor->onPinSuccess.RemoveListener(this, &ChildPicker::OnPinAccepted);
}

// With two children or more, the app starts on the picker.
void ChildPicker::Start() {
    if (ChildProfiles().NeedsPicker()) Show();
}

// A PIN panel closed without the right PIN ends the wait: the next parent entry is only that.
void ChildPicker::Update() {
    if (_running.awaitingPin && pinDoor && pinDoor->pinPanel && !pinDoor->pinPanel->ActiveSelf())
        _running.awaitingPin = false;
}

void ChildPicker::Show() {
    BuildTiles();
    if (screen) screen->SetActive(true);
}

void ChildPicker::RequestSwitch() {
    auto* parentMode = ParentAdminModeService::Instance();
    const bool parentHere = parentMode && parentMode->IsParentAdmin();
    if (parentHere || ChildProfiles().SwitchWithoutPin() || !pinDoor) return Show();
    _running.awaitingPin = true;
    pinDoor->OpenPinPanel();
}

void ChildPicker::OnPinAccepted() {
    if (!_running.awaitingPin) return;
    _running.awaitingPin = false;
    _running.leaveParentModeAfterPick = true;
    Show();
}

void ChildPicker::Pick(const std::string& id) {
    ChildProfiles().SetActive(id);
    if (screen) screen->SetActive(false);
    if (_running.leaveParentModeAfterPick) {
        _running.leaveParentModeAfterPick = false;
        if (auto* parentMode = ParentAdminModeService::Instance()) parentMode->Exit();
    }
}

// One tile per child: a big avatar a child who cannot read recognises, their first name under it.
void ChildPicker::BuildTiles() {
    if (!tiles) return;
    for (Transform* old : std::vector<Transform*>(tiles->Children())) {
        old->GameObject()->SetActive(false);
        eng::Destroy(old->GameObject());
    }
    const auto children = ChildProfiles().All();
    const int count = static_cast<int>(children.size());
    for (int index = 0; index < count; ++index) {
        const ChildProfile& child = children[static_cast<std::size_t>(index)];
        SceneObject* tile = ui::Child(("Child" + child.id).c_str(), tiles.Get());
        ui::Place(tile, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, TileCentre(index, count), {TILE_WIDTH, TILE_HEIGHT});
        auto* button = tile->AddComponent<Button>();
        Image* hit = ui::Panel("Hit", tile->GetTransform(), Color{1, 1, 1, 0}, false);
        ui::Fill(hit->GameObject());
        hit->raycastTarget = true;
        button->targetGraphic = hit;
        SceneObject* avatar = ui::Child("Avatar", tile->GetTransform());
        ui::Place(avatar, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, 0}, {AVATAR_SIZE, AVATAR_SIZE});
        auto* drawn = avatar->AddComponent<ChildAvatarUI>();
        drawn->SetAvatar(child.avatar);
        drawn->raycastTarget = false;
        SceneObject* name = ui::Child("Name", tile->GetTransform());
        ui::Place(name, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80});
        ui::Label("Text", name->GetTransform(), child.name, 44, ui::palette::Ink);
        const std::string id = child.id;
        button->onClick.AddListener(this, [this, id] { Pick(id); });
    }
}
