// ChannelListView: the main screen's scrolling channel list — the rows of ChannelListRows, virtualised
// with pooled views, with a sticky copy of the open category's header, the child-mode header band and the
// parent-mode add tile; the rows' buttons open a channel or the form, or act through ChannelRowActions.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "browse/ChannelFormTarget.h"
#include "browse/ChannelListItem.h"
#include "browse/ChannelListRows.h"
#include "browse/ChannelRowActions.h"
#include "browse/RowWindow.h"
#include "catalogue/ChannelCatalogue.h"
#include "catalogue/ChannelsManager.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "parent/ParentAdminModeService.h"

// Raised with the tapped channel.
using ChannelItemEvent = eng::SceneEvent<std::shared_ptr<const ChannelItem>>;

class ChannelListView : public eng::Behaviour {
public:
    using RowType = ChannelListRow::Type;
    using Row = ChannelListRow;

    eng::Ref<eng::ScrollView> scrollRect;
    eng::Ref<eng::RectTransform> content;
    eng::Ref<ChannelListItem> itemTemplate;
    eng::Ref<ChannelFormTarget> formView;
    float itemHeight = 140;
    float itemSpacing = 8;
    float contentPaddingTop = 16;
    float contentPaddingBottom = 16;
    int optionalMaxItems = 0;
    bool sortByUserPrefFirst = true;
    bool sortAlphabetically = true;
    bool groupByCategory = true;
    bool singleExpanded = true;
    eng::Ref<eng::SceneObject> categoryHeaderTemplate;
    float categoryHeaderHeight = 64;
    eng::Ref<eng::RectTransform> stickyHeaderRoot;
    eng::Ref<eng::Button> stickyHeaderButton;
    eng::Ref<eng::Text> stickyHeaderText;
    bool showAddItemWhenAdmin = true;
    eng::Ref<eng::SceneObject> addItemTemplate;
    float addItemHeight = 160;
    bool showDisabledInAdmin = true;
    bool addItemStickToHeaderBottom = true;
    float addItemBottomOffset = 8;
    float addItemTopOffset = 0;
    std::string notifKeyDeleted = "success";
    std::string notifKeyMasked = "info";
    std::string notifKeyWarning = "warning";
    std::string notifKeyUnmasked;
    // Asks the question before a row's delete and calls the answer's action only on "yes"; unset:
    // the delete happens at once.
    std::function<void(const std::string& question, std::function<void()> confirmed)> confirmDelete;
    bool enableKidsHeader = true;
    bool showKidsHeaderWhenKids = true;
    eng::Ref<eng::RectTransform> kidsHeaderTemplate;
    float kidsHeaderHeight = 180;
    std::shared_ptr<eng::Sprite> kidsHeaderBackgroundSprite;
    eng::Color kidsHeaderBackgroundColor = eng::Color::white;
    float kidsHeaderBottomSpacing = 8;
    ChannelItemEvent onChannelClicked;

    // Rebuilds the rows from the catalogue; nothing while the catalogue is missing or not ready.
    void RefreshData();
    void SetSearch(std::string search);
    // The channels the watching child does not see, beside the catalogue's hidden ones (parent mode
    // lists them all); the rows are rebuilt when the set changes.
    void SetHiddenForChild(std::set<std::string> channelIds);
    void SetLanguage(std::string language);
    // Room kept free above the list (for a tile pinned over it).
    void SetExternalTopInset(float px);
    // Brings a channel's row into view.
    void ScrollToId(const std::string& channelId, bool openCategory, bool smooth,
                    bool ignoreFiltersIfNotFound, bool center);
    void SetExpandedCategory(const std::string& category, bool expanded, bool collapseOthers);

    const std::vector<Row>& Rows() const { return _model.Rows(); }
    // The channels' rows and headers that exist as views, by row index.
    const std::map<int, eng::Ref<ChannelListItem>>& VisibleItems() const { return _visibleItems; }
    const std::map<int, eng::Ref<eng::SceneObject>>& VisibleHeaders() const { return _visibleHeaders; }
    const std::optional<std::string>& ExpandedCategory() const { return _model.ExpandedCategory(); }
    eng::SceneObject* KidsHeaderInstance() const { return _kidsHeaderInstance.Get(); }
    eng::SceneObject* AddItemInstance() const { return _addItemInstance.Get(); }
    // The top of a row in content units, measured down from the content's top.
    float RowTop(int index) const;

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    // Derived measures.
    static bool IsParentMode();
    bool IsBandShown() const;
    float BandHeight() const;
    float AddHeight() const;
    float RowsTop() const;
    float RowHeight(const Row& row) const;
    std::vector<float> RowHeights() const;
    float ViewportHeight() const;
    float ScrollOffset() const;
    void SetScrollOffset(float offset);

    // Building the rows.
    // The catalogue's channels this mode lists (hidden ones too in parent mode), before the filters.
    ChannelList ListedChannels(const ChannelsManager& manager) const;
    ChannelListRowOptions RowOptions() const;
    void UpdateContentHeight();
    void ToggleCategory(const std::string& category);

    // Views.
    void UpdateVisible(bool force);
    void ReleaseAll();
    void ReleaseOutside(int first, int last);
    void PlaceRow(int index, float top);
    void PlaceItem(int index, float top);
    void PlaceHeader(int index, float top);
    void ReleaseItem(ChannelListItem& view);
    void ReleaseHeader(eng::SceneObject& header);
    void AnchorTop(eng::SceneObject& object, float top, float height) const;
    void UpdateKidsHeader();
    void UpdateAddItem();
    void PlaceAddItem();
    void UpdateStickyHeader();
    // A header's count of channels ("Count") and its chevron ("Chevron"), turned down when open.
    void ShowHeaderState(eng::SceneObject& header, const std::string& category) const;
    void ApplyStickyGate();
    // The open category's own header row is at or below the sticky copy's place.
    bool IsOpenHeaderInView() const;

    // Row actions.
    void HandleItemOpen(const std::shared_ptr<ChannelItem>& item);
    void HandleItemEdit(const std::shared_ptr<ChannelItem>& item);
    void AskThenDelete(const std::shared_ptr<ChannelItem>& item);
    void HandleAddClicked();
    // Delete, mask and unmask with this list's toast templates; the list rebuilds after a change.
    ChannelRowActions RowActions();

    // Listening and routines.
    void ListenToCatalogue(ChannelsManager& manager);
    void StopListening();
    void HandleModeChanged(bool parentMode);
    eng::Routine StartupRoutine();
    eng::Routine SmoothScrollRoutine(float target, float duration);

    float _headerH = 64;
    float _itemH = 140;
    ChannelListRows _model;
    ChannelListFilters _filters;
    std::set<std::string> _hiddenForChild;
    std::vector<eng::Ref<ChannelListItem>> _itemPool;
    std::vector<eng::Ref<eng::SceneObject>> _headerPool;
    std::map<int, eng::Ref<ChannelListItem>> _visibleItems;
    std::map<int, eng::Ref<eng::SceneObject>> _visibleHeaders;
    eng::Ref<eng::SceneObject> _kidsHeaderInstance;
    eng::Ref<eng::Image> _kidsHeaderBgImage;
    eng::Ref<eng::SceneObject> _addItemInstance;
    eng::Ref<eng::Button> _addItemButton;
    bool _addVisible = false;
    // The missing add-tile template is reported once, not at every rebuild.
    bool _missingAddTemplateReported = false;
    float _viewportHeight = 0;
    RowRange _lastRange{-1, -1};
    float _externalTopInset = 0;
    eng::Ref<ChannelsManager> _catalogue;
    eng::Ref<ParentAdminModeService> _modeService;
    eng::RoutineHandle _smoothScroll;
    eng::ListenerId _scrollListener = 0;
};
