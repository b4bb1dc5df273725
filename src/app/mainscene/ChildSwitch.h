// ChildSwitch: who is watching, in the main scene — ActiveChildBinding hands the watching child to the
// allowance, the night screen, the history and the list; ChildPicker is "Qui regarde ?", the big avatars
// a child picks their own on, reached through the parent's PIN unless "Changer d'enfant sans code".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "browse/ChannelListView.h"
#include "catalogue/ChannelsDb.h"
#include "children/ChildProfiles.h"
#include "device/BedtimeGuard.h"
#include "device/DailyScreenTimeLimiter.h"
#include "engine/core/Behaviour.h"
#include "engine/core/ResetOnCopy.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"
#include "parent/PinDoorControllerTMP.h"
#include "stats/WatchHistoryPage.h"
#include "stats/WatchTimeTracker.h"
#include "webview/ChannelWebViewRouter.h"

class ChildAvatarUI;

// Follows the stored active child (and their channel rules) and tells each part whose keys to use. The
// open channel's category says whether the watching counts towards the allowance.
class ActiveChildBinding : public eng::Behaviour {
public:
    eng::Ref<DailyScreenTimeLimiter> limiter;
    eng::Ref<BedtimeGuard> bedtime;
    eng::Ref<WatchTimeTracker> tracker;
    eng::Ref<WatchHistoryPage> historyPage;
    eng::Ref<ChannelListView> list;
    eng::Ref<ChannelWebViewRouter> router;
    // The watching child's avatar and name (top bar, limit and night screens), shown with two
    // children or more.
    struct Badge {
        eng::Ref<eng::SceneObject> root;
        eng::Ref<ChildAvatarUI> avatar;
        eng::Ref<eng::Text> name;
        // Where the parent bar takes its place in parent mode (the top bar).
        bool hiddenInParentMode = false;
    };
    std::vector<Badge> badges;
    // "Réglages de Léa" on the parent settings, with two children or more.
    eng::Ref<eng::Text> settingsFor;
    // "Léa ▸" on the history page, which shows the next child's history when tapped.
    eng::Ref<eng::Text> historyChild;

    const std::string& ActiveId() const { return _activeId; }
    // Whose settings the parent screens show: the watching child unless a parent chose another.
    const std::string& ShownId() const { return _editedId.empty() ? _activeId : _editedId; }
    // Reads the active child and their rules again and hands them on.
    void Apply();
    // In parent mode: the settings screens show `id`'s settings and history until parent mode ends.
    void EditChild(const std::string& id);
    // The child after the shown one (the first after the last).
    void ShowNextChild();
    void SetParentMode(bool active);

    void Awake() override;
    void OnDestroy() override;

private:
    void OnStoreChanged(std::string_view key);
    void ChannelOpened(const ChannelItem& channel);
    void ChannelClosed(const ChannelItem& channel);
    void FollowOpenChannel();

    std::string _activeId;
    std::string _editedId;
    bool _parentMode = false;
    std::string _openCategory;
    bool _channelOpen = false;
    struct Running {
        int storeListener = 0;
    };
    eng::ResetOnCopy<Running> _running;
};

// "Qui regarde ?": a tile per child (avatar and first name); a tap makes that child the watching one.
class ChildPicker : public eng::Behaviour {
public:
    // The picker's canvas, and the row its tiles go in.
    eng::Ref<eng::SceneObject> screen;
    eng::Ref<eng::Transform> tiles;
    eng::Ref<PinDoorControllerTMP> pinDoor;

    // Shows the picker with the children as they are stored now.
    void Show();
    // A child asks to change: at once when the parent allows it without the PIN (or is here in parent
    // mode), else through the PIN door; parent mode opened for the switch ends with the pick.
    void RequestSwitch();
    void Pick(const std::string& id);
    bool IsShown() const { return screen && screen->ActiveSelf(); }

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void OnPinAccepted();
    void BuildTiles();

    struct Running {
        bool awaitingPin = false;
        bool leaveParentModeAfterPick = false;
    };
    eng::ResetOnCopy<Running> _running;
};
