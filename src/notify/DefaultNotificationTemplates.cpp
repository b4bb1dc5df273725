// The default toast templates: a shared rounded-corner sprite, the panel, its title and its message on
// one line. One line keeps a toast within the margin above the centred cards, clear of their controls.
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

constexpr float CORNER_RADIUS = 18;
constexpr float TOAST_HEIGHT = 48;
constexpr float INSET = 24;
constexpr float TITLE_SIZE = 26;
constexpr float MESSAGE_SIZE = 22;
// Lower bound of the best fit for both labels: a message goes from 22 down to 14 before it runs
// out of room, a title from 26.
constexpr float SMALLEST_SIZE = 14;
// Copies made ahead for each key. A second toast of the same key shown at the same time is
// instantiated on demand.
constexpr int COPIES_IN_ADVANCE = 1;

struct Kind {
    const char* key;
    Color panel;
    Color text;
};

const Color LIGHT_TEXT{1, 1, 1, 1};
// Used on the warning panel, whose light yellow would leave white text hard to read.
const Color DARK_TEXT{0.16f, 0.12f, 0.04f, 1};
const Color SUCCESS{0.16f, 0.56f, 0.30f, 0.96f};
const Color INFO{0.15f, 0.42f, 0.78f, 0.96f};
const Color WARNING{0.98f, 0.74f, 0.20f, 0.97f};
const Color ERROR{0.78f, 0.20f, 0.20f, 0.96f};
const Color CAPTURE{0.42f, 0.30f, 0.72f, 0.96f};

// The manager compares keys exactly, case included, so "Success" would not find "success". The
// first row also serves unknown keys, so a new kind belongs further down.
const Kind KINDS[] = {
    {"success", SUCCESS, LIGHT_TEXT},      {"info", INFO, LIGHT_TEXT},
    {"warning", WARNING, DARK_TEXT},       {"error", ERROR, LIGHT_TEXT},
    {"SuccessSaved", SUCCESS, LIGHT_TEXT}, {"ScreenshotSaved", CAPTURE, LIGHT_TEXT},
    {"AutoUrlPasted", INFO, LIGHT_TEXT},
};

// A label over the toast's whole height, anchored to its left edge; the binder sets its width.
Text* AddLabel(SceneObject& panel, const char* name, float size, Color color) {
    SceneObject* object = SceneObject::CreateWith<RectTransform>(name, panel.GetTransform());
    auto* rect = static_cast<RectTransform*>(object->GetTransform());
    rect->SetAnchorMin({0, 0});
    rect->SetAnchorMax({1, 1});
    // The label stretches with the panel less the inset on each side: a toast 600 wide leaves 552
    // for the text.
    rect->SetOffsetMin({INSET, 0});
    rect->SetOffsetMax({-INSET, 0});
    auto* label = object->AddComponent<Text>();
    label->SetFontSize(size);
    // A long message shrinks rather than leave the line.
    label->SetBestFit(true, SMALLEST_SIZE, size);
    label->SetColor(color);
    label->SetAlignment(TextAnchor::MiddleLeft);
    label->SetHorizontalOverflow(Text::HorizontalWrapMode::Wrap);
    // Labels and background ignore touches, so a toast does not take a tap meant for what lies
    // under it.
    label->raycastTarget = false;
    return label;
}

SceneObject* CreateTemplate(const Kind& kind, Transform* parent) {
    SceneObject* panel = SceneObject::CreateWith<RectTransform>(std::string("Toast_") + kind.key, parent);
    // The template itself stays inactive and is just copied; NotificationManager::Spawn activates
    // the copy.
    panel->SetActive(false);
    // The width can be 0 because the stack's layout group sets it. The height is not controlled
    // there, so this value is the one shown, and the manager's ToastHeight reads it to work out
    // how many toasts fit.
    static_cast<RectTransform*>(panel->GetTransform())->SetSizeDelta({0, TOAST_HEIGHT});
    auto* background = panel->AddComponent<Image>();
    background->SetSprite(eng::RoundedSprite(CORNER_RADIUS));
    // Slicing keeps the rounded corners at their size while the middle stretches to the toast's
    // width.
    background->SetType(Image::Type::Sliced);
    background->SetColor(kind.panel);
    background->raycastTarget = false;

    auto* binder = panel->AddComponent<NotificationViewBinder>();
    binder->titleText = AddLabel(*panel, "Title", TITLE_SIZE, kind.text);
    binder->messageText = AddLabel(*panel, "MessageText", MESSAGE_SIZE, kind.text);
    // Both labels were given the same full rectangle above, so without this flag the title and the
    // message would not be told to share the line.
    binder->messageBesideTitle = true;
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
