// ChannelListView: laying out the pooled views of the rows near the visible area, the band, the add
// tile, the sticky header, scrolling to a channel and the rows' actions.
#include "browse/ChannelListView.h"

#include <algorithm>
#include <exception>

#include "catalogue/ChannelsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "parent/ParentAdminModeService.h"
#include "parent/ParentAdminUiOrchestrator.h"

using namespace eng;

namespace {

// Rows whose extent reaches within this distance of the viewport exist as views.
constexpr float VISIBILITY_MARGIN = 50;
constexpr float SMOOTH_SCROLL_SECONDS = 0.25f;

// Gives null when the object has a plain transform, so callers test the result.
RectTransform* RectOf(const SceneObject& object) {
    return dynamic_cast<RectTransform*>(object.GetTransform());
}

// For buttons that are reused or updated repeatedly: the new action replaces earlier ones instead
// of adding to them, which would run several per tap.
void SetOnlyClickAction(Button& button, std::function<void()> action) {
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener(std::move(action));
}

// Makes the object the last of its parent's children. Without a parent nothing happens.
void MoveToFront(Transform& transform) {
    if (Transform* parent = transform.Parent())
        transform.SetSiblingIndex(static_cast<int>(parent->Children().size()) - 1);
}

}  // namespace

// --- lifecycle ----------------------------------------------------------------------------------

void ChannelListView::Awake() {
    // Assigned references win. Otherwise the scroll view is searched for below this object,
    // inactive ones included, and the content is taken from it.
    if (!scrollRect) scrollRect = GetComponentInChildren<ScrollView>(true);
    if (!content && scrollRect) content = scrollRect->content;
    if (scrollRect) {
        scrollRect->onValueChanged.RemoveListener(_scrollListener);
        _scrollListener = scrollRect->onValueChanged.AddListener([this](Vector2) { UpdateVisible(false); });
    }
    // These copies are what the row stacking uses, while the public heights size the placed views.
    // StartupRoutine updates both item heights together so that they agree.
    _headerH = categoryHeaderHeight;
    _itemH = itemHeight;
    if (stickyHeaderRoot) stickyHeaderRoot->GameObject()->SetActive(false);
}

void ChannelListView::Start() { StartRoutine(StartupRoutine()); }

void ChannelListView::OnEnable() { UpdateVisible(false); }

// The scroll listener captures this object, so it must be removed before the list goes away.
void ChannelListView::OnDestroy() {
    if (scrollRect) scrollRect->onValueChanged.RemoveListener(_scrollListener);
    StopListening();
}

// Measures the item template, waits for the catalogue, subscribes, and then builds the rows if the
// data is already there.
Routine ChannelListView::StartupRoutine() {
    if (itemTemplate) {
        RectTransform* rect = RectOf(*itemTemplate->GameObject());
        // A template height of 1 or less is ignored and the configured itemHeight stays. Both
        // values are set together, or rows would be spaced by one height and drawn with another.
        if (rect && rect->GetRect().height > 1) itemHeight = _itemH = rect->GetRect().height;
    }
    co_await Until([] { return ChannelsManager::Instance() != nullptr; });
    ChannelsManager* manager = ChannelsManager::Instance();
    // Subscribed before readiness is tested, so the ready event cannot be missed between the two.
    ListenToCatalogue(*manager);
    if (auto* service = ParentAdminModeService::Instance()) {
        service->OnModeChanged.RemoveListener(this, &ChannelListView::HandleModeChanged);
        service->OnModeChanged.AddListener(this, &ChannelListView::HandleModeChanged);
        _modeService = service;
    }
    if (!manager->IsReady()) co_return;  // its ready event rebuilds
    co_await NextFrame();
    RefreshData();
}

// Each listener is removed before it is added, so a repeated call still leaves one subscription
// and one rebuild per event. The manager is remembered so that StopListening can undo this on the
// same object.
void ChannelListView::ListenToCatalogue(ChannelsManager& manager) {
    manager.OnDatabaseReady.RemoveListener(this, &ChannelListView::RefreshData);
    manager.OnDatabaseReady.AddListener(this, &ChannelListView::RefreshData);
    manager.OnUserPrefsChanged.RemoveListener(this, &ChannelListView::RefreshData);
    manager.OnUserPrefsChanged.AddListener(this, &ChannelListView::RefreshData);
    _catalogue = &manager;
}

// Works on the remembered objects rather than the current instances, and skips whichever is
// already gone.
void ChannelListView::StopListening() {
    if (auto* manager = _catalogue.Get()) {
        manager->OnDatabaseReady.RemoveListener(this, &ChannelListView::RefreshData);
        manager->OnUserPrefsChanged.RemoveListener(this, &ChannelListView::RefreshData);
    }
    if (auto* service = _modeService.Get())
        service->OnModeChanged.RemoveListener(this, &ChannelListView::HandleModeChanged);
}

// The mode decides which channels are listed and whether the band or the add tile takes room, so
// the whole list is rebuilt.
void ChannelListView::HandleModeChanged(bool) { RefreshData(); }

// --- setters --------------------------------------------------------------------------------------

void ChannelListView::SetSearch(std::string search) {
    _filters.search = std::move(search);
    RefreshData();
}

void ChannelListView::SetLanguage(std::string language) {
    _filters.language = std::move(language);
    RefreshData();
}

void ChannelListView::SetExternalTopInset(float px) {
    // Negative insets count as 0. Everything below the inset shifts with it, hence the rebuild.
    _externalTopInset = std::max(0.0f, px);
    RefreshData();
}

// --- measures -------------------------------------------------------------------------------------

bool ChannelListView::IsParentMode() {
    auto* service = ParentAdminModeService::Instance();
    return service && service->IsParentAdmin();
}

bool ChannelListView::IsBandShown() const {
    return enableKidsHeader && showKidsHeaderWhenKids && !IsParentMode() && kidsHeaderHeight > 0;
}

// The spacing counts only while the band is shown. A band of 200 with a spacing of 20 takes 220,
// and a hidden one takes 0.
float ChannelListView::BandHeight() const {
    return IsBandShown() ? kidsHeaderHeight + std::max(0.0f, kidsHeaderBottomSpacing) : 0;
}

float ChannelListView::AddHeight() const { return _addVisible ? addItemHeight + itemSpacing : 0; }

// The distance from the top of the content to the first row: padding, external inset, band, add
// tile. With padding 20, inset 100, no band and a tile of 150 plus spacing 10, it is 280. The band
// needs child mode and the tile parent mode, so after a rebuild at most one of them takes room.
float ChannelListView::RowsTop() const {
    return contentPaddingTop + _externalTopInset + BandHeight() + AddHeight();
}

float ChannelListView::RowHeight(const Row& row) const {
    return row.type == RowType::Header ? _headerH : _itemH;
}

std::vector<float> ChannelListView::RowHeights() const {
    std::vector<float> heights;
    for (const Row& row : Rows()) heights.push_back(RowHeight(row));
    return heights;
}

// Needs at least one row. Both callers pass an index the model has just found, which guarantees
// it. The tops of all rows are recomputed on each call.
float ChannelListView::RowTop(int index) const {
    const std::vector<float> tops = StackedRowTops(RowsTop(), RowHeights(), itemSpacing);
    return tops[std::clamp(index, 0, static_cast<int>(tops.size()) - 1)];
}

// Uses the scroll view's own rectangle when no viewport is assigned, and 0 when there is nothing
// to measure.
float ChannelListView::ViewportHeight() const {
    if (!scrollRect) return 0;
    RectTransform* view =
        scrollRect->viewport ? scrollRect->viewport.Get() : RectOf(*scrollRect->GameObject());
    return view ? view->GetRect().height : 0;
}

// Read as the distance scrolled down, in the same units as the row tops, so the two can be
// compared directly.
float ChannelListView::ScrollOffset() const { return content ? content->AnchoredPosition().y : 0; }

void ChannelListView::SetScrollOffset(float offset) {
    if (content) content->SetAnchoredPosition({content->AnchoredPosition().x, offset});
}

// --- rebuild --------------------------------------------------------------------------------------

void ChannelListView::RefreshData() {
    // Does nothing until the catalogue is ready. The ready event calls this again, so early calls
    // from the setters lose nothing: their values are already stored.
    ChannelsManager* manager = ChannelsManager::Instance();
    if (!manager || !manager->IsReady()) return;
    // Must be set before the heights are computed, because AddHeight and through it RowsTop depend
    // on it.
    _addVisible = showAddItemWhenAdmin && IsParentMode();
    _model.Build(ListedChannels(*manager), _filters, RowOptions());
    UpdateContentHeight();
    UpdateKidsHeader();
    UpdateAddItem();
    // Views are kept by row index, and after a rebuild an index may stand for another channel. All
    // of them return to the pool, and the forced UpdateVisible below places them afresh.
    ReleaseAll();
    _lastRange = {-1, -1};
    UpdateStickyHeader();
    UpdateVisible(true);
}

// Disabled channels are listed only in parent mode with showDisabledInAdmin on. Outside parent
// mode the identifiers in _hiddenForChild are removed as well.
ChannelList ChannelListView::ListedChannels(const ChannelsManager& manager) const {
    bool onlyEnabled = !(IsParentMode() && showDisabledInAdmin);
    ChannelList channels = manager.GetAll(onlyEnabled);
    if (!IsParentMode())
        std::erase_if(channels, [&](const auto& item) { return _hiddenForChild.contains(item->id); });
    return channels;
}

void ChannelListView::SetHiddenForChild(std::set<std::string> channelIds) {
    // An unchanged set costs no rebuild, so callers may pass it repeatedly.
    if (channelIds == _hiddenForChild) return;
    _hiddenForChild = std::move(channelIds);
    RefreshData();
}

ChannelListRowOptions ChannelListView::RowOptions() const {
    // Values are matched to the struct's fields by position. The first four are all bools, so a
    // changed order would compile and silently swap options.
    return {sortByUserPrefFirst, sortAlphabetically, groupByCategory, singleExpanded, optionalMaxItems};
}

void ChannelListView::UpdateContentHeight() {
    if (!content) return;
    // Covers all rows, including those without a view, so the scroll range fits the whole list.
    // With RowsTop 100, bottom padding 20, a header of 80, two items of 200 and spacing 10, the
    // height is 100 + 20 + 480 + 2 × 10 = 620.
    float height = RowsTop() + contentPaddingBottom;
    for (const Row& row : Rows()) height += RowHeight(row);
    if (Rows().size() > 1) height += itemSpacing * static_cast<float>(Rows().size() - 1);
    content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
}

// --- categories -----------------------------------------------------------------------------------

void ChannelListView::SetExpandedCategory(const std::string& category, bool expanded, bool collapseOthers) {
    // Changes only the model and the sticky header. The rows follow at the next RefreshData, which
    // the callers here run right afterwards.
    _model.SetExpanded(category, expanded, collapseOthers);
    UpdateStickyHeader();
}

void ChannelListView::ToggleCategory(const std::string& category) {
    SetExpandedCategory(category, !_model.IsExpanded(category), singleExpanded);
    RefreshData();
}

// --- layout ---------------------------------------------------------------------------------------

void ChannelListView::UpdateVisible(bool force) {
    // Keeps views only for the rows near the viewport. It runs on every scroll movement, so when
    // the range of rows is unchanged and nothing is forced, views are left alone and only the
    // sticky header is checked.
    if (!content) return;
    _viewportHeight = ViewportHeight();
    const std::vector<float> heights = RowHeights();
    const std::vector<float> tops = StackedRowTops(RowsTop(), heights, itemSpacing);
    const RowRange range = VisibleRows(tops, heights, ScrollOffset(), _viewportHeight, VISIBILITY_MARGIN);
    if (force || range != _lastRange) {
        _lastRange = range;
        // Released first, so that the views just freed can serve the rows placed next.
        ReleaseOutside(range.first, range.last);
        const int count = static_cast<int>(heights.size());
        // Rows that already have a view keep it. The bound on count protects against a range
        // reaching past the last row.
        for (int i = range.first; i <= range.last && i < count; ++i)
            if (!_visibleItems.contains(i) && !_visibleHeaders.contains(i)) PlaceRow(i, tops[i]);
        if (_addItemInstance && _addVisible) PlaceAddItem();
    }
    // Applied on every movement, not only when the range changes: the band's edge is not a row's.
    ApplyStickyGate();
}

void ChannelListView::PlaceRow(int index, float top) {
    if (Rows()[index].type == RowType::Header) {
        PlaceHeader(index, top);
    } else {
        PlaceItem(index, top);
    }
}

void ChannelListView::PlaceItem(int index, float top) {
    ChannelListItem* view = nullptr;
    // Pool entries may refer to views destroyed meanwhile. Those are dropped until a live one
    // turns up or the pool is empty, and only then is the template instantiated.
    while (!view && !_itemPool.empty()) {
        view = _itemPool.back().Get();
        _itemPool.pop_back();
    }
    if (!view && itemTemplate) view = Instantiate(*itemTemplate, content.Get());
    if (!view) return;
    // Activated before Bind, which starts the picture load only for a row that is active in the
    // hierarchy.
    view->GameObject()->SetActive(true);
    view->GetTransform()->SetParent(content.Get(), false);
    AnchorTop(*view->GameObject(), top, itemHeight);
    // Registered under its row index, by which ReleaseOutside later finds it.
    _visibleItems[index] = view;
    // The handlers receive the channel rather than the index, so they stay right even if the rows
    // are rebuilt before a tap is handled.
    view->Bind(
        Rows()[index].item, [this](const auto& item) { HandleItemOpen(item); },
        [this](const auto& item) { HandleItemEdit(item); }, [this](const auto& item) { AskThenDelete(item); },
        [this](const auto& item) {
            if (item) RowActions().Mask(*item);
        },
        [this](const auto& item) {
            if (item) RowActions().Unmask(*item);
        });
}

void ChannelListView::PlaceHeader(int index, float top) {
    SceneObject* header = nullptr;
    // Same reuse as in PlaceItem: references to destroyed headers are skipped.
    while (!header && !_headerPool.empty()) {
        header = _headerPool.back().Get();
        _headerPool.pop_back();
    }
    if (!header) {
        // Without a template the header is a bare rectangle. It keeps its room in the layout, but
        // has no label or button to fill.
        header = categoryHeaderTemplate ? Instantiate(*categoryHeaderTemplate, content.Get())
                                        : SceneObject::CreateWith<RectTransform>("Header", content.Get());
    }
    header->SetActive(true);
    header->GetTransform()->SetParent(content.Get(), false);
    AnchorTop(*header, top, categoryHeaderHeight);
    _visibleHeaders[index] = header;
    const std::string& rowCategory = Rows()[index].category;
    // A copy for the click action to keep. The tap rebuilds the rows, so a reference into them
    // would not last.
    std::string category = rowCategory.empty() ? ChannelListRows::NO_CATEGORY : rowCategory;
    if (auto* label = header->GetComponentInChildren<Text>(true)) label->SetText(category);
    ShowHeaderState(*header, rowCategory);
    if (auto* button = header->GetComponentInChildren<Button>(true))
        SetOnlyClickAction(*button, [this, category] { ToggleCategory(category); });
}

// An empty range: every index from 0 up is greater than -1, so all views count as outside.
void ChannelListView::ReleaseAll() { ReleaseOutside(0, -1); }

// Both bounds are inclusive. Entries whose object is already gone are simply erased, and the loops
// continue from the iterator that erase returns, since the erased one is no longer valid.
void ChannelListView::ReleaseOutside(int first, int last) {
    auto outside = [first, last](int index) { return index < first || index > last; };
    for (auto it = _visibleItems.begin(); it != _visibleItems.end();) {
        if (!outside(it->first)) {
            ++it;
            continue;
        }
        if (auto* view = it->second.Get()) ReleaseItem(*view);
        it = _visibleItems.erase(it);
    }
    for (auto it = _visibleHeaders.begin(); it != _visibleHeaders.end();) {
        if (!outside(it->first)) {
            ++it;
            continue;
        }
        if (auto* header = it->second.Get()) ReleaseHeader(*header);
        it = _visibleHeaders.erase(it);
    }
}

void ChannelListView::ReleaseItem(ChannelListItem& view) {
    // Unbound before it is deactivated, so the pooled view holds no channel or action and has no
    // picture pending when it is enabled again. Deactivating it also ends its listening to the
    // parent mode.
    view.Unbind();
    view.GameObject()->SetActive(false);
    view.GetTransform()->SetParent(GetTransform(), false);
    _itemPool.emplace_back(&view);
}

void ChannelListView::ReleaseHeader(SceneObject& header) {
    // The click action names a category, which must not stay on a header waiting in the pool.
    if (auto* button = header.GetComponentInChildren<Button>(true)) button->onClick.RemoveAllListeners();
    header.SetActive(false);
    header.GetTransform()->SetParent(GetTransform(), false);
    _headerPool.emplace_back(&header);
}

// Stretches the object across its parent's width and hangs it from the top edge. Tops grow
// downwards while y grows upwards, hence the minus sign: a top of 280 becomes y = -280.
void ChannelListView::AnchorTop(SceneObject& object, float top, float height) const {
    if (RectTransform* rect = RectOf(object))
        rect->SetPlacement({0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {0, height});
}

// --- band, add tile, sticky header --------------------------------------------------------------

void ChannelListView::UpdateKidsHeader() {
    // A hidden band is only deactivated, and the same instance is used when child mode returns.
    if (!IsBandShown()) {
        if (_kidsHeaderInstance) _kidsHeaderInstance->SetActive(false);
        return;
    }
    if (!content) return;
    // Built once. A child named "Background" supplies the image to colour, and without one the
    // band's own image is used.
    if (!_kidsHeaderInstance) {
        if (kidsHeaderTemplate) {
            _kidsHeaderInstance = Instantiate(*kidsHeaderTemplate->GameObject(), content.Get());
        } else {
            SceneObject* band = SceneObject::CreateWith<RectTransform>("KidsHeader", content.Get());
            band->AddComponent<Image>();
            _kidsHeaderInstance = band;
        }
        Transform* background = _kidsHeaderInstance->GetTransform()->Find("Background");
        _kidsHeaderBgImage = background ? background->GameObject()->GetComponent<Image>() : nullptr;
        if (!_kidsHeaderBgImage) _kidsHeaderBgImage = _kidsHeaderInstance->GetComponent<Image>();
    }
    SceneObject& band = *_kidsHeaderInstance;
    band.GetTransform()->SetParent(content.Get(), false);
    // First among the content's children, so the rows and other tiles come after it.
    band.GetTransform()->SetAsFirstSibling();
    band.SetActive(true);
    AnchorTop(band, contentPaddingTop + _externalTopInset, kidsHeaderHeight);
    if (Image* image = _kidsHeaderBgImage.Get()) {
        // Without an assigned sprite, the one already on the image stays.
        if (kidsHeaderBackgroundSprite) image->SetSprite(kidsHeaderBackgroundSprite);
        image->SetColor(kidsHeaderBackgroundColor);
        image->SetEnabled(true);
        image->SetType(Image::Type::Sliced);
    }
}

void ChannelListView::UpdateAddItem() {
    // The tile is created the first time it is needed and then only shown or hidden, so its click
    // action is set once.
    if (_addVisible && !_addItemInstance && content) {
        if (!addItemTemplate) {
            // Each rebuild passes here, so the warning is given once and not repeated on every
            // refresh.
            if (!_missingAddTemplateReported)
                Log::Warning("[ChannelListView] addItemTemplate non assigné : pas de tuile d'ajout.");
            _missingAddTemplateReported = true;
        } else {
            _addItemInstance = Instantiate(*addItemTemplate, content.Get());
            _addItemButton = _addItemInstance->GetComponentInChildren<Button>(true);
            if (_addItemButton) {
                SetOnlyClickAction(*_addItemButton, [this] { HandleAddClicked(); });
            } else {
                Log::Warning(
                    "[ChannelListView] Aucun bouton dans la tuile d'ajout : le bouton d'ajout ne "
                    "fonctionnera pas.");
            }
        }
    }
    if (!_addItemInstance) return;
    _addItemInstance->SetActive(_addVisible);
    if (_addVisible) PlaceAddItem();
}

void ChannelListView::PlaceAddItem() {
    // Callers make sure that the tile exists. When it sticks to the rows, RowsTop 280, a height of
    // 150 and a bottom offset of 10 put its top at 120. Otherwise it is measured from the top
    // padding alone.
    _addItemInstance->GetTransform()->SetParent(content.Get(), false);
    // Against the bottom of the room kept above the rows, `addItemBottomOffset` above the first row.
    float top = addItemStickToHeaderBottom ? RowsTop() - addItemHeight - std::max(0.0f, addItemBottomOffset)
                                           : contentPaddingTop + std::max(0.0f, addItemTopOffset);
    AnchorTop(*_addItemInstance, top, addItemHeight);
}

// Shows a copy of the open category's header fixed at the top of the viewport, or hides it when no
// category is open. ApplyStickyGate calls it again while scrolling, so it must give the same
// result when repeated.
void ChannelListView::UpdateStickyHeader() {
    if (!stickyHeaderRoot) return;
    SceneObject& root = *stickyHeaderRoot->GameObject();
    const std::optional<std::string>& open = ExpandedCategory();
    if (!open) {
        root.SetActive(false);
        return;
    }
    root.SetActive(true);
    if (stickyHeaderText) stickyHeaderText->SetText(*open);
    ShowHeaderState(root, *open);
    if (stickyHeaderButton) {
        SetOnlyClickAction(*stickyHeaderButton, [this] {
            // The open category is read at the tap, not captured, and there may be none by then.
            if (!ExpandedCategory()) return;
            SetExpandedCategory(*ExpandedCategory(), false, false);
            RefreshData();
        });
    }
    RectTransform* viewport = nullptr;
    if (scrollRect)
        viewport = scrollRect->viewport ? scrollRect->viewport.Get() : RectOf(*scrollRect->GameObject());
    if (viewport) {
        // Placed under the viewport and not the content, so it stays put while the rows move
        // beneath it.
        stickyHeaderRoot->SetParent(viewport, false);
        MoveToFront(*stickyHeaderRoot);
    }
    // Read before the placement, which writes the height back together with the new anchors.
    float height = stickyHeaderRoot->GetRect().height;
    stickyHeaderRoot->SetPlacement({0, 1}, {1, 1}, {0.5f, 1}, {0, -_externalTopInset}, {0, height});
}

// Serves both the list's headers and the sticky copy. Parts are found by their object names,
// "Count" and "Chevron", inactive ones included, so renaming them in a template would stop their
// updates. One channel reads "1 chaîne", while none reads "0 chaînes".
void ChannelListView::ShowHeaderState(SceneObject& header, const std::string& category) const {
    const int count = _model.ChannelCountOf(category);
    for (Text* text : header.GetComponentsInChildren<Text>(true))
        if (text->GameObject()->Name() == "Count")
            text->SetText(std::to_string(count) + (count == 1 ? " chaîne" : " chaînes"));
    const float turn = _model.IsExpanded(category) ? -90.0f : 0.0f;
    for (Transform* part : header.GetComponentsInChildren<Transform>(true))
        if (part->GameObject()->Name() == "Chevron") part->SetLocalEulerAngles({0, 0, turn});
}

void ChannelListView::ApplyStickyGate() {
    if (!stickyHeaderRoot || !ExpandedCategory()) return;
    bool hidden = false;
    if (IsBandShown()) {
        // The band is due but has not been created yet, so the sticky header is left as it is.
        if (!_kidsHeaderInstance) return;
        // The copy appears once half the band has scrolled past. With padding 20, inset 100 and a
        // band of 200 the limit is 220: hidden at an offset of 219, shown at 220.
        hidden = ScrollOffset() < contentPaddingTop + _externalTopInset + kidsHeaderHeight * 0.5f;
    } else {
        // Without the band (parent mode) the copy would lie over the add tile and repeat a header in view.
        hidden = IsOpenHeaderInView();
    }
    if (hidden) {
        stickyHeaderRoot->GameObject()->SetActive(false);
    } else {
        UpdateStickyHeader();
    }
}

bool ChannelListView::IsOpenHeaderInView() const {
    // The caller has checked that a category is open. A header filtered out of the rows gives -1
    // and counts as not in view, so the sticky copy shows. With an inset of 100 and an offset of
    // 300, a header at 450 counts as in view and one at 390 does not.
    const int header = _model.IndexOfHeader(*ExpandedCategory());
    return header >= 0 && RowTop(header) >= ScrollOffset() + _externalTopInset;
}

// --- scrolling to a channel -----------------------------------------------------------------------

void ChannelListView::ScrollToId(const std::string& channelId, bool openCategory, bool smooth,
                                 bool ignoreFiltersIfNotFound, bool center) {
    ChannelsManager* manager = ChannelsManager::Instance();
    if (channelId.empty() || !manager || !manager->IsReady()) return;
    // Searches the channels listed for the current mode, so one hidden from the child cannot be
    // reached this way.
    ChannelList channels = ListedChannels(*manager);
    auto find = [&](bool filtered) -> std::shared_ptr<ChannelItem> {
        for (const auto& item : channels)
            if (text::EqualsIgnoreCase(item->id, channelId) && (!filtered || _filters.Passes(*item)))
                return item;
        return nullptr;
    };
    // The first search respects the filters. Only when it fails and the caller allows it is the
    // channel looked for without them.
    std::shared_ptr<ChannelItem> channel = find(true);
    bool opens = groupByCategory && openCategory;
    if (!channel) {
        if (!ignoreFiltersIfNotFound || !(channel = find(false))) return;
        // Both search and language are dropped, or the rebuilt rows would still lack the channel.
        _filters = {};
        // Opened before the rebuild, so one RefreshData covers both changes and the test below
        // finds the category already open.
        if (opens) SetExpandedCategory(ChannelListRows::CategoryOf(*channel), true, singleExpanded);
        RefreshData();
    }
    if (opens && !_model.IsExpanded(ChannelListRows::CategoryOf(*channel))) {
        SetExpandedCategory(ChannelListRows::CategoryOf(*channel), true, singleExpanded);
        RefreshData();
    }
    // There is still no row if the category stays closed or the limit on listed channels cuts this
    // one off. The list then does not move.
    const int index = _model.IndexOfChannel(channelId);
    if (index < 0) return;
    // Brings the row to where the first row stands in an unscrolled list. With RowsTop 280 and a
    // row top of 1280 the target is 1000, which leaves the row 280 below the viewport's top.
    float target = std::max(0.0f, RowTop(index) - RowsTop());
    if (center) {
        float viewport = ViewportHeight();
        float contentHeight = content ? content->GetRect().height : 0;
        target -= (viewport - RowHeight(Rows()[index])) / 2;
        // Keeps the target within the scrollable range. Content shorter than the viewport leaves
        // only 0.
        target = std::clamp(target, 0.0f, std::max(0.0f, contentHeight - viewport));
    }
    if (smooth) {
        // An earlier animation still running would write the offset too, and the two would pull
        // against each other.
        StopRoutine(_smoothScroll);
        _smoothScroll = StartRoutine(SmoothScrollRoutine(target, SMOOTH_SCROLL_SECONDS));
    } else {
        SetScrollOffset(target);
        // The content was moved directly, so the rows at the new position are placed by this call
        // without relying on a scroll event.
        UpdateVisible(true);
    }
}

Routine ChannelListView::SmoothScrollRoutine(float target, float duration) {
    float start = ScrollOffset();
    float elapsed = 0;
    while (elapsed < duration) {
        co_await NextFrame();
        // Unscaled time, so the scroll keeps its pace whatever the time scale.
        elapsed += Time::unscaledDeltaTime;
        float p = std::clamp(elapsed / duration, 0.0f, 1.0f);
        // Starts and ends gently: a quarter of the time covers about 0.156 of the way, and half
        // the time covers half.
        float eased = p * p * (3 - 2 * p);
        SetScrollOffset(start + (target - start) * eased);
        UpdateVisible(false);
    }
    // Lands exactly on the target whatever the rounding. A duration of 0 skips the loop and jumps
    // straight here.
    SetScrollOffset(target);
    UpdateVisible(true);
}

// --- row actions ----------------------------------------------------------------------------------

void ChannelListView::HandleItemOpen(const std::shared_ptr<ChannelItem>& item) {
    onChannelClicked.Invoke(item);
}

void ChannelListView::HandleItemEdit(const std::shared_ptr<ChannelItem>& item) {
    if (!item) {
        Log::Warning("[ChannelListView] HandleItemEdit: item null");
        return;
    }
    if (!formView) {
        Log::Warning("[ChannelListView] Impossible d'ouvrir le formulaire d'édition: formView non assigné.");
        return;
    }
    try {
        // The form is filled before its screen is shown, so an exception leaves the current screen
        // in place and is only logged. Without an orchestrator the form is filled, but no screen
        // is switched here.
        formView->Edit(item);
        if (auto* orchestrator = ParentAdminUiOrchestrator::I()) orchestrator->ShowForm();
    } catch (const std::exception& e) {
        Log::Error(std::string("[ChannelListView] Edit() exception: ") + e.what());
    }
}

void ChannelListView::HandleAddClicked() {
    if (!formView) {
        Log::Warning(
            "[ChannelListView] Impossible d'ouvrir le formulaire de création: formView non assigné.");
        return;
    }
    try {
        // Same order as for editing: the form is emptied first and shown only if that succeeded.
        formView->NewEmpty();
        if (auto* orchestrator = ParentAdminUiOrchestrator::I()) orchestrator->ShowForm();
    } catch (const std::exception& e) {
        Log::Error(std::string("[ChannelListView] NewEmpty() exception: ") + e.what());
    }
}

void ChannelListView::AskThenDelete(const std::shared_ptr<ChannelItem>& item) {
    if (!item) return;
    // With no confirmation assigned, the deletion happens at once.
    if (!confirmDelete) {
        RowActions().Delete(*item);
        return;
    }
    // The answer may come after the list is gone, so the callback holds a reference it can test
    // instead of a bare pointer. It also keeps the channel alive until then.
    Ref<ChannelListView> self(this);
    confirmDelete(ChannelRowActions::DeleteQuestion(*item), [self, item] {
        if (self) self->RowActions().Delete(*item);
    });
}

ChannelRowActions ChannelListView::RowActions() {
    // Made anew for each action, so it carries the notification keys as they are now. They are
    // matched by position: deleted, masked, warning, unmasked. The callback lets the action
    // rebuild this list.
    return ChannelRowActions({notifKeyDeleted, notifKeyMasked, notifKeyWarning, notifKeyUnmasked},
                             [this] { RefreshData(); });
}
