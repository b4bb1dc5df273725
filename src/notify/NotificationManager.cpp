// NotificationManager: the queue pump, spawning and recycling toasts, the template choice, the pools
// and the stack container on the overlay or inside the target rectangle.
#include "notify/NotificationManager.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Text.h"
#include "engine/input/Screen.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "notify/NotificationCenter.h"
#include "notify/NotificationViewBinder.h"

using namespace eng;

namespace {

// Writes the title and message into the toast: through its view binder when it has one, else into
// the labels whose names say what they hold ("title"; "message" or "text").
void ApplyTexts(SceneObject& toast, const std::string& title, const std::string& message) {
    if (auto* binder = toast.GetComponentInChildren<NotificationViewBinder>(true)) {
        binder->Bind(title, message);
        return;
    }
    // Labels with other names keep the text they have in the template.
    for (Text* label : toast.GetComponentsInChildren<Text>(true)) {
        std::string name = text::ToLowerInvariant(label->GameObject()->Name());
        // The title is tested first because a name such as "TitleText" contains "text" as well and
        // would otherwise receive the message.
        if (text::Contains(name, "title"))
            label->SetText(title);
        else if (text::Contains(name, "message") || text::Contains(name, "text"))
            label->SetText(message);
    }
}

std::string JoinKeys(const std::vector<NotificationTemplateEntry>& rows) {
    std::string joined;
    for (const auto& row : rows) joined += (joined.empty() ? "" : ", ") + row.key;
    return joined;
}

}  // namespace

// --- lifecycle ---------------------------------------------------------------------------------

void NotificationManager::Awake() {
    // The container is made before the pools so that ToastParent can place the idle copies inside
    // it. In the other order they would be created under the manager itself.
    SetupRoots();
    PreparePools();
}

void NotificationManager::OnEnable() {
    if (registerAsGlobalService) NotificationCenter::RegisterService(this);
}

// This runs even when the manager did not register itself: the centre ignores a manager that is
// not its current one.
void NotificationManager::OnDisable() { NotificationCenter::UnregisterService(this); }

void NotificationManager::LateUpdate() {
    // The overlay's margins depend on the safe area, the screen height, and the bars and cards in
    // view, none of which is announced here, so they are compared each frame. Inside a target
    // rectangle the margin is plain safePadding and needs no polling.
    if (OverlayMode() && (Screen::SafeArea() != _laidOutSafeArea ||
                          Screen::Height() != _laidOutScreenHeight || OverlayPlacement() != _laidOut))
        ApplyStackLayout();
    // Pruning comes before the count below, so a toast destroyed from outside frees its place in
    // the same frame.
    PruneDestroyedToasts();
    while (!_queue.empty() && static_cast<int>(_active.size()) < Capacity()) {
        NotificationRequest request = std::move(_queue.front());
        // The request leaves the queue before Spawn runs. One that Spawn drops for want of a
        // template is therefore gone, and the loop moves on instead of trying it forever.
        _queue.pop_front();
        Spawn(request);
    }
}

// --- queue and toasts --------------------------------------------------------------------------

void NotificationManager::Enqueue(NotificationRequest request) {
    // An empty key would otherwise go through the unknown-key path and log a warning.
    if (request.key.empty()) request.key = "success";
    _queue.push_back(std::move(request));
}

void NotificationManager::Spawn(const NotificationRequest& request) {
    // Without a container the request is dropped, not kept for later, since LateUpdate has already
    // taken it off the queue.
    if (!_stackRoot) return;
    SceneObject* templateObject = GetTemplate(request.key);
    if (!templateObject) {
        Log::Warning(std::string(LOG_TAG) + "Aucun template pour la clé '" + request.key +
                     "'. Toast ignoré.");
        return;
    }
    // An unknown key has no row and so is not pooled, although GetTemplate hands it the first
    // row's template. Its copy is destroyed on closing rather than mixed into that row's pool.
    bool pooled = IsPooled(request.key);
    SceneObject* object = TakeObject(request.key, *templateObject, pooled);
    object->GetTransform()->SetParent(_stackRoot.Get(), false);
    // A reused copy would otherwise keep its old place among the siblings. As the last child, the
    // newest toast stands below the older ones.
    object->GetTransform()->SetAsLastSibling();
    object->SetActive(true);
    ApplyTexts(*object, request.title, request.message);

    auto* toast = object->GetComponent<NotificationToast>();
    if (!toast) toast = object->AddComponent<NotificationToast>();
    toast->SetData(request.duration);
    // A recycled toast still has the listener of its previous showing. Left in place, it would
    // call Close a second time and put the same object into the pool twice, where two later toasts
    // could share it.
    toast->OnClosed.RemoveAllListeners();
    // The manager and the object are held as Refs because either may be destroyed before the toast
    // closes. The key and the pooled flag are copied, as the request ends with the loop pass in
    // LateUpdate.
    toast->OnClosed.AddListener([manager = Ref<NotificationManager>(this),
                                 objectRef = Ref<SceneObject>(object), key = request.key, pooled] {
        if (!objectRef) return;
        if (manager)
            manager->Close(objectRef.Get(), key, pooled);
        else
            Destroy(objectRef.Get());  // its manager is gone: nobody recycles it
    });
    // Newest first, the reverse of the order on screen; ActiveToasts returns the objects in this
    // order.
    _active.insert(_active.begin(), ActiveToast{request.key, object, toast});
}

SceneObject* NotificationManager::TakeObject(const std::string& key, SceneObject& templateObject,
                                             bool pooled) {
    if (pooled)
        if (SceneObject* idle = PopIdle(key)) return idle;
    // Reached for unpooled keys and when no idle copy is left, so a pool grows with demand: with
    // one copy made in advance, two toasts shown together leave two idle copies once both have
    // closed.
    return Instantiate(templateObject, ToastParent());
}

SceneObject* NotificationManager::PopIdle(const std::string& key) {
    auto pool = _pools.find(key);
    if (pool == _pools.end()) return nullptr;
    auto& idle = pool->second;
    while (!idle.empty()) {
        Ref<SceneObject> candidate = idle.back();
        idle.pop_back();
        if (candidate) return candidate.Get();  // a destroyed copy reads null and is skipped
    }
    return nullptr;
}

void NotificationManager::Close(SceneObject* object, const std::string& key, bool pooled) {
    // Removing the entry frees a place in the stack, which the next LateUpdate can give to a
    // waiting request.
    std::erase_if(_active, [object](const ActiveToast& entry) { return entry.object == object; });
    if (pooled)
        Return(key, object);
    else
        Destroy(object);
}

void NotificationManager::Return(const std::string& key, SceneObject* object) {
    object->SetActive(false);
    auto pool = _pools.find(key);
    // PreparePools is where a key gets its pool. A key without one has its copy destroyed, even if
    // its row asks for pooling.
    if (pool == _pools.end()) {
        Destroy(object);
        return;
    }
    pool->second.emplace_back(object);
}

void NotificationManager::PruneDestroyedToasts() {
    // A toast destroyed without closing never reaches Close, so its entry would hold a place in
    // the stack for good.
    std::erase_if(_active, [](const ActiveToast& entry) { return !entry.object; });
}

std::vector<SceneObject*> NotificationManager::ActiveToasts() const {
    std::vector<SceneObject*> objects;
    for (const auto& entry : _active)
        if (entry.object) objects.push_back(entry.object.Get());
    return objects;
}

size_t NotificationManager::IdleCount(const std::string& key) const {
    auto pool = _pools.find(key);
    if (pool == _pools.end()) return 0;
    // Destroyed copies stay in the pool until PopIdle meets them, so the size of the vector could
    // be too high.
    return std::count_if(pool->second.begin(), pool->second.end(), [](const auto& ref) { return bool(ref); });
}

// --- templates and pools -----------------------------------------------------------------------

const NotificationTemplateEntry* NotificationManager::FindRow(const std::string& key) const {
    auto row =
        std::find_if(templates.begin(), templates.end(), [&](const auto& entry) { return entry.key == key; });
    // The pointer leads into templates and is valid only until that vector changes, so use it at
    // once and do not store it. With duplicate keys the first row wins.
    return row == templates.end() ? nullptr : &*row;
}

SceneObject* NotificationManager::GetTemplate(const std::string& key) const {
    // A known key whose template is empty gives null, and Spawn then drops the toast. The fall
    // back to the first row is for unknown keys alone.
    if (const auto* row = FindRow(key)) return row->templateObject.Get();
    Log::Warning(std::string(LOG_TAG) + "Clé inconnue '" + key + "'. Clés disponibles: [" +
                 JoinKeys(templates) + "]. Le premier template est utilisé.");
    return templates.empty() ? nullptr : templates.front().templateObject.Get();
}

bool NotificationManager::IsPooled(const std::string& key) const {
    const auto* row = FindRow(key);
    return row && row->poolInstances;
}

void NotificationManager::PreparePools() {
    for (const auto& row : templates) {
        // Rows skipped here get no pool, which Return later takes as a sign to destroy their
        // copies.
        if (!row.templateObject || !row.poolInstances || row.initialPool <= 0) continue;
        auto& idle = _pools[row.key];
        for (int i = 0; i < row.initialPool; ++i) {
            SceneObject* copy = Instantiate(*row.templateObject, ToastParent());
            copy->SetActive(false);
            idle.emplace_back(copy);
        }
    }
}

// --- roots and layout --------------------------------------------------------------------------

void NotificationManager::SetTargetRoot(RectTransform* newTargetRoot) {
    targetRoot = newTargetRoot;
    // Choosing a target also leaves the overlay mode, even when the new target is null; SetupRoots
    // then logs a warning and makes no container.
    useOverlayCanvas = false;
    SetupRoots();
}

void NotificationManager::UseOverlay() {
    useOverlayCanvas = true;
    SetupRoots();
}

void NotificationManager::SetAnchor(NotifyAnchor a) {
    anchor = a;
    // The container stays, as just its edge and padding change. While cards are in view, the
    // roomier side decides and the anchor merely breaks a tie.
    ApplyStackLayout();
}

Transform* NotificationManager::ToastParent() const {
    return _stackRoot ? static_cast<Transform*>(_stackRoot.Get()) : GetTransform();
}

void NotificationManager::SetupRoots() {
    // Shown and idle toasts move to the new container instead of being destroyed with the old one,
    // so the pools never hold destroyed copies and the shown toasts go on.
    std::vector<Ref<SceneObject>> parked = ParkStackChildren();
    if (_stackRoot) Destroy(_stackRoot->GameObject());
    // The three references are cleared before a new container is chosen. If none can be made,
    // ToastParent falls back to the manager and ApplyStackLayout returns early, instead of both
    // using the container being destroyed.
    _stackRoot = nullptr;
    _stackVlg = nullptr;
    _stackCsf = nullptr;

    if (!useOverlayCanvas) {
        if (targetRoot)
            _stackRoot = CreateStackRoot(targetRoot.Get(), TARGET_STACK_NAME);
        else
            Log::Warning(std::string(LOG_TAG) +
                         "useOverlayCanvas=OFF mais targetRoot est nul. Aucun toast ne sera affiché.");
    } else {
        EnsureOverlay();
        _stackRoot = CreateStackRoot(_overlayRoot.Get(), OVERLAY_STACK_NAME);
    }
    AdoptParked(parked);
    ApplyStackLayout();
}

std::vector<Ref<SceneObject>> NotificationManager::ParkStackChildren() {
    std::vector<Ref<SceneObject>> parked;
    if (!_stackRoot) return parked;
    // The loop walks a copy of the child list because SetParent takes each child out of the
    // original while it runs.
    for (Transform* child : std::vector<Transform*>(_stackRoot->Children())) {
        parked.emplace_back(child->GameObject());
        child->SetParent(GetTransform(), false);
    }
    return parked;
}

void NotificationManager::AdoptParked(const std::vector<Ref<SceneObject>>& parked) {
    if (_stackRoot) {
        for (const auto& object : parked)
            if (object) object->GetTransform()->SetParent(_stackRoot.Get(), false);
        return;
    }
    // No container to show them in: shown toasts end now (pooled ones stay idle under the manager).
    for (const auto& entry : std::vector<ActiveToast>(_active))
        if (entry.object) Close(entry.object.Get(), entry.key, IsPooled(entry.key));
}

// An overlay kept across scenes by an earlier manager is taken over rather than left behind empty.
SceneObject* NotificationManager::KeptOverlayToReuse() const {
    if (!overlayKeepAcrossScenes) return nullptr;
    // The name alone is not enough: EnsureOverlay uses the Canvas and the CanvasGroup without a
    // null check, so a root lacking either is passed over.
    for (SceneObject* root : SceneManager::KeptAliveScene()->GetRootGameObjects())
        if (root->Name() == OVERLAY_NAME && root->GetComponent<Canvas>() && root->GetComponent<CanvasGroup>())
            return root;
    return nullptr;
}

void NotificationManager::EnsureOverlay() {
    // The settings below are applied once per overlay root, so a later change of
    // overlaySortingOrder or overlayBlocksRaycasts does not reach an overlay already in use.
    if (_overlayRoot) return;
    SceneObject* overlay = KeptOverlayToReuse();
    if (!overlay) {
        overlay = SceneObject::CreateWith<RectTransform>(OVERLAY_NAME);
        overlay->AddComponent<Canvas>();
        overlay->AddComponent<CanvasGroup>();
    }
    // From here on a reused overlay is treated like a new one, so this manager's sorting order and
    // touch setting replace those of the manager that made it.
    auto* canvas = overlay->GetComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenOverlay;
    canvas->overrideSorting = true;
    canvas->sortingOrder = overlaySortingOrder;
    auto* group = overlay->GetComponent<CanvasGroup>();
    group->interactable = false;
    group->blocksRaycasts = overlayBlocksRaycasts;
    if (overlayKeepAcrossScenes) SceneManager::KeepAcrossScenes(overlay);
    _overlayRoot = static_cast<RectTransform*>(overlay->GetTransform());
    _overlayRoot->Stretch();
    _overlayCanvas = canvas;
}

RectTransform* NotificationManager::CreateStackRoot(Transform* parent, const std::string& name) {
    SceneObject* stack = SceneObject::CreateWith<RectTransform>(name, parent);
    auto* rect = static_cast<RectTransform*>(stack->GetTransform());
    // A first placement along the top edge; ApplyStackLayout then sets the anchors and pivot for
    // the edge in use.
    rect->SetPlacement({0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});

    auto* layout = stack->AddComponent<VerticalLayoutGroup>();
    layout->childAlignment = TextAnchor::UpperCenter;
    // The group stretches each toast to the container's width but leaves its height alone, which
    // is why a template needs a height and may have a width of 0.
    layout->childControlWidth = true;
    layout->childControlHeight = false;
    layout->childForceExpandWidth = true;
    layout->childForceExpandHeight = false;

    auto* fitter = stack->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::FitMode::Unconstrained;
    // The container is as tall as its toasts together, so it grows away from the edge its pivot
    // lies on.
    fitter->verticalFit = ContentSizeFitter::FitMode::PreferredSize;

    _stackVlg = layout;
    _stackCsf = fitter;
    return rect;
}

float NotificationManager::TopClearance() const {
    float clearance = 0;
    for (const auto& bar : keepClearOf) {
        if (!bar || !bar->GameObject()->ActiveInHierarchy()) continue;
        // Screen-space canvases place rectangles in screen pixels, origin bottom-left.
        float bottom = bar->WorldRect().y;
        // The bar that reaches lowest decides. On a screen 1080 high, a bar whose lower edge is at
        // 1000 asks for 80, and another at 950 raises that to 130.
        clearance = std::max(clearance, static_cast<float>(Screen::Height()) - bottom);
    }
    return clearance;
}

bool NotificationManager::FreeBandBesideCards(bool& top, float& height) const {
    Rect safe = Screen::SafeArea();
    float safeTop = safe.y + safe.height;
    // The two limits start at the opposite ends of the safe area, so the first visible card
    // replaces both unless it lies outside. The outputs are written only when a card is shown.
    float highest = safe.y;
    float lowest = safeTop;
    bool shown = false;
    for (const auto& card : keepClearOfCards) {
        if (!card || !card->GameObject()->ActiveInHierarchy()) continue;
        Rect rect = card->WorldRect();
        highest = std::max(highest, rect.y + rect.height);
        lowest = std::min(lowest, rect.y);
        shown = true;
    }
    if (!shown) return false;
    // Example: with a safe area from 0 to 1080 and a card from 200 to 800, 280 is free above and
    // 200 below, so the top band is taken. A card reaching past the safe area leaves 0 on that
    // side, not a negative height.
    float above = std::max(0.0f, safeTop - highest);
    float below = std::max(0.0f, lowest - safe.y);
    top = above == below ? anchor == NotifyAnchor::Top : above > below;
    height = top ? above : below;
    return true;
}

float NotificationManager::ToastHeight() const {
    // The first template with a rectangle stands for all of them, so templates of unequal height
    // make the capacity an estimate. The result is 0 when there is none.
    for (const auto& row : templates)
        if (row.templateObject)
            if (auto* rect = dynamic_cast<RectTransform*>(row.templateObject->GetTransform()))
                return rect->SizeDelta().y;
    return 0;
}

NotificationManager::Placement NotificationManager::OverlayPlacement() const {
    Placement placement;
    placement.capacity = maxStack;
    bool bandOnTop = true;
    float band = 0;
    if (FreeBandBesideCards(bandOnTop, band)) {
        // Centred in the band, no further from its edge than the usual padding.
        float toast = ToastHeight();
        placement.top = bandOnTop;
        placement.margin = std::clamp((band - toast) / 2, 0.0f, safePadding);
        // One spacing is added because n toasts have n - 1 gaps. With a band of 200, toasts of 48,
        // a spacing of 10 and a padding of 24, the margin is 24 and 162 / 58 is cut down to 2.
        int fit = static_cast<int>((band - 2 * placement.margin + itemSpacing) / (toast + itemSpacing));
        // One toast is shown even in a band too small for it. std::clamp needs its bounds in
        // order, so maxStack must be at least 1.
        placement.capacity = std::clamp(fit, 1, maxStack);
        return placement;
    }
    Rect safe = Screen::SafeArea();
    placement.top = anchor == NotifyAnchor::Top;
    if (placement.top) {
        float inset = static_cast<float>(Screen::Height()) - (safe.height + safe.y);
        // The larger of the two is taken, not their sum, because both are measured from the top of
        // the screen: an inset of 40 and a bar needing 80 give 80 plus the padding.
        placement.margin = std::max(inset, TopClearance()) + safePadding;
    } else
        placement.margin = safe.y + safePadding;
    return placement;
}

void NotificationManager::ApplyStackLayout() {
    if (!_stackVlg || !_stackRoot) return;
    bool top = anchor == NotifyAnchor::Top;
    float topMargin = 0;
    float bottomMargin = 0;
    if (OverlayMode()) {
        // These three values are what LateUpdate compares with the current ones, so they must be
        // recorded on each overlay layout or it would be redone every frame.
        _laidOutSafeArea = Screen::SafeArea();
        _laidOutScreenHeight = Screen::Height();
        _laidOut = OverlayPlacement();
        top = _laidOut.top;
        (top ? topMargin : bottomMargin) = _laidOut.margin;
    } else {
        (top ? topMargin : bottomMargin) = safePadding;
    }
    // The margin of the edge not in use stays 0. Rounding gives whole units, with halves going to
    // the even neighbour: 12.5 becomes 12 and 13.5 becomes 14.
    _stackVlg->padding = RectOffset{SIDE_MARGIN, SIDE_MARGIN, static_cast<float>(RoundHalfToEven(topMargin)),
                                    static_cast<float>(RoundHalfToEven(bottomMargin))};
    _stackVlg->spacing = itemSpacing;

    // Anchors and pivot share one edge, 1 for the top and 0 for the bottom, so the stack stays
    // attached there and extends inwards as toasts are added.
    float edge = top ? 1.0f : 0.0f;
    _stackRoot->SetAnchorMin({0, edge});
    _stackRoot->SetAnchorMax({1, edge});
    _stackRoot->SetPivot({0.5f, edge});
}
