// Scenes: registers every scene of the app with its builder, and names the start scene.
#pragma once

#include <string>

void RegisterScenes();
std::string StartSceneName();
