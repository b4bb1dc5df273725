// Scene: a named, indexed set of root objects, built by a registered builder function.
#pragma once

#include <string>
#include <vector>

namespace eng {

class SceneObject;

class Scene {
public:
    Scene(std::string name, int buildIndex) : _name(std::move(name)), _buildIndex(buildIndex) {}

    const std::string& Name() const { return _name; }
    int BuildIndex() const { return _buildIndex; }
    bool IsLoaded() const { return _loaded; }
    const std::vector<SceneObject*>& GetRootGameObjects() const { return _roots; }

    // Engine internals.
    void SetLoaded(bool loaded) { _loaded = loaded; }
    void InsertRoot(SceneObject* object, int index = -1);
    void RemoveRoot(SceneObject* object);
    int RootIndex(const SceneObject* object) const;

private:
    std::string _name;
    int _buildIndex;
    bool _loaded = false;
    std::vector<SceneObject*> _roots;
};

}  // namespace eng
