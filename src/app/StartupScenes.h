// StartupScenes: the scenes that run before the main one, in order — the version check, the
// translations, the content sync — and their names.
#pragma once

namespace eng {
class Scene;
}

namespace scenes {
inline constexpr const char* BOOT = "Boot";
inline constexpr const char* TRANSLATIONS = "Translations";
inline constexpr const char* CONTENT_SYNC = "ContentSync";
inline constexpr const char* MAIN = "MainApp";
}  // namespace scenes

void BuildBootScene(eng::Scene& scene);
void BuildTranslationsScene(eng::Scene& scene);
void BuildContentSyncScene(eng::Scene& scene);
