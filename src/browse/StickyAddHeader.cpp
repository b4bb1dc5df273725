// StickyAddHeader: pinning and removing the add tile by parent mode, and the room the list keeps for it.
#include "browse/StickyAddHeader.h"

#include "engine/ui/ScrollView.h"
#include "parent/ParentAdminModeService.h"

using namespace eng;

// Keeps an add tile pinned at the top of the scroll viewport while parent mode is on, and reserves
// room for it in the list. Waking and enabling both run SpawnCheck, which compares the mode with
// the pinned state and calls Pin or Unpin only when they differ. Both end by telling the list its
// new top inset.
void StickyAddHeader::Awake() {
    if (auto* scroll = GetComponent<ScrollView>())
        _viewport = scroll->viewport ? scroll->viewport.Get() : dynamic_cast<RectTransform*>(GetTransform());
    SpawnCheck();
}

void StickyAddHeader::OnEnable() {
    SpawnCheck();
    RefreshPlacement();
}

void StickyAddHeader::SpawnCheck() {
    auto* service = ParentAdminModeService::Instance();
    bool parentMode = service && service->IsParentAdmin();
    if (parentMode && !IsPinned()) {
        Pin();
    } else if (!parentMode && IsPinned()) {
        Unpin();
    }
}

void StickyAddHeader::Pin() {
    // Nothing is marked as pinned here, so the next SpawnCheck tries again.
    if (!addItemTemplate || !_viewport) return;
    SceneObject* tile = Instantiate(*addItemTemplate, _viewport.Get());
    tile->SetActive(true);
    _sticky = dynamic_cast<RectTransform*>(tile->GetTransform());
    _spawned = true;
    Place();
    TellListInset(topMargin + height);
}

void StickyAddHeader::Unpin() {
    Destroy(_sticky->GameObject());
    _sticky = nullptr;
    _spawned = false;
    TellListInset(0);
}

void StickyAddHeader::RefreshPlacement() {
    if (!_sticky) return;
    Place();
    // Sent again because topMargin or height may have changed since the tile was pinned.
    TellListInset(topMargin + height);
}

void StickyAddHeader::Place() const {
    if (_sticky) _sticky->SetPlacement({0, 1}, {1, 1}, {0.5f, 1}, {0, -topMargin}, {0, height});
}

void StickyAddHeader::TellListInset(float inset) const {
    if (listView) listView->SetExternalTopInset(inset);
}
