// DrawListDamage: where two draw lists of the same screen differ — the bounds of every command that
// appeared, went or changed (old and new place), or the whole screen when the drawing order changed.
#pragma once

#include <vector>

#include "engine/math/Rect.h"
#include "engine/ui/DrawList.h"

namespace eng {

struct Damage {
    bool any = false;    // something differs
    bool whole = false;  // the order changed: no rectangle is worth drawing in alone
    // Every difference is a picture's new content in the same place (a web page or video frame):
    // nothing outside the bounds can have changed.
    bool picturesOnly = true;
    Rect bounds;  // screen pixels, y up; meaningful when any and not whole
};

// World-space commands are not compared (they are not drawn on screen).
Damage CompareDrawLists(const std::vector<DrawCommand>& before, const std::vector<DrawCommand>& after);

}  // namespace eng
