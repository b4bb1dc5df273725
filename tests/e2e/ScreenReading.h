// ScreenReading: what the window tests read off a captured window (WindowCapture) — pixels counted in
// a rectangle, one line of text read by tesseract. Points count from the window's top-left corner.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "engine/render/Texture2D.h"

namespace e2e {

struct Point {
    int x = 0;
    int y = 0;
};

struct ScreenRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline eng::Rgba8 PixelAt(const eng::Texture2D& image, Point at) { return image.GetPixel(at.x, at.y); }
int CountPixels(const eng::Texture2D& image, ScreenRect area, const std::function<bool(eng::Rgba8)>& counted);
// The line of text tesseract reads inside `area` (French), trailing white space dropped; the crop it
// reads is written into `workFolder`.
std::string ReadLine(const eng::Texture2D& image, ScreenRect area, const std::filesystem::path& workFolder);

}  // namespace e2e
