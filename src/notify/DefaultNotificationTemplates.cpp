// The default toast templates: a shared rounded-corner sprite, the panel and its two labels.
#include "notify/DefaultNotificationTemplates.h"

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/math/Color.h"
#include "engine/render/RoundedSprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "notify/NotificationToast.h"
#include "notify/NotificationViewBinder.h"

using namespace eng;

namespace {

constexpr float CORNER_RADIUS = 24;
// Has to hold both labels: the title starts at 14 and is 34 * 1.3 = 44.2 high, the message starts
// 4 below it at 62.2 and is 36.4 high, ending at 98.6. That leaves 19.4 free at the bottom; larger
// text sizes need a larger height.
constexpr float TOAST_HEIGHT = 118;
constexpr float INSET = 28;
constexpr float TITLE_SIZE = 34;
constexpr float MESSAGE_SIZE = 28;
constexpr int COPIES_IN_ADVANCE = 1;

struct Kind {
    const char* key;
    Color panel;
    Color text;
};

const Color LIGHT_TEXT{1, 1, 1, 1};
const Color DARK_TEXT{0.16f, 0.12f, 0.04f, 1};
const Color SUCCESS{0.16f, 0.56f, 0.30f, 0.96f};
const Color INFO{0.15f, 0.42f, 0.78f, 0.96f};
const Color WARNING{0.98f, 0.74f, 0.20f, 0.97f};
const Color ERROR{0.78f, 0.20f, 0.20f, 0.96f};
const Color CAPTURE{0.42f, 0.30f, 0.72f, 0.96f};

// Copies the colours above when it is initialised, so they must stay defined before it. The rows
// are returned in this order, so "success" has to remain first.
const Kind KINDS[] = {
    {"success", SUCCESS, LIGHT_TEXT},      {"info", INFO, LIGHT_TEXT},
    {"warning", WARNING, DARK_TEXT},       {"error", ERROR, LIGHT_TEXT},
    {"SuccessSaved", SUCCESS, LIGHT_TEXT}, {"ScreenshotSaved", CAPTURE, LIGHT_TEXT},
    {"AutoUrlPasted", INFO, LIGHT_TEXT},
};

Text* AddLabel(SceneObject& panel, const char* name, float size, float top, Color color) {
    SceneObject* object = SceneObject::CreateWith<RectTransform>(name, panel.GetTransform());
    auto* rect = static_cast<RectTransform*>(object->GetTransform());
    float height = size * 1.3f;
    // Anchored to both ends of the panel's top edge, so the width follows the panel. The negative
    // width makes the label 2 * 28 = 56 narrower than the panel, and the centred pivot leaves 28
    // on each side.
    rect->SetPlacement({0, 1}, {1, 1}, {0.5f, 1}, {0, -top}, {-2 * INSET, height});
    auto* label = object->AddComponent<Text>();
    label->SetFontSize(size);
    label->SetColor(color);
    label->SetAlignment(TextAnchor::MiddleLeft);
    label->SetHorizontalOverflow(Text::HorizontalWrapMode::Wrap);
    // Labels and background all ignore touches, so a toast does not block the controls beneath it.
    label->raycastTarget = false;
    return label;
}

SceneObject* CreateTemplate(const Kind& kind, Transform* parent) {
    SceneObject* panel = SceneObject::CreateWith<RectTransform>(std::string("Toast_") + kind.key, parent);
    // Switched off before its parts are added, so the half-built template does not appear on
    // screen.
    panel->SetActive(false);
    static_cast<RectTransform*>(panel->GetTransform())->SetSizeDelta({0, TOAST_HEIGHT});
    auto* background = panel->AddComponent<Image>();
    background->SetSprite(eng::RoundedSprite(CORNER_RADIUS));
    // Slicing keeps the corners' shape when the panel is stretched to its width.
    background->SetType(Image::Type::Sliced);
    background->SetColor(kind.panel);
    background->raycastTarget = false;

    auto* binder = panel->AddComponent<NotificationViewBinder>();
    binder->titleText = AddLabel(*panel, "Title", TITLE_SIZE, 14, kind.text);
    binder->messageText =
        AddLabel(*panel, "MessageText", MESSAGE_SIZE, 14 + TITLE_SIZE * 1.3f + 4, kind.text);
    panel->AddComponent<NotificationToast>();
    return panel;
}

}  // namespace

std::vector<NotificationTemplateEntry> CreateDefaultNotificationTemplates(Transform* parent) {
    std::vector<NotificationTemplateEntry> rows;
    for (const Kind& kind : KINDS) {
        NotificationTemplateEntry row;
        row.key = kind.key;
        row.templateObject = CreateTemplate(kind, parent);
        row.poolInstances = true;
        row.initialPool = COPIES_IN_ADVANCE;
        rows.push_back(row);
    }
    return rows;
}
