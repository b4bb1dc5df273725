// ChannelListView: rebuilding the rows from the catalogue, laying out the pooled views near the visible
// area, the band, the add tile, the sticky header, scrolling to a channel and the rows' actions.
#include "browse/ChannelListView.h"

#include <algorithm>
#include <exception>

#include "catalogue/ChannelsManager.h"
#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/core/Time.h"
#include "notify/NotificationCenter.h"
#include "parent/ParentAdminModeService.h"
#include "parent/ParentAdminUiOrchestrator.h"

using namespace eng;

namespace {

// Rows whose extent reaches within this distance of the viewport exist as views.
constexpr float VISIBILITY_MARGIN = 50;
constexpr float SMOOTH_SCROLL_SECONDS = 0.25f;
constexpr float TOAST_SECONDS = 2.2f;
constexpr float WARNING_TOAST_SECONDS = 2.4f;

int ClampedRank(const ChannelItem& item) { return std::clamp(item.userPref, 1, 4); }

std::string CategoryOf(const ChannelItem& item) {
    return text::IsBlank(item.category) ? ChannelListView::NO_CATEGORY : text::Trim(item.category);
}

std::string Quoted(const std::string& name) { return "“" + name + "”"; }

RectTransform* RectOf(const SceneObject& object) { return dynamic_cast<RectTransform*>(object.transform()); }

void SetOnlyClickAction(Button& button, std::function<void()> action) {
    button.onClick.RemoveAllListeners();
    button.onClick.AddListener(std::move(action));
}

void MoveToFront(Transform& transform) {
    if (Transform* parent = transform.parent())
        transform.SetSiblingIndex(static_cast<int>(parent->children().size()) - 1);
}

}  // namespace

bool ChannelListView::CaseInsensitiveLess::operator()(const std::string& a, const std::string& b) const {
    return text::CompareOrdinalIgnoreCase(a, b) < 0;
}

// --- lifecycle ----------------------------------------------------------------------------------

void ChannelListView::Awake() {
    if (!scrollRect) scrollRect = GetComponentInChildren<ScrollView>(true);
    if (!content && scrollRect) content = scrollRect->content;
    if (scrollRect) {
        scrollRect->onValueChanged.RemoveListener(_scrollListener);
        _scrollListener = scrollRect->onValueChanged.AddListener([this](Vector2) { UpdateVisible(false); });
    }
    _headerH = categoryHeaderHeight;
    _itemH = itemHeight;
    if (stickyHeaderRoot) stickyHeaderRoot->gameObject()->SetActive(false);
}

void ChannelListView::Start() { StartRoutine(StartupRoutine()); }

void ChannelListView::OnEnable() { UpdateVisible(false); }

void ChannelListView::OnDestroy() {
    if (scrollRect) scrollRect->onValueChanged.RemoveListener(_scrollListener);
    StopListening();
}

Routine ChannelListView::StartupRoutine() {
    if (itemTemplate) {
        RectTransform* rect = RectOf(*itemTemplate->gameObject());
        if (rect && rect->rect().height > 1) itemHeight = _itemH = rect->rect().height;
    }
    co_await Until([] { return ChannelsManager::Instance() != nullptr; });
    ChannelsManager* manager = ChannelsManager::Instance();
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

void ChannelListView::ListenToCatalogue(ChannelsManager& manager) {
    manager.OnDatabaseReady.RemoveListener(this, &ChannelListView::RefreshData);
    manager.OnDatabaseReady.AddListener(this, &ChannelListView::RefreshData);
    manager.OnUserPrefsChanged.RemoveListener(this, &ChannelListView::RefreshData);
    manager.OnUserPrefsChanged.AddListener(this, &ChannelListView::RefreshData);
    _catalogue = &manager;
}

void ChannelListView::StopListening() {
    if (auto* manager = _catalogue.Get()) {
        manager->OnDatabaseReady.RemoveListener(this, &ChannelListView::RefreshData);
        manager->OnUserPrefsChanged.RemoveListener(this, &ChannelListView::RefreshData);
    }
    if (auto* service = _modeService.Get())
        service->OnModeChanged.RemoveListener(this, &ChannelListView::HandleModeChanged);
}

void ChannelListView::HandleModeChanged(bool) { RefreshData(); }

// --- setters --------------------------------------------------------------------------------------

void ChannelListView::SetSearch(std::string search) {
    _search = std::move(search);
    RefreshData();
}

void ChannelListView::SetLanguage(std::string language) {
    _lang = std::move(language);
    RefreshData();
}

void ChannelListView::SetExternalTopInset(float px) {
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

float ChannelListView::BandHeight() const {
    return IsBandShown() ? kidsHeaderHeight + std::max(0.0f, kidsHeaderBottomSpacing) : 0;
}

float ChannelListView::AddHeight() const { return _addVisible ? addItemHeight + itemSpacing : 0; }

float ChannelListView::RowsTop() const {
    return contentPaddingTop + _externalTopInset + BandHeight() + AddHeight();
}

float ChannelListView::RowHeight(const Row& row) const {
    return row.type == RowType::Header ? _headerH : _itemH;
}

float ChannelListView::RowTop(int index) const {
    float y = RowsTop();
    for (int i = 0; i < index && i < static_cast<int>(_rows.size()); ++i)
        y += RowHeight(_rows[i]) + itemSpacing;
    return y;
}

float ChannelListView::ViewportHeight() const {
    if (!scrollRect) return 0;
    RectTransform* view =
        scrollRect->viewport ? scrollRect->viewport.Get() : RectOf(*scrollRect->gameObject());
    return view ? view->rect().height : 0;
}

float ChannelListView::ScrollOffset() const { return content ? content->anchoredPosition().y : 0; }

void ChannelListView::SetScrollOffset(float offset) {
    if (content) content->set_anchoredPosition({content->anchoredPosition().x, offset});
}

// --- rebuild --------------------------------------------------------------------------------------

void ChannelListView::RefreshData() {
    ChannelsManager* manager = ChannelsManager::Instance();
    if (!manager || !manager->IsReady()) return;
    _addVisible = showAddItemWhenAdmin && IsParentMode();
    ChannelList channels = ListedChannels(*manager);
    std::erase_if(channels, [this](const auto& item) { return !PassesFilters(*item); });
    BuildRows(channels);
    UpdateContentHeight();
    UpdateKidsHeader();
    UpdateAddItem();
    ReleaseAll();
    _lastFirst = _lastLast = -1;
    UpdateStickyHeader();
    UpdateVisible(true);
}

ChannelList ChannelListView::ListedChannels(const ChannelsManager& manager) const {
    bool onlyEnabled = !(IsParentMode() && showDisabledInAdmin);
    return manager.GetAll(onlyEnabled);
}

bool ChannelListView::PassesFilters(const ChannelItem& item) const {
    if (!_search.empty()) {
        std::string needle = text::ToLowerInvariant(text::Trim(_search));
        bool found = false;
        for (const std::string* field : {&item.name, &item.category, &item.url, &item.id})
            found = found || text::Contains(text::ToLowerInvariant(*field), needle);
        if (!found) return false;
    }
    if (!_lang.empty()) {
        return std::any_of(item.lang.begin(), item.lang.end(),
                           [this](const std::string& lang) { return text::EqualsIgnoreCase(lang, _lang); });
    }
    return true;
}

void ChannelListView::SortChannels(ChannelList& channels) const {
    if (!sortByUserPrefFirst && !sortAlphabetically) return;
    std::stable_sort(channels.begin(), channels.end(), [this](const auto& a, const auto& b) {
        if (sortByUserPrefFirst && ClampedRank(*a) != ClampedRank(*b))
            return ClampedRank(*a) > ClampedRank(*b);
        return sortAlphabetically && text::CompareOrdinalIgnoreCase(a->name, b->name) < 0;
    });
}

std::vector<ChannelListView::Group> ChannelListView::GroupChannels(const ChannelList& channels) const {
    std::vector<Group> groups;
    for (const auto& item : channels) {
        std::string name = CategoryOf(*item);
        auto group =
            std::find_if(groups.begin(), groups.end(), [&](const Group& g) { return g.name == name; });
        if (group == groups.end()) group = groups.insert(groups.end(), Group{name, {}});
        group->channels.push_back(item);
    }
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) {
        return text::CompareOrdinalIgnoreCase(a.name, b.name) < 0;
    });
    return groups;
}

void ChannelListView::RecordGroups(const std::vector<Group>& groups) {
    for (const Group& group : groups) _expandedByCategory.try_emplace(group.name, false);
    bool anyOpen = std::any_of(_expandedByCategory.begin(), _expandedByCategory.end(),
                               [](const auto& entry) { return entry.second; });
    if (singleExpanded && !anyOpen && !groups.empty()) SetExpandedCategory(groups.front().name, true, true);
}

void ChannelListView::BuildRows(const ChannelList& channels) {
    _rows.clear();
    int itemBudget = optionalMaxItems > 0 ? optionalMaxItems : -1;
    auto addItems = [&](ChannelList sorted) {
        SortChannels(sorted);
        for (const auto& item : sorted) {
            if (itemBudget == 0) return;
            if (itemBudget > 0) --itemBudget;
            _rows.push_back({RowType::Item, {}, item});
        }
    };
    if (!groupByCategory) {
        addItems(channels);
        return;
    }
    std::vector<Group> groups = GroupChannels(channels);
    RecordGroups(groups);
    for (const Group& group : groups) {
        _rows.push_back({RowType::Header, group.name, nullptr, static_cast<int>(group.channels.size())});
        if (IsExpanded(group.name)) addItems(group.channels);
    }
}

void ChannelListView::UpdateContentHeight() {
    if (!content) return;
    float height = RowsTop() + contentPaddingBottom;
    for (const Row& row : _rows) height += RowHeight(row);
    if (_rows.size() > 1) height += itemSpacing * static_cast<float>(_rows.size() - 1);
    content->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, height);
}

// --- categories -----------------------------------------------------------------------------------

bool ChannelListView::IsExpanded(const std::string& category) const {
    auto found = _expandedByCategory.find(category);
    return found != _expandedByCategory.end() && found->second;
}

void ChannelListView::SetExpandedCategory(const std::string& category, bool expanded, bool collapseOthers) {
    _expandedByCategory[category] = expanded;
    if (expanded) {
        _expandedCategory = category;
        if (collapseOthers) {
            for (auto& [name, open] : _expandedByCategory)
                if (!text::EqualsIgnoreCase(name, category)) open = false;
        }
    } else {
        _expandedCategory.reset();
    }
    UpdateStickyHeader();
}

void ChannelListView::ToggleCategory(const std::string& category) {
    SetExpandedCategory(category, !IsExpanded(category), singleExpanded);
    RefreshData();
}

// --- layout ---------------------------------------------------------------------------------------

void ChannelListView::UpdateVisible(bool force) {
    if (!content) return;
    _viewportHeight = ViewportHeight();
    float s = ScrollOffset();
    int count = static_cast<int>(_rows.size());
    int first = 0;
    int last = count - 1;
    float y = RowsTop();
    for (int i = 0; i < count; ++i) {
        float h = RowHeight(_rows[i]);
        if (s - VISIBILITY_MARGIN > y + h) {
            first = i + 1;
        } else if (y > s + _viewportHeight + VISIBILITY_MARGIN) {
            last = i - 1;
            break;
        }
        y += h + itemSpacing;
    }
    first = std::max(0, first);
    if (first > last) last = first;

    if (force || first != _lastFirst || last != _lastLast) {
        _lastFirst = first;
        _lastLast = last;
        ReleaseOutside(first, last);
        float top = RowTop(first);
        for (int i = first; i <= last && i < count; ++i) {
            if (!_visibleItems.contains(i) && !_visibleHeaders.contains(i)) PlaceRow(i, top);
            top += RowHeight(_rows[i]) + itemSpacing;
        }
        if (_addItemInstance && _addVisible) PlaceAddItem();
    }
    // Applied on every movement, not only when the range changes: the band's edge is not a row's.
    ApplyStickyGate();
}

void ChannelListView::PlaceRow(int index, float top) {
    if (_rows[index].type == RowType::Header) {
        PlaceHeader(index, top);
    } else {
        PlaceItem(index, top);
    }
}

void ChannelListView::PlaceItem(int index, float top) {
    ChannelListItem* view = nullptr;
    while (!view && !_itemPool.empty()) {
        view = _itemPool.back().Get();
        _itemPool.pop_back();
    }
    if (!view && itemTemplate) view = Instantiate(*itemTemplate, content.Get());
    if (!view) return;
    view->gameObject()->SetActive(true);
    view->transform()->SetParent(content.Get(), false);
    AnchorTop(*view->gameObject(), top, itemHeight);
    _visibleItems[index] = view;
    view->Bind(
        _rows[index].item, [this](const auto& item) { HandleItemOpen(item); },
        [this](const auto& item) { HandleItemEdit(item); },
        [this](const auto& item) { HandleItemDelete(item); },
        [this](const auto& item) { HandleItemMask(item); },
        [this](const auto& item) { HandleItemUnmask(item); });
}

void ChannelListView::PlaceHeader(int index, float top) {
    SceneObject* header = nullptr;
    while (!header && !_headerPool.empty()) {
        header = _headerPool.back().Get();
        _headerPool.pop_back();
    }
    if (!header) {
        header = categoryHeaderTemplate ? Instantiate(*categoryHeaderTemplate, content.Get())
                                        : SceneObject::CreateWith<RectTransform>("Header", content.Get());
    }
    header->SetActive(true);
    header->transform()->SetParent(content.Get(), false);
    AnchorTop(*header, top, categoryHeaderHeight);
    _visibleHeaders[index] = header;
    std::string category = _rows[index].category.empty() ? NO_CATEGORY : _rows[index].category;
    if (auto* label = header->GetComponentInChildren<Text>(true)) label->set_text(category);
    ShowHeaderState(*header, _rows[index].category);
    if (auto* button = header->GetComponentInChildren<Button>(true))
        SetOnlyClickAction(*button, [this, category] { ToggleCategory(category); });
}

void ChannelListView::ReleaseAll() { ReleaseOutside(0, -1); }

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
    view.Unbind();
    view.gameObject()->SetActive(false);
    view.transform()->SetParent(transform(), false);
    _itemPool.emplace_back(&view);
}

void ChannelListView::ReleaseHeader(SceneObject& header) {
    if (auto* button = header.GetComponentInChildren<Button>(true)) button->onClick.RemoveAllListeners();
    header.SetActive(false);
    header.transform()->SetParent(transform(), false);
    _headerPool.emplace_back(&header);
}

void ChannelListView::AnchorTop(SceneObject& object, float top, float height) const {
    if (RectTransform* rect = RectOf(object))
        rect->SetPlacement({0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {0, height});
}

// --- band, add tile, sticky header --------------------------------------------------------------

void ChannelListView::UpdateKidsHeader() {
    if (!IsBandShown()) {
        if (_kidsHeaderInstance) _kidsHeaderInstance->SetActive(false);
        return;
    }
    if (!content) return;
    if (!_kidsHeaderInstance) {
        if (kidsHeaderTemplate) {
            _kidsHeaderInstance = Instantiate(*kidsHeaderTemplate->gameObject(), content.Get());
        } else {
            SceneObject* band = SceneObject::CreateWith<RectTransform>("KidsHeader", content.Get());
            band->AddComponent<Image>();
            _kidsHeaderInstance = band;
        }
        Transform* background = _kidsHeaderInstance->transform()->Find("Background");
        _kidsHeaderBgImage = background ? background->gameObject()->GetComponent<Image>() : nullptr;
        if (!_kidsHeaderBgImage) _kidsHeaderBgImage = _kidsHeaderInstance->GetComponent<Image>();
    }
    SceneObject& band = *_kidsHeaderInstance;
    band.transform()->SetParent(content.Get(), false);
    band.transform()->SetAsFirstSibling();
    band.SetActive(true);
    AnchorTop(band, contentPaddingTop + _externalTopInset, kidsHeaderHeight);
    if (Image* image = _kidsHeaderBgImage.Get()) {
        if (kidsHeaderBackgroundSprite) image->set_sprite(kidsHeaderBackgroundSprite);
        image->set_color(kidsHeaderBackgroundColor);
        image->set_enabled(true);
        image->set_type(Image::Type::Sliced);
    }
}

void ChannelListView::UpdateAddItem() {
    if (_addVisible && !_addItemInstance && content) {
        if (!addItemTemplate) {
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
    _addItemInstance->transform()->SetParent(content.Get(), false);
    // Against the bottom of the room kept above the rows, `addItemBottomOffset` above the first row.
    float top = addItemStickToHeaderBottom ? RowsTop() - addItemHeight - std::max(0.0f, addItemBottomOffset)
                                           : contentPaddingTop + std::max(0.0f, addItemTopOffset);
    AnchorTop(*_addItemInstance, top, addItemHeight);
}

void ChannelListView::UpdateStickyHeader() {
    if (!stickyHeaderRoot) return;
    SceneObject& root = *stickyHeaderRoot->gameObject();
    if (!_expandedCategory) {
        root.SetActive(false);
        return;
    }
    root.SetActive(true);
    if (stickyHeaderText) stickyHeaderText->set_text(*_expandedCategory);
    ShowHeaderState(root, *_expandedCategory);
    if (stickyHeaderButton) {
        SetOnlyClickAction(*stickyHeaderButton, [this] {
            if (!_expandedCategory) return;
            SetExpandedCategory(*_expandedCategory, false, false);
            RefreshData();
        });
    }
    RectTransform* viewport = nullptr;
    if (scrollRect)
        viewport = scrollRect->viewport ? scrollRect->viewport.Get() : RectOf(*scrollRect->gameObject());
    if (viewport) {
        stickyHeaderRoot->SetParent(viewport, false);
        MoveToFront(*stickyHeaderRoot);
    }
    float height = stickyHeaderRoot->rect().height;
    stickyHeaderRoot->SetPlacement({0, 1}, {1, 1}, {0.5f, 1}, {0, -_externalTopInset}, {0, height});
}

void ChannelListView::ShowHeaderState(SceneObject& header, const std::string& category) const {
    const int count = ChannelCountOf(category);
    for (Text* text : header.GetComponentsInChildren<Text>(true))
        if (text->gameObject()->name() == "Count")
            text->set_text(std::to_string(count) + (count == 1 ? " chaîne" : " chaînes"));
    const float turn = IsExpanded(category) ? -90.0f : 0.0f;
    for (Transform* part : header.GetComponentsInChildren<Transform>(true))
        if (part->gameObject()->name() == "Chevron") part->set_localEulerAngles({0, 0, turn});
}

int ChannelListView::ChannelCountOf(const std::string& category) const {
    for (const Row& row : _rows)
        if (row.type == RowType::Header && text::EqualsIgnoreCase(row.category, category))
            return row.channelCount;
    return 0;
}

void ChannelListView::ApplyStickyGate() {
    if (!stickyHeaderRoot || !_expandedCategory) return;
    bool hidden = false;
    if (IsBandShown()) {
        if (!_kidsHeaderInstance) return;
        hidden = ScrollOffset() < contentPaddingTop + _externalTopInset + kidsHeaderHeight * 0.5f;
    } else {
        // Without the band (parent mode) the copy would lie over the add tile and repeat a header in view.
        hidden = IsOpenHeaderInView();
    }
    if (hidden) {
        stickyHeaderRoot->gameObject()->SetActive(false);
    } else {
        UpdateStickyHeader();
    }
}

bool ChannelListView::IsOpenHeaderInView() const {
    for (int i = 0; i < static_cast<int>(_rows.size()); ++i) {
        const Row& row = _rows[i];
        if (row.type == RowType::Header && text::EqualsIgnoreCase(row.category, *_expandedCategory))
            return RowTop(i) >= ScrollOffset() + _externalTopInset;
    }
    return false;
}

// --- scrolling to a channel -----------------------------------------------------------------------

void ChannelListView::ScrollToId(const std::string& channelId, bool openCategory, bool smooth,
                                 bool ignoreFiltersIfNotFound, bool center) {
    ChannelsManager* manager = ChannelsManager::Instance();
    if (channelId.empty() || !manager || !manager->IsReady()) return;
    ChannelList channels = ListedChannels(*manager);
    auto find = [&](bool filtered) -> std::shared_ptr<ChannelItem> {
        for (const auto& item : channels)
            if (text::EqualsIgnoreCase(item->id, channelId) && (!filtered || PassesFilters(*item)))
                return item;
        return nullptr;
    };
    std::shared_ptr<ChannelItem> channel = find(true);
    bool opens = groupByCategory && openCategory;
    if (!channel) {
        if (!ignoreFiltersIfNotFound || !(channel = find(false))) return;
        _search.clear();
        _lang.clear();
        if (opens) SetExpandedCategory(CategoryOf(*channel), true, singleExpanded);
        RefreshData();
    }
    if (opens && !IsExpanded(CategoryOf(*channel))) {
        SetExpandedCategory(CategoryOf(*channel), true, singleExpanded);
        RefreshData();
    }
    auto row = std::find_if(_rows.begin(), _rows.end(), [&](const Row& r) {
        return r.type == RowType::Item && r.item && text::EqualsIgnoreCase(r.item->id, channelId);
    });
    if (row == _rows.end()) return;
    int index = static_cast<int>(row - _rows.begin());
    float target = std::max(0.0f, RowTop(index) - RowsTop());
    if (center) {
        float viewport = ViewportHeight();
        float contentHeight = content ? content->rect().height : 0;
        target -= (viewport - RowHeight(*row)) / 2;
        target = std::clamp(target, 0.0f, std::max(0.0f, contentHeight - viewport));
    }
    if (smooth) {
        StopRoutine(_smoothScroll);
        _smoothScroll = StartRoutine(SmoothScrollRoutine(target, SMOOTH_SCROLL_SECONDS));
    } else {
        SetScrollOffset(target);
        UpdateVisible(true);
    }
}

Routine ChannelListView::SmoothScrollRoutine(float target, float duration) {
    float start = ScrollOffset();
    float elapsed = 0;
    while (elapsed < duration) {
        co_await NextFrame();
        elapsed += Time::unscaledDeltaTime;
        float p = std::clamp(elapsed / duration, 0.0f, 1.0f);
        float eased = p * p * (3 - 2 * p);
        SetScrollOffset(start + (target - start) * eased);
        UpdateVisible(false);
    }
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
        formView->NewEmpty();
        if (auto* orchestrator = ParentAdminUiOrchestrator::I()) orchestrator->ShowForm();
    } catch (const std::exception& e) {
        Log::Error(std::string("[ChannelListView] NewEmpty() exception: ") + e.what());
    }
}

void ChannelListView::HandleItemDelete(const std::shared_ptr<ChannelItem>& item) {
    ChannelsManager* manager = ChannelsManager::Instance();
    if (!item || !manager) return;
    bool wasDisabled = false;
    if (!manager->RemoveOrDisable(item->id, wasDisabled)) {
        NotificationCenter::Show(notifKeyWarning, "Suppression impossible",
                                 "La chaîne " + Quoted(item->name) + " n’a pas été trouvée.",
                                 WARNING_TOAST_SECONDS);
        return;
    }
    AfterCatalogueChange();
    if (wasDisabled) {
        ShowMaskedToast(item->name);
    } else {
        NotificationCenter::Show(notifKeyDeleted, "Chaîne supprimée", Quoted(item->name) + " a été retirée.",
                                 TOAST_SECONDS);
    }
}

void ChannelListView::HandleItemMask(const std::shared_ptr<ChannelItem>& item) {
    ChannelsManager* manager = ChannelsManager::Instance();
    if (!item || !manager) return;
    bool wasDisabled = false;
    if (!manager->RemoveOrDisable(item->id, wasDisabled)) {
        NotificationCenter::Show(notifKeyWarning, "Action impossible",
                                 "Impossible de masquer " + Quoted(item->name) + ".", WARNING_TOAST_SECONDS);
        return;
    }
    AfterCatalogueChange();
    ShowMaskedToast(item->name);
}

void ChannelListView::HandleItemUnmask(const std::shared_ptr<ChannelItem>& item) {
    ChannelsManager* manager = ChannelsManager::Instance();
    if (!item || !manager) return;
    bool revertedToBase = false;
    if (!manager->Unmask(item->id, revertedToBase)) {
        NotificationCenter::Show(notifKeyWarning, "Action impossible",
                                 "Impossible d’afficher " + Quoted(item->name) + ".", WARNING_TOAST_SECONDS);
        return;
    }
    AfterCatalogueChange();
    const std::string& key = notifKeyUnmasked.empty() ? notifKeyMasked : notifKeyUnmasked;
    NotificationCenter::Show(key, "Chaîne ré-affichée", Quoted(item->name) + " est à nouveau visible.",
                             TOAST_SECONDS);
}

void ChannelListView::AfterCatalogueChange() {
    if (auto* manager = ChannelsManager::Instance()) manager->SaveUserDb();
    RefreshData();
}

void ChannelListView::ShowMaskedToast(const std::string& name) const {
    NotificationCenter::Show(notifKeyMasked, "Chaîne masquée", Quoted(name) + " n’apparaît plus.",
                             TOAST_SECONDS);
}
