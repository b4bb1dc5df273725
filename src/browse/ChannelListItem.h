// ChannelListItem: the view of one channel row — thumbnail, title, favourite heart and the parent-mode
// buttons — bound to a channel by the list's pool and following the parent mode on its own.
#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "catalogue/ChannelsDb.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/AspectRatioFitter.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "parent/ParentAdminModeService.h"

class ChannelListItem : public eng::Behaviour {
public:
    using ChannelAction = std::function<void(const std::shared_ptr<ChannelItem>&)>;

    eng::Ref<eng::RawImage> thumbnail;
    eng::Ref<eng::Text> title;
    eng::Ref<eng::Button> mainButton;
    eng::Ref<eng::SceneObject> loadingIndicator;
    eng::Ref<eng::AspectRatioFitter> aspectFitter;
    eng::Ref<eng::Toggle> heartToggle;
    eng::Ref<eng::SceneObject> adminButtonsRoot;
    eng::Ref<eng::Button> editButton;
    eng::Ref<eng::Button> deleteButton;
    eng::Ref<eng::Button> hideButton;
    eng::Ref<eng::Button> unhideButton;
    eng::Ref<eng::Image> hiddenMark;
    // The dimmed part of the row; the row's own alpha group when not set.
    eng::Ref<eng::CanvasGroup> dimGroup;
    bool maskedDimOverrideEnabled = true;
    float maskedDimAlpha = 0.35f;
    bool hideMainButtonInAdmin = false;
    bool dimWhenDisabled = true;
    float dimAlpha = 0.55f;
    std::shared_ptr<eng::Texture2D> placeholderTexture;
    std::shared_ptr<eng::Texture2D> errorTexture;

    // Shows the channel and wires the row's actions; unset actions do nothing.
    void Bind(std::shared_ptr<ChannelItem> data, ChannelAction onOpen, ChannelAction onEdit,
              ChannelAction onDelete, ChannelAction onMask, ChannelAction onUnmask);
    void Bind(std::shared_ptr<ChannelItem> data, ChannelAction onOpen);
    // The delete action also serves to hide; there is no unhide action.
    void Bind(std::shared_ptr<ChannelItem> data, ChannelAction onOpen, ChannelAction onEdit,
              ChannelAction onDelete);
    // Clears the row for the pool.
    void Unbind();
    const std::shared_ptr<ChannelItem>& Data() const { return _data; }

    // The frame ratio of an image aspect text ("16:9", "4:3", "1.5"); 16/9 for anything unusable.
    static float ParseAspect(std::string_view aspect);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    static bool IsParentMode();
    void ShowTitle();
    void WireButtons();
    void WireHeart();
    void OnHeartChanged(bool isOn);
    void ApplyOwnershipVisuals();
    void ApplyParentModeState();
    void ApplyParentModeState(bool parentMode);
    void SetMainButtonReachable(bool reachable);
    void SetDimOpacity(float alpha);
    void ShowTexture(std::shared_ptr<eng::Texture2D> texture);
    void SetLoading(bool loading);
    void ClearButtonsAndHeart();
    void StartPictureLoad();
    eng::Routine LoadPicture(int bindVersion, std::shared_ptr<ChannelItem> channel);

    eng::Ref<eng::CanvasGroup> _rootCg;
    ChannelAction _onOpen;
    ChannelAction _onEdit;
    ChannelAction _onDelete;
    ChannelAction _onMask;
    ChannelAction _onUnmask;
    std::shared_ptr<ChannelItem> _data;
    int _bindVersion = 0;
    // The bound channel's picture has not been shown yet (its load waits for the row to be shown).
    bool _picturePending = false;
    eng::RoutineHandle _pictureLoad;
    eng::Ref<ParentAdminModeService> _modeService;
    eng::ListenerId _modeListener = 0;
};
