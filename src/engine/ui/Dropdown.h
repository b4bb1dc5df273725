// Dropdown: a selectable that shows the chosen option in its caption and, when clicked, opens a
// list built from its template (an inactive child holding one DropdownItem): one item per option,
// each with a Toggle marking the current one. Picking an item sets the value and closes the list;
// a tap anywhere else lands on a full-screen blocker under the list and closes it unchanged.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Selectable.h"

namespace eng {

class Image;
class RectTransform;
class Text;
class Toggle;

// The parts of a list item the dropdown fills in; put on the item inside the template.
class DropdownItem : public Component {
public:
    Ref<Text> text;
    Ref<Image> image;
    Ref<Toggle> toggle;
};

class Dropdown : public Selectable,
                 public IPointerClickHandler,
                 public ISubmitHandler,
                 public ICancelHandler {
public:
    struct OptionData {
        std::string text;
        std::shared_ptr<Sprite> image;
    };

    // The list's blueprint, normally an inactive child of the dropdown.
    Ref<RectTransform> listTemplate;
    Ref<Text> captionText;
    Ref<Image> captionImage;
    std::vector<OptionData> options;
    // Raised once per pick that changes the value.
    SceneEvent<int> onValueChanged;
    // Raised at every pick, also of the option already chosen, before onValueChanged.
    SceneEvent<int> onItemPicked;
    // Sorting order of the open list's canvas; the blocker sits one below.
    int listSortingOrder = 30000;

    int GetValue() const { return _value; }
    void SetValue(int value) { Set(value, true); }
    void SetValueWithoutNotify(int value) { Set(value, false); }
    // Shows the current option in the caption.
    void RefreshShownValue();
    void AddOptions(const std::vector<OptionData>& added);
    void AddOptions(const std::vector<std::string>& texts);
    // Removes every option; the value goes back to 0 without notifying.
    void ClearOptions();

    bool IsExpanded() const { return _list.Get() != nullptr; }
    void Show();
    void Hide();

    void OnEnable() override;
    void OnDisable() override;
    void OnPointerClick(PointerEventData& eventData) override;
    void OnSubmit(BaseEventData& eventData) override;
    void OnCancel(BaseEventData& eventData) override;

private:
    void Set(int value, bool notify);
    void BuildItems(SceneObject& list);
    void FillItem(DropdownItem& item, int index);
    SceneObject* CreateBlocker();
    void Pick(int index);

    int _value = 0;
    Ref<SceneObject> _list;
    Ref<SceneObject> _blocker;
};

}  // namespace eng
