// StickyAddHeader: pins an add tile at the top of the list's viewport while parent mode is on and makes
// the list leave room for it; it looks again whenever it is enabled (the parent screens switch it).
#pragma once

#include "browse/ChannelListView.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectTransform.h"

class StickyAddHeader : public eng::Behaviour {
public:
    eng::Ref<eng::SceneObject> addItemTemplate;
    float height = 160;
    float topMargin = 16;
    eng::Ref<ChannelListView> listView;

    eng::RectTransform* Sticky() const { return _sticky.Get(); }

    void Awake() override;
    void OnEnable() override;

private:
    bool IsPinned() const { return _spawned && _sticky; }
    void SpawnCheck();
    void Pin();
    void Unpin();
    void RefreshPlacement();
    void Place() const;
    void TellListInset(float inset) const;

    eng::Ref<eng::RectTransform> _viewport;
    eng::Ref<eng::RectTransform> _sticky;
    bool _spawned = false;
};
