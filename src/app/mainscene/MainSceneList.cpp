// MainSceneList: the scrolling channel list under the top bar, with the default row, header and
// add-tile templates of the list.
#include "app/UiKit.h"
#include "app/mainscene/MainScene.h"
#include "browse/ChannelListView.h"
#include "browse/DefaultChannelListTemplates.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"

using namespace eng;

namespace {
constexpr float LIST_TOP = 140;
constexpr float LIST_SIDE_MARGIN = 160;
constexpr float ROW_HEIGHT = 220;
}  // namespace

void BuildChannelList(MainSceneParts& parts) {
    RequireParts("BuildChannelList", {{"listScreen", parts.listScreen}});
    SceneObject* root = ui::Child("ChannelList", parts.listScreen->GetTransform());
    ui::Place(root, {0, 0}, {1, 1}, {0.5f, 0}, {0, 0}, {-2 * LIST_SIDE_MARGIN, -LIST_TOP});
    root->SetActive(false);
    auto* scroll = root->AddComponent<ScrollView>();
    scroll->horizontal = false;
    SceneObject* viewport = ui::Child("Viewport", root->GetTransform());
    ui::Fill(viewport);
    viewport->AddComponent<RectMask>();
    SceneObject* content = ui::Child("Content", viewport->GetTransform());
    ui::Place(content, {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 0});
    scroll->viewport = ui::RectOf(viewport);
    scroll->content = ui::RectOf(content);

    auto* list = root->AddComponent<ChannelListView>();
    list->itemHeight = ROW_HEIGHT;
    list->itemSpacing = 12;
    // Low enough that the first screen shows every category of the bundled list whole at 1280 x 720.
    list->kidsHeaderHeight = 140;
    SceneObject* templates = ui::Child("Templates", root->GetTransform());
    ApplyDefaultChannelListTemplates(*list, templates->GetTransform());
    root->SetActive(true);
    parts.list = list;
}
