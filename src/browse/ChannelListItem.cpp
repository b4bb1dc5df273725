// ChannelListItem: binding a row to a channel, its visuals per ownership and parent mode, the heart and
// the thumbnail load.
#include "browse/ChannelListItem.h"

#include <algorithm>
#include <charconv>
#include <string>
#include <vector>

#include "catalogue/ChannelImageSource.h"
#include "catalogue/ChannelsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Task.h"
#include "engine/core/Text.h"
#include "parent/ParentAdminModeService.h"
#include "platform/image/ImageLimits.h"
#include "platform/net/WebRequest.h"

using namespace eng;

namespace {

// ParseAspect falls back on this ratio, about 1.78, whenever a text gives no usable number.
constexpr float DEFAULT_ASPECT = 16.0f / 9.0f;
// These two ranks must stay on opposite sides of the test in WireHeart, which fills the heart for
// a rank above 2. So 3 reads back as on and 1 as off.
constexpr int HEART_ON_RANK = 3;
constexpr int HEART_OFF_RANK = 1;

// A whole text (white space around it allowed, an explicit '+' sign too) read as a decimal number.
bool ParseNumber(std::string_view text, float& value) {
    // std::from_chars accepts neither leading white space nor a '+', so both are removed by hand.
    // After a '+', a second sign is refused, or "+-5" would pass as -5. A lone "+" leaves nothing
    // to read and fails, and "1.5x" fails because the parse stops before the end.
    std::string trimmed = text::Trim(text);
    const char* begin = trimmed.data();
    const char* end = begin + trimmed.size();
    if (begin != end && *begin == '+' && ++begin != end && (*begin == '+' || *begin == '-')) return false;
    if (begin == end) return false;
    auto [stop, error] = std::from_chars(begin, end, value);
    return error == std::errc() && stop == end;
}

void SetButtonActive(const Ref<Button>& button, bool active) {
    if (button) button->GameObject()->SetActive(active);
}

}  // namespace

// Tries the text as "width:height" first, then as one number. "4:3" gives 1.333 and "1.5" gives
// 1.5. "16:0" fails the height test and "1:2:3" has three parts, so both fall through to the
// single-number parse, which stops at the colon and yields the default.
float ChannelListItem::ParseAspect(std::string_view aspect) {
    if (aspect.empty()) return DEFAULT_ASPECT;
    if (aspect.find(':') != std::string_view::npos) {
        std::vector<std::string> parts = text::Split(aspect, U':');
        float width = 0;
        float height = 0;
        if (parts.size() == 2 && ParseNumber(parts[0], width) && ParseNumber(parts[1], height) && height > 0)
            return width / height;
    }
    float value = 0;
    return ParseNumber(aspect, value) && value > 0 ? value : DEFAULT_ASPECT;
}

// The alpha group is added only when the row is to be dimmed. With dimWhenDisabled off, _rootCg
// may stay null, so its users test it first.
void ChannelListItem::Awake() {
    _rootCg = GetComponent<CanvasGroup>();
    if (!_rootCg && dimWhenDisabled) {
        auto* group = GameObject()->AddComponent<CanvasGroup>();
        group->alpha = 1;
        group->interactable = true;
        group->blocksRaycasts = true;
        _rootCg = group;
    }
}

// Listens to the mode only while the row is enabled, and remembers which service it joined so that
// OnDisable leaves that same one.
void ChannelListItem::OnEnable() {
    if (auto* service = ParentAdminModeService::Instance()) {
        _modeService = service;
        _modeListener =
            service->OnModeChanged.AddListener([this](bool parentMode) { ApplyParentModeState(parentMode); });
    }
    // The mode may have changed while the row was disabled and not listening, so the current one
    // is applied now.
    ApplyParentModeState();
    // A row bound while hidden (the list rebuilt behind the form) or hidden mid-load fetches its picture now.
    if (_picturePending) StartPictureLoad();
}

void ChannelListItem::OnDisable() {
    if (auto* service = _modeService.Get()) service->OnModeChanged.RemoveListener(_modeListener);
    _modeService = nullptr;
    _modeListener = 0;
}

// Replaces everything the row shows and does in one go. The other overloads end here. A pooled row
// comes through again and again, so nothing of the previous channel may survive this call.
void ChannelListItem::Bind(std::shared_ptr<ChannelItem> data, ChannelAction onOpen, ChannelAction onEdit,
                           ChannelAction onDelete, ChannelAction onMask, ChannelAction onUnmask) {
    _data = std::move(data);
    // A picture load still running for the previous channel compares this number when it ends and
    // then drops its result.
    ++_bindVersion;
    _onOpen = std::move(onOpen);
    _onEdit = std::move(onEdit);
    _onDelete = std::move(onDelete);
    _onMask = std::move(onMask);
    _onUnmask = std::move(onUnmask);

    ShowTitle();
    ShowTexture(placeholderTexture);
    SetLoading(true);
    if (aspectFitter) aspectFitter->aspectRatio = ParseAspect(_data ? _data->image.aspect : "16:9");
    WireButtons();
    WireHeart();
    ApplyOwnershipVisuals();
    ApplyParentModeState();
    // The load starts here only if the row is active in the hierarchy. Otherwise the flag stays
    // set and OnEnable starts it.
    _picturePending = _data != nullptr;
    if (_picturePending && GameObject()->ActiveInHierarchy()) StartPictureLoad();
}

// Ends the earlier load first, then passes the bind version and the channel by value, so the
// routine can tell later whether the row still belongs to that channel.
void ChannelListItem::StartPictureLoad() {
    StopRoutine(_pictureLoad);
    _pictureLoad = StartRoutine(LoadPicture(_bindVersion, _data));
}

void ChannelListItem::Bind(std::shared_ptr<ChannelItem> data, ChannelAction onOpen) {
    Bind(std::move(data), std::move(onOpen), {}, {}, {}, {});
}

void ChannelListItem::Bind(std::shared_ptr<ChannelItem> data, ChannelAction onOpen, ChannelAction onEdit,
                           ChannelAction onDelete) {
    // Copied before onDelete is moved from below, or the hide button could be left with an empty
    // action.
    ChannelAction onMask = onDelete;
    Bind(std::move(data), std::move(onOpen), std::move(onEdit), std::move(onDelete), std::move(onMask), {});
}

// Raising the version discards a load in flight, and clearing the pending flag keeps OnEnable from
// starting one when the pool hands the row out again.
void ChannelListItem::Unbind() {
    _data.reset();
    ++_bindVersion;
    _picturePending = false;
    _onOpen = _onEdit = _onDelete = _onMask = _onUnmask = nullptr;
    // Listeners go before the heart is reset further down, so that switching it off cannot be
    // taken for a tap by the user.
    ClearButtonsAndHeart();
    ShowTexture(placeholderTexture);
    SetLoading(false);
    if (adminButtonsRoot) adminButtonsRoot->SetActive(false);
    if (heartToggle) heartToggle->SetIsOn(false);
    if (hiddenMark) hiddenMark->SetEnabled(false);
    SetDimOpacity(1);
}

bool ChannelListItem::IsParentMode() {
    auto* service = ParentAdminModeService::Instance();
    return service && service->IsParentAdmin();
}

void ChannelListItem::ShowTitle() {
    if (!title) return;
    title->SetText(_data && !_data->name.empty() ? _data->name : "(no name)");
}

void ChannelListItem::WireButtons() {
    // The buttons outlive each binding. Without this, a row bound three times would run its action
    // three times per tap.
    ClearButtonsAndHeart();
    // Takes a pointer to the member rather than the action itself, so a click reads whatever
    // action the row holds at that moment.
    auto wire = [this](const Ref<Button>& button, ChannelAction ChannelListItem::*action) {
        if (!button) return;
        button->onClick.AddListener([this, action] {
            // Copies: the action may rebuild the list, which unbinds this row while it runs.
            ChannelAction call = this->*action;
            std::shared_ptr<ChannelItem> channel = _data;
            if (call) call(channel);
        });
    };
    wire(mainButton, &ChannelListItem::_onOpen);
    wire(editButton, &ChannelListItem::_onEdit);
    wire(deleteButton, &ChannelListItem::_onDelete);
    wire(hideButton, &ChannelListItem::_onMask);
    wire(unhideButton, &ChannelListItem::_onUnmask);
}

void ChannelListItem::ClearButtonsAndHeart() {
    for (const Ref<Button>* button : {&mainButton, &editButton, &deleteButton, &hideButton, &unhideButton})
        if (*button) (*button)->onClick.RemoveAllListeners();
    if (heartToggle) heartToggle->onValueChanged.RemoveAllListeners();
}

void ChannelListItem::WireHeart() {
    if (!heartToggle) return;
    heartToggle->onValueChanged.RemoveAllListeners();
    // The heart is set silently and the listener is added only afterwards, so merely showing a
    // channel never saves a rank for it. A rank of 2 still shows an empty heart.
    heartToggle->SetIsOnWithoutNotify(_data && _data->userPref > 2);
    heartToggle->onValueChanged.AddListener([this](bool isOn) { OnHeartChanged(isOn); });
}

void ChannelListItem::OnHeartChanged(bool isOn) {
    if (!_data) return;
    int rank = isOn ? HEART_ON_RANK : HEART_OFF_RANK;
    // Written to the shared channel object at once, so other holders of it see the new rank even
    // when no manager is there to save it.
    _data->userPref = rank;
    auto* manager = ChannelsManager::Instance();
    if (!manager) {
        Log::Warning(
            "[ChannelListItem] ChannelsManager.Instance is null; local userPref updated but not saved!");
        return;
    }
    // Keeps the channel: the catalogue's change event may rebind this row while it runs.
    std::shared_ptr<ChannelItem> channel = _data;
    manager->SetUserPref(channel->id, rank);
}

// Exactly one of delete, hide and unhide is offered: unhide for a disabled channel, delete for an
// enabled one the user added, hide for the rest. Without a manager no channel counts as the
// user's, so hide is shown.
void ChannelListItem::ApplyOwnershipVisuals() {
    bool hidden = _data && !_data->enabled;
    auto* manager = ChannelsManager::Instance();
    bool userChannel = _data && !_data->id.empty() && manager && manager->IsUserChannel(_data->id);
    SetButtonActive(deleteButton, !hidden && userChannel);
    SetButtonActive(hideButton, !hidden && !userChannel);
    SetButtonActive(unhideButton, hidden);
    if (hiddenMark) hiddenMark->SetEnabled(hidden);
    SetDimOpacity(hidden && maskedDimOverrideEnabled ? maskedDimAlpha : 1);
}

void ChannelListItem::ApplyParentModeState() { ApplyParentModeState(IsParentMode()); }

// In parent mode the main button either disappears or stays visible but unreachable, depending on
// hideMainButtonInAdmin.
void ChannelListItem::ApplyParentModeState(bool parentMode) {
    if (adminButtonsRoot) adminButtonsRoot->SetActive(parentMode);
    if (mainButton) {
        if (hideMainButtonInAdmin) {
            mainButton->GameObject()->SetActive(!parentMode);
        } else {
            SetMainButtonReachable(!parentMode);
        }
    }
    if (dimWhenDisabled && _rootCg) {
        // The mode fades the whole row only when no dimGroup is assigned. With one, the opacity is
        // left to SetDimOpacity.
        if (!dimGroup) _rootCg->alpha = std::clamp(parentMode ? dimAlpha : 1.0f, 0.0f, 1.0f);
        // The group only fades. Turning these off would also block the controls beneath it, and
        // the parent still needs the row's buttons.
        _rootCg->interactable = true;
        _rootCg->blocksRaycasts = true;
    }
}

// The caller must have checked mainButton. Graphics of inactive children are included, so a part
// shown later does not catch taps meant to pass through.
void ChannelListItem::SetMainButtonReachable(bool reachable) {
    mainButton->SetInteractable(reachable);
    mainButton->navigation =
        reachable ? Selectable::NavigationMode::Automatic : Selectable::NavigationMode::None;
    for (Graphic* graphic : mainButton->GameObject()->GetComponentsInChildren<Graphic>(true))
        graphic->raycastTarget = reachable;
}

void ChannelListItem::SetDimOpacity(float alpha) {
    CanvasGroup* group = dimGroup ? dimGroup.Get() : _rootCg.Get();
    if (group) group->alpha = std::clamp(alpha, 0.0f, 1.0f);
}

void ChannelListItem::ShowTexture(std::shared_ptr<Texture2D> texture) {
    if (!thumbnail) return;
    thumbnail->SetTexture(std::move(texture));
    thumbnail->SetColor(Color::white);
}

void ChannelListItem::SetLoading(bool loading) {
    if (loadingIndicator) loadingIndicator->SetActive(loading);
}

// Asks the manager first, then downloads a web address directly if that gave no texture. The row
// is touched only after both attempts, once the binding is confirmed.
Routine ChannelListItem::LoadPicture(int bindVersion, std::shared_ptr<ChannelItem> channel) {
    if (!channel) co_return;
    // Shared with the loader's callback, which may outlive this routine's frame.
    auto delivered = std::make_shared<std::shared_ptr<Texture2D>>();
    if (auto* manager = ChannelsManager::Instance()) {
        Routine load = manager->LoadImageTexture(
            channel, [delivered](std::shared_ptr<Texture2D> texture) { *delivered = std::move(texture); });
        co_await std::move(load);
    }
    std::shared_ptr<Texture2D> texture = *delivered;
    // The reference stays valid across the await because the routine's own parameter keeps the
    // channel alive.
    const std::string& src = channel->image.src;
    // Only a web address is asked for again here: a local or relative path the loader could not read
    // ("images/ocean.png") is a missing file, not a host to look up.
    if (!texture && ChannelImageSource::KindOf(src) == ImageSourceKind::Web) {
        auto request = plat::WebRequest::Get(src);
        request->SetMaxBodyBytes(plat::MAX_IMAGE_BYTES);
        Task<plat::WebRequestResult> sent = request->SendAsync();
        co_await sent;
        std::string error = request->Error();
        if (request->Result() == plat::WebRequestResult::Success) texture = request->Texture(&error);
        if (!texture) Log::Warning("[ChannelListItem] DownloadTexture error: " + error + " - " + src);
    }
    // The row may have been rebound during the waits. A load started at version 7 that ends at
    // version 8 must leave the flag, spinner and picture to the newer binding.
    if (bindVersion != _bindVersion) co_return;
    // Cleared only once a result is about to be shown, so an interrupted load remains pending.
    _picturePending = false;
    SetLoading(false);
    ShowTexture(texture ? texture : errorTexture ? errorTexture : placeholderTexture);
}
