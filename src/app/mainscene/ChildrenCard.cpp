// ChildrenCard: the rows of the children, their edits and the delete's question.
#include "app/mainscene/ChildrenCard.h"

#include "app/kit/ChildAvatarUI.h"
#include "app/kit/UiKit.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "platform/prefs/Prefs.h"

using namespace eng;

namespace {

// Draws one row per stored child and turns taps and typing in it into writes to ChildProfiles. The
// edit handlers never touch the rows themselves: a store listener calls Rebuild when a key
// starting with "Child" changes, or when the key is empty, and every row is then made anew. Row
// callbacks therefore hold a child's id and look the profile up again when they run. Deleting goes
// through the confirmation dialog first.
constexpr float ROW_HEIGHT = 84;
constexpr float ROW_GAP = 8;

// Anchor and pivot sit on the row's left edge, so x is where the button starts: "Régler" at 670
// with width 170 ends at 840, leaving 20 before "Supprimer" at 860.
Button* RowButton(Transform* row, const char* name, const std::string& label, Color color, float x, float width) {
    Button* button = ui::LabelledButton(name, row, label, color, Color::white, 26);
    ui::Place(button->GameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {x, 0}, {width, 64});
    return button;
}

}  // namespace

void ChildrenCard::Awake() {
    if (addButton) addButton->onClick.AddListener(this, &ChildrenCard::AddChild);
    if (switchWithoutPin)
        switchWithoutPin->onValueChanged.AddListener(this, [](bool on) { ChildProfiles().SetSwitchWithoutPin(on); });
    _running.storeListener = plat::Prefs::AddChangeListener([this](std::string_view key) {
        // A hidden card skips the work, since OnEnable rebuilds it when it shows again.
        if (GameObject()->ActiveInHierarchy() && (key.empty() || key.starts_with("Child"))) Rebuild();
    });
}

void ChildrenCard::OnDestroy() {
    // The listener captures this, so it must not outlive the card; 0 stands for no listener
    // registered.
    if (_running.storeListener) plat::Prefs::RemoveChangeListener(_running.storeListener);
    _running.storeListener = 0;
}

void ChildrenCard::OnEnable() { Rebuild(); }

void ChildrenCard::Rebuild() {
    if (!rows) return;
    // Loops over a copy because the loop destroys the very children it walks. Each old row is
    // hidden first, so it cannot show beside the new ones whenever Destroy takes effect.
    for (Transform* old : std::vector<Transform*>(rows->Children())) {
        old->GameObject()->SetActive(false);
        eng::Destroy(old->GameObject());
    }
    ChildProfiles profiles;
    const auto children = profiles.All();
    // With a single child left the row gets no delete button, so the card cannot remove the last
    // one.
    for (std::size_t index = 0; index < children.size(); ++index)
        BuildRow(children[index], static_cast<int>(index), children.size() > 1);
    if (addButton) addButton->SetInteractable(children.size() < static_cast<std::size_t>(ChildProfiles::MAX_CHILDREN));
    // Set without notifying, otherwise showing the stored value would write it back through the
    // listener added in Awake.
    if (switchWithoutPin) switchWithoutPin->SetIsOnWithoutNotify(profiles.SwitchWithoutPin());
}

// Avatar (a tap gives the next figure), "Couleur", the first name's field, "Régler", "Supprimer".
void ChildrenCard::BuildRow(const ChildProfile& child, int index, bool deletable) {
    SceneObject* row = ui::Child(("Child" + child.id).c_str(), rows.Get());
    // Rows hang from the top edge and go down by height plus gap: index 2 lands at -2 * (84 + 8) =
    // -184.
    ui::Place(row, {0, 1}, {1, 1}, {0.5f, 1}, {0, -index * (ROW_HEIGHT + ROW_GAP)}, {0, ROW_HEIGHT});
    // Copied for the callbacks, which run long after the vector that child refers to in Rebuild is
    // gone.
    const std::string id = child.id;

    SceneObject* avatar = ui::Child("Avatar", row->GetTransform());
    ui::Place(avatar, {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {0, 0}, {ROW_HEIGHT, ROW_HEIGHT});
    auto* drawn = avatar->AddComponent<ChildAvatarUI>();
    drawn->SetAvatar(child.avatar);
    auto* figure = avatar->AddComponent<Button>();
    figure->targetGraphic = drawn;
    figure->onClick.AddListener(this, [this, id] { NextFigure(id); });
    RowButton(row->GetTransform(), "Colour", "Couleur", ui::palette::Dusk, 100, 150)
        ->onClick.AddListener(this, [this, id] { NextColour(id); });

    InputField* name = ui::Field("Name", row->GetTransform(), "Prénom", InputField::ContentType::Standard);
    ui::Place(name->GameObject(), {0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {270, 0}, {380, 70});
    name->characterLimit = static_cast<int>(ChildProfiles::MAX_NAME_BYTES);
    name->SetTextWithoutNotify(child.name);
    name->onEndEdit.AddListener(this, [id](const std::string& typed) { ChildProfiles().Rename(id, typed); });

    RowButton(row->GetTransform(), "Settings", "Régler", ui::palette::Sky, 670, 170)
        ->onClick.AddListener(this, [this, id] {
            if (binding) binding->EditChild(id);
            if (screen) screen->SetActive(false);
        });
    if (deletable)
        RowButton(row->GetTransform(), "Delete", "Supprimer", ui::palette::Berry, 860, 190)
            ->onClick.AddListener(this, [this, id] { AskToDelete(id); });
}

void ChildrenCard::AddChild() {
    ChildProfiles profiles;
    const int number = static_cast<int>(profiles.All().size());
    // Figure and colour follow from the number of children already stored, each wrapped to its
    // set: with two children the new one takes figure 2 and colour 6, modulo the set sizes.
    const ChildAvatar avatar{static_cast<AvatarFigure>(number % ChildAvatar::FIGURES),
                             static_cast<AvatarColour>((number * 3) % ChildAvatar::COLOURS)};
    profiles.Add(NEW_CHILD_NAME, avatar);
}

void ChildrenCard::NextFigure(const std::string& id) {
    ChildProfiles profiles;
    if (auto child = profiles.Find(id)) {
        ChildAvatar avatar = child->avatar;
        // The modulo leads from the last figure back to 0; the colour stays as stored.
        avatar.figure = static_cast<AvatarFigure>((static_cast<int>(avatar.figure) + 1) % ChildAvatar::FIGURES);
        profiles.SetAvatar(id, avatar);
    }
}

void ChildrenCard::NextColour(const std::string& id) {
    ChildProfiles profiles;
    if (auto child = profiles.Find(id)) {
        ChildAvatar avatar = child->avatar;
        avatar.colour = static_cast<AvatarColour>((static_cast<int>(avatar.colour) + 1) % ChildAvatar::COLOURS);
        profiles.SetAvatar(id, avatar);
    }
}

// The question names the child and what goes with them.
void ChildrenCard::AskToDelete(const std::string& id) {
    const auto child = ChildProfiles().Find(id);
    // The child may have been removed since the row was drawn; then nothing is asked.
    if (!child || !confirmDelete) return;
    const std::string name = child->name.empty() ? "cet enfant" : child->name;
    confirmDelete->Ask("Supprimer " + name + " ?\nSon temps d’écran, ses heures de coucher, ses chaînes masquées "
                       "et son historique seront effacés.",
                       [id] { ChildProfiles().Remove(id); });
}
