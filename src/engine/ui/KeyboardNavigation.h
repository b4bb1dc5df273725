// KeyboardNavigation: which controls the keyboard can reach and in what order — the interactable
// selectables of the frontmost screen or dialog (those a pointer at their centre would reach, or,
// when scrolled out of their view, whose view it would reach), in reading order (rows from the top,
// left to right within a row).
#pragma once

#include <vector>

namespace eng {

class SceneObject;
class Selectable;

class KeyboardNavigation {
public:
    // The reachable selectables in reading order.
    static std::vector<Selectable*> FocusOrder();
    // The one after (or before) `current` in focus order, wrapping around; the first (or last) when
    // `current` is not in it; null when nothing is reachable.
    static Selectable* Next(const SceneObject* current, bool backwards);
    // Where the arrows start when nothing is focused: the first reachable control of a scrolling
    // list (the screen's content, not its title bar), else the first of all; null when none.
    static Selectable* ArrowStart();
    // Not covered by another screen or dialog at its centre (or at its view's, when scrolled away).
    static bool IsReachable(const Selectable& selectable);
    // Scrolls every scroll view above `object` until the object's rectangle is in view.
    static void BringIntoView(SceneObject& object);
};

}  // namespace eng
