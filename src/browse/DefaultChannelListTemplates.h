// The default look of the channel list: big-thumbnail rows with a heart and the parent-mode buttons,
// category headers, the add tile, the child-mode band and the sticky category header.
#pragma once

#include "browse/ChannelListItem.h"
#include "browse/ChannelListView.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

// An inactive channel row under `parent`, every reference of the row set.
ChannelListItem* CreateDefaultChannelRowTemplate(eng::Transform* parent);
// An inactive category header: a tappable coloured bar with the category's name.
eng::SceneObject* CreateDefaultCategoryHeaderTemplate(eng::Transform* parent);
// An inactive add tile: a card with a big "+" and a button.
eng::SceneObject* CreateDefaultAddTileTemplate(eng::Transform* parent);
// An inactive band shown above the rows in the child's mode.
eng::RectTransform* CreateDefaultKidsHeaderTemplate(eng::Transform* parent);

// Gives the view the default templates (made under `templatesParent`), a sticky header and the band's
// picture and colour. Call before the view wakes.
void ApplyDefaultChannelListTemplates(ChannelListView& view, eng::Transform* templatesParent);
