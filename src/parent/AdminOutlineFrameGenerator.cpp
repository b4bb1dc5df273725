// AdminOutlineFrameGenerator: builds the container, overlay canvas, canvas group and four bars under
// its own object, lays the bars out inside the chosen safe-area insets, and relays them on a change.
#include "parent/AdminOutlineFrameGenerator.h"

#include <algorithm>

#include "engine/core/Format.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "engine/input/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

using namespace eng;

namespace {

// Draws a four-bar outline around the screen. Awake and OnEnable both run Initialise, which finds
// or builds the objects still missing, then ApplyLayout, which turns thickness and insets into a
// BarPlacement for each bar, then ApplyColor. Update compares the screen with the size and safe
// area stored by the last layout and lays out again on a difference. The setters show a new value
// at once, while a field written directly waits for the next layout or colouring.
struct BarPlacement {
    Vector2 anchorMin, anchorMax, pivot, offsetMin, offsetMax;
};

void Place(Image& bar, const BarPlacement& placement) {
    RectTransform* rect = bar.GetRectTransform();
    if (!rect) return;
    rect->SetAnchorMin(placement.anchorMin);
    rect->SetAnchorMax(placement.anchorMax);
    rect->SetPivot(placement.pivot);
    rect->SetOffsetMin(placement.offsetMin);
    rect->SetOffsetMax(placement.offsetMax);
}

// Halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4.
float Rounded(float inset, bool round) { return round ? static_cast<float>(RoundHalfToEven(inset)) : inset; }

}  // namespace

void AdminOutlineFrameGenerator::SetThickness(float px) {
    // Below 0 the bars' minimum offsets would pass their maximum ones.
    thickness = std::max(0.0f, px);
    ApplyLayout();
}

void AdminOutlineFrameGenerator::SetColor(Color c) {
    color = c;
    ApplyColor();
}

void AdminOutlineFrameGenerator::Awake() {
    Initialise();
    // Comes after Initialise because the container may exist only from then on.
    if (keepAcrossScenes && _container) SceneManager::KeepAcrossScenes(_container->GameObject());
    ApplyLayout();
    ApplyColor();
}

void AdminOutlineFrameGenerator::OnEnable() {
    Initialise();
    ApplyLayout();
    ApplyColor();
}

void AdminOutlineFrameGenerator::Update() {
    if (ScreenChanged()) ApplyLayout();
}

void AdminOutlineFrameGenerator::Initialise() {
    // The container comes first: the canvas and group are added to it and the bars are its
    // children.
    if (!EnsureContainer()) return;
    if (!EnsureCanvas()) {
        Log::Warning("[AdminOutlineFrameGenerator] Impossible de créer le Canvas sur le container.");
        return;
    }
    // Written on each run, so a changed sortingOrder takes effect at the next enabling.
    _canvas->renderMode = RenderMode::ScreenOverlay;
    _canvas->overrideSorting = true;
    _canvas->sortingOrder = sortingOrder;
    EnsureCanvasGroup();
    EnsureBars();
}

bool AdminOutlineFrameGenerator::EnsureContainer() {
    if (!_container) {
        Transform* found = GetTransform()->Find(ContainerName);
        _container =
            found ? found
                  : SceneObject::CreateWith<RectTransform>(ContainerName, GetTransform())->GetTransform();
    }
    // A found container with a plain Transform leaves _rootRT empty, and IsComplete then holds the
    // layout back.
    if (!_rootRT) {
        _rootRT = dynamic_cast<RectTransform*>(_container.Get());
        if (_rootRT) _rootRT->Stretch();
    }
    return static_cast<bool>(_container);
}

bool AdminOutlineFrameGenerator::EnsureCanvas() {
    if (!_canvas) {
        SceneObject* container = _container->GameObject();
        Canvas* canvas = container->GetComponent<Canvas>();
        _canvas = canvas ? canvas : container->AddComponent<Canvas>();
    }
    return static_cast<bool>(_canvas);
}

void AdminOutlineFrameGenerator::EnsureCanvasGroup() {
    if (_canvasGroup) return;
    SceneObject* container = _container->GameObject();
    CanvasGroup* group = container->GetComponent<CanvasGroup>();
    _canvasGroup = group ? group : container->AddComponent<CanvasGroup>();
    _canvasGroup->blocksRaycasts = false;
    _canvasGroup->interactable = false;
    _canvasGroup->ignoreParentGroups = true;
}

void AdminOutlineFrameGenerator::EnsureBars() {
    if (!_top) _top = EnsureBar("Top");
    if (!_bottom) _bottom = EnsureBar("Bottom");
    if (!_left) _left = EnsureBar("Left");
    if (!_right) _right = EnsureBar("Right");
}

Ref<Image> AdminOutlineFrameGenerator::EnsureBar(const std::string& name) {
    // Looking the bar up by name reuses an existing child instead of stacking a second bar on it.
    Transform* found = _container->Find(name);
    SceneObject* bar =
        found ? found->GameObject() : SceneObject::CreateWith<RectTransform>(name, _container.Get());
    Image* image = bar->GetComponent<Image>();
    if (!image) image = bar->AddComponent<Image>();
    image->SetColor(color);
    image->raycastTarget = false;
    return image;
}

bool AdminOutlineFrameGenerator::IsComplete() const {
    return _container && _canvas && _rootRT && _top && _bottom && _left && _right;
}

AdminOutlineFrameGenerator::Insets AdminOutlineFrameGenerator::ComputeInsets() const {
    Insets insets;
    if (!useSafeArea) return insets;
    Rect safe = Screen::SafeArea();
    if (useHorizontalSafeArea) {
        insets.left = safe.x;
        insets.right = static_cast<float>(Screen::Width()) - (safe.x + safe.width);
    }
    // With a height of 2400 and a safe area from y 60 that is 2240 high, bottom is 60 and top is
    // 2400 - 2300 = 100.
    if (useVerticalSafeArea) {
        insets.bottom = safe.y;
        insets.top = static_cast<float>(Screen::Height()) - (safe.y + safe.height);
    }
    insets.left = Rounded(insets.left, roundInsetsToPixels);
    insets.right = Rounded(insets.right, roundInsetsToPixels);
    insets.bottom = Rounded(insets.bottom, roundInsetsToPixels);
    insets.top = Rounded(insets.top, roundInsetsToPixels);
    return insets;
}

void AdminOutlineFrameGenerator::ApplyLayout() {
    if (!IsComplete()) return;
    // Stored only once the frame is complete, so a change met earlier still counts as new for
    // ScreenChanged.
    _lastResWidth = Screen::Width();
    _lastResHeight = Screen::Height();
    _lastSafeArea = Screen::SafeArea();
    const Insets in = ComputeInsets();
    const float t = thickness;
    // Offsets from the top edge are negative: with inset 100 and thickness 12 the bar spans -112
    // to -100.
    Place(*_top, {{0, 1}, {1, 1}, {0.5f, 1}, {in.left, -(in.top + t)}, {-in.right, -in.top}});
    Place(*_bottom, {{0, 0}, {1, 0}, {0.5f, 0}, {in.left, in.bottom}, {-in.right, in.bottom + t}});
    // The side bars start and end one thickness further in than the top and bottom ones;
    // overlapping corners would look darker with a translucent colour.
    Place(*_left, {{0, 0}, {0, 1}, {0, 0.5f}, {in.left, in.bottom + t}, {in.left + t, -in.top - t}});
    Place(*_right, {{1, 0}, {1, 1}, {1, 0.5f}, {-in.right - t, in.bottom + t}, {-in.right, -in.top - t}});
}

void AdminOutlineFrameGenerator::ApplyColor() {
    for (const Ref<Image>* bar : {&_top, &_bottom, &_left, &_right})
        if (*bar) (*bar)->SetColor(color);
}

bool AdminOutlineFrameGenerator::ScreenChanged() const {
    return Screen::Width() != _lastResWidth || Screen::Height() != _lastResHeight ||
           !(Screen::SafeArea() == _lastSafeArea);
}
