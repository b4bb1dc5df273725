// ScreenReading: pixel counts, and crops scaled up (tesseract reads larger letters better) read as a
// single line.
#include "ScreenReading.h"

#include <cctype>

#include "ChildProcess.h"
#include "WindowCapture.h"

namespace e2e {
namespace {

constexpr int OCR_SCALE = 3;

// Nearest-neighbour enlargement: integer division makes each source pixel a 3x3 block, so crop
// columns 0 to 2 all read area.x and columns 3 to 5 read area.x + 1.
eng::Texture2D ScaledCrop(const eng::Texture2D& image, ScreenRect area) {
    eng::Texture2D crop(area.width * OCR_SCALE, area.height * OCR_SCALE);
    for (int y = 0; y < crop.Height(); ++y)
        for (int x = 0; x < crop.Width(); ++x)
            crop.SetPixel(x, y, image.GetPixel(area.x + x / OCR_SCALE, area.y + y / OCR_SCALE));
    return crop;
}

}  // namespace

// The far edges are excluded: x = 10 with width 5 tests columns 10 to 14. A zero width or height
// counts nothing.
int CountPixels(const eng::Texture2D& image, ScreenRect area,
                const std::function<bool(eng::Rgba8)>& counted) {
    int count = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            if (counted(image.GetPixel(x, y))) ++count;
    return count;
}

// Each call overwrites the same PNG in the work folder, so two reads sharing a folder must not
// overlap. An empty result can mean a failed save as well as no text read.
std::string ReadLine(const eng::Texture2D& image, ScreenRect area, const std::filesystem::path& workFolder) {
    const std::filesystem::path crop = workFolder / "ocr-line.png";
    if (!SavePng(ScaledCrop(image, area), crop)) return {};
    std::string text = OutputOf({"tesseract", crop.string(), "-", "-l", "fra", "--psm", "7"});
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
    return text;
}

}  // namespace e2e
