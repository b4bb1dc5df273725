// Dropdown: value and caption, and the list built from the template with its blocker.
#include "engine/ui/Dropdown.h"

#include "engine/core/SceneObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace eng {
namespace {

// Gives `object` its own canvas drawn (and hit) above the ordinary ones.
void SortAbove(SceneObject& object, int sortingOrder) {
    Canvas* canvas = object.GetComponent<Canvas>();
    // A canvas already on the object is reused, so a template may bring its own.
    if (!canvas) canvas = object.AddComponent<Canvas>();
    canvas->overrideSorting = true;
    canvas->sortingOrder = sortingOrder;
}

RectTransform* RectOf(SceneObject& object) { return dynamic_cast<RectTransform*>(object.GetTransform()); }

}  // namespace

void Dropdown::RefreshShownValue() {
    // options is public and can shrink without _value following, so an index past the end shows an
    // empty caption instead of reading outside the vector.
    const OptionData* shown = _value < static_cast<int>(options.size()) ? &options[_value] : nullptr;
    if (Text* caption = captionText.Get()) caption->SetText(shown ? shown->text : std::string());
    if (Image* picture = captionImage.Get()) {
        picture->SetSprite(shown ? shown->image : nullptr);
        picture->SetEnabled(shown && shown->image);
    }
}

void Dropdown::AddOptions(const std::vector<OptionData>& added) {
    options.insert(options.end(), added.begin(), added.end());
    RefreshShownValue();
}

void Dropdown::AddOptions(const std::vector<std::string>& texts) {
    for (const std::string& text : texts) options.push_back({text, nullptr});
    RefreshShownValue();
}

void Dropdown::ClearOptions() {
    options.clear();
    _value = 0;
    RefreshShownValue();
}

void Dropdown::Set(int value, bool notify) {
    // With three options, 7 becomes 2 and -1 becomes 0; with none, the value is 0.
    int clamped = options.empty() ? 0 : Mathf::Clamp(value, 0, static_cast<int>(options.size()) - 1);
    if (clamped == _value) return;
    _value = clamped;
    RefreshShownValue();
    // The value and caption are already updated here, so a listener calling GetValue reads the new
    // value.
    if (notify) onValueChanged.Invoke(_value);
}

void Dropdown::OnEnable() {
    Selectable::OnEnable();
    RefreshShownValue();
}

void Dropdown::OnDisable() {
    // The blocker hangs under the root canvas rather than under the dropdown, so it has to be
    // removed explicitly.
    Hide();
    Selectable::OnDisable();
}

void Dropdown::OnPointerClick(PointerEventData& eventData) {
    if (eventData.button == PointerButton::Left) Show();
}

void Dropdown::OnSubmit(BaseEventData&) { Show(); }

void Dropdown::OnCancel(BaseEventData&) { Hide(); }

void Dropdown::Show() {
    RectTransform* blueprint = listTemplate.Get();
    if (IsExpanded() || !blueprint || !IsActiveAndEnabled() || !IsInteractable()) return;
    // The list is a clone placed beside the template, which stays unchanged for the next opening.
    SceneObject* list = Instantiate(*blueprint->GameObject(), blueprint->Parent());
    list->SetName("Dropdown List");
    SortAbove(*list, listSortingOrder);
    BuildItems(*list);
    _blocker = CreateBlocker();
    // IsExpanded reads _list, so from here on another Show returns early until Hide clears it.
    _list = list;
    list->SetActive(true);
}

void Dropdown::Hide() {
    if (SceneObject* list = _list.Get()) Destroy(list);
    if (SceneObject* blocker = _blocker.Get()) Destroy(blocker);
    _list = nullptr;
    _blocker = nullptr;
}

void Dropdown::BuildItems(SceneObject& list) {
    DropdownItem* blueprint = list.GetComponentInChildren<DropdownItem>(true);
    if (!blueprint) return;
    SceneObject& itemObject = *blueprint->GameObject();
    RectTransform* itemRect = RectOf(itemObject);
    // Items are stacked by the blueprint's height. With a height of 20 and a first item at y 0,
    // the next ones sit at -20 and -40, since y points up.
    float step = itemRect ? itemRect->GetRect().height : 0;
    for (int i = 0; i < static_cast<int>(options.size()); ++i) {
        SceneObject* copy = Instantiate(itemObject, itemObject.GetTransform()->Parent());
        copy->SetName("Item " + std::to_string(i) + ": " + options[i].text);
        if (RectTransform* rect = RectOf(*copy))
            rect->SetAnchoredPosition(itemRect->AnchoredPosition() -
                                      Vector2(0, step * static_cast<float>(i)));
        copy->SetActive(true);
        FillItem(*copy->GetComponent<DropdownItem>(), i);
    }
    // The blueprint is only a pattern, so it is hidden once the copies exist; each copy was
    // activated on its own above.
    itemObject.SetActive(false);
}

void Dropdown::FillItem(DropdownItem& item, int index) {
    const OptionData& option = options[index];
    if (Text* label = item.text.Get()) label->SetText(option.text);
    if (Image* picture = item.image.Get()) {
        picture->SetSprite(option.image);
        picture->SetEnabled(option.image != nullptr);
    }
    if (Toggle* toggle = item.toggle.Get()) {
        // The mark is set silently and before the listener is added, so filling the list never
        // counts as a pick.
        toggle->SetIsOnWithoutNotify(index == _value);
        // The toggle's new state is ignored: switching off the current option's toggle is also a
        // pick of that option, which closes the list.
        toggle->onValueChanged.AddListener([this, index](bool) { Pick(index); });
    }
}

SceneObject* Dropdown::CreateBlocker() {
    Canvas* own = GameObject()->GetComponentInParent<Canvas>();
    Canvas* root = own ? own->RootCanvas() : nullptr;
    SceneObject* blocker =
        SceneObject::CreateWith<RectTransform>("Blocker", root ? root->GetTransform() : nullptr);
    RectOf(*blocker)->Stretch();
    SortAbove(*blocker, listSortingOrder - 1);
    // Alpha 0 keeps the blocker invisible, while the Image still gives raycasts a graphic to hit
    // and so lets the Button receive the tap.
    blocker->AddComponent<Image>()->SetColor(Color::white.WithAlpha(0));
    blocker->AddComponent<Button>()->onClick.AddListener([this] { Hide(); });
    return blocker;
}

// The list is closed before either event, so listeners find IsExpanded false. During onItemPicked
// GetValue still returns the previous value; SetValue then raises onValueChanged only if the index
// differs. Picking 2 while 2 is current raises onItemPicked alone.
void Dropdown::Pick(int index) {
    Hide();
    onItemPicked.Invoke(index);
    SetValue(index);
}

}  // namespace eng
