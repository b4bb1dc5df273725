// RemoteContentConfig: the settings asset of the start-up content sync (where the manifest is, which scene
// follows).
#pragma once

#include <cstdint>
#include <string>

class RemoteContentConfig {
public:
    static constexpr const char* ASSET_NAME = "RemoteContentConfig";

    std::string manifestUrl = "https://content.tavolin.app/TavolinContent/BaseContent.json";
    bool addQueryVersion = true;
    std::int32_t urlVersion = 1;
    std::string mainSceneName = "MainApp";

    // manifestUrl with "v=<urlVersion>" appended as a query (after "&" when it already has one).
    std::string BuildManifestUrl() const;
};
