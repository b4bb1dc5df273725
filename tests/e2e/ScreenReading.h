// ScreenReading: what a window test reads off its Xvfb display — the whole screen through xwd, pixels
// counted in a rectangle, a line of text read back by tesseract. Points count from the top-left
// corner of the screen.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "XvfbDisplay.h"
#include "engine/render/Texture2D.h"

namespace e2e {

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The screen as it is now, or false when xwd fails.
bool CaptureScreen(const XvfbDisplay& display, eng::Texture2D& image);
eng::Rgba8 PixelAt(const eng::Texture2D& image, int x, int y);
int CountPixels(const eng::Texture2D& image, ScreenRect area, const std::function<bool(eng::Rgba8)>& counted);
// The text tesseract reads on one line inside `area` (French), its spaces trimmed; `workFolder` holds
// the crop it reads.
std::string ReadText(const eng::Texture2D& image, ScreenRect area, const std::filesystem::path& workFolder);
bool SavePng(const eng::Texture2D& image, const std::filesystem::path& path);
bool ScreenReadingInstalled();

}  // namespace e2e
