// UiGalleryScene: the developer gallery of the UI toolkit's controls — a button that changes a
// label, a toggle, an input field, a slider, a drop-down and a scroll list of 200 rows.
#pragma once

namespace eng {
class Scene;
}

void BuildUiGalleryScene(eng::Scene& scene);
