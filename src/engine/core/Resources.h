// Resources: settings assets (plain copyable classes) registered by name and loaded by name.
#pragma once

#include <any>
#include <map>
#include <memory>
#include <string>

namespace eng {

class Resources {
public:
    // Registers (or replaces) the asset called `name`.
    template <class T>
    static void Register(const std::string& name, T asset) {
        Assets()[name] = std::make_shared<T>(std::move(asset));
    }
    // The shared asset called `name`, or null when there is none of that type.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& name) {
        auto found = Assets().find(name);
        if (found == Assets().end()) return nullptr;
        auto* typed = std::any_cast<std::shared_ptr<T>>(&found->second);
        return typed ? *typed : nullptr;
    }
    static bool Has(const std::string& name) { return Assets().count(name) > 0; }
    static void Clear() { Assets().clear(); }

private:
    static std::map<std::string, std::any>& Assets() {
        static std::map<std::string, std::any> assets;
        return assets;
    }
};

}  // namespace eng
