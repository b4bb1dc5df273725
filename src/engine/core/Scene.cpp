// Scene: the ordered list of root objects.
#include "engine/core/Scene.h"

#include <algorithm>

namespace eng {

// Keeps an ordered list of root pointers it does not own: an index outside 0 to the size, such as
// the default -1, appends, and looking up an absent object gives -1.
void Scene::InsertRoot(SceneObject* object, int index) {
    if (index < 0 || index > static_cast<int>(_roots.size())) index = static_cast<int>(_roots.size());
    _roots.insert(_roots.begin() + index, object);
}

void Scene::RemoveRoot(SceneObject* object) { std::erase(_roots, object); }

int Scene::RootIndex(const SceneObject* object) const {
    auto found = std::find(_roots.begin(), _roots.end(), object);
    return found == _roots.end() ? -1 : static_cast<int>(found - _roots.begin());
}

}  // namespace eng
