// WindowCapture: what a window of a test's X server shows, read with xwd, as a picture whose rows
// count from the top; and what tesseract reads in it (French).
#pragma once

#include <filesystem>
#include <string>

#include "XvfbDisplay.h"
#include "engine/render/Texture2D.h"

namespace e2e {

// The window's pixels; false when xwd failed or gave a picture this reader does not know.
bool CaptureWindow(const XvfbDisplay& display, const std::string& window, eng::Texture2D& image);
// The picture as a PNG file (for a person to look at, and for OCR).
bool SavePng(const eng::Texture2D& image, const std::filesystem::path& path);
// The text tesseract reads in a PNG, in French; empty when tesseract is missing.
std::string ReadText(const std::filesystem::path& png);
bool OcrInstalled();

}  // namespace e2e
