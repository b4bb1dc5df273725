// Device: the clipboard, through SDL while its video is up, otherwise kept in this process.
#include "platform/device/Device.h"

#include <SDL.h>

#include <mutex>

namespace plat {
namespace {

struct LocalClipboard {
    std::mutex mutex;
    std::string text;
};

LocalClipboard& Local() {
    static LocalClipboard clipboard;
    return clipboard;
}

bool SdlVideoIsUp() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

}  // namespace

std::string Device::GetClipboard() {
    if (SdlVideoIsUp()) {
        char* text = SDL_GetClipboardText();
        std::string result = text ? text : "";
        SDL_free(text);
        return result;
    }
    std::lock_guard lock(Local().mutex);
    return Local().text;
}

void Device::SetClipboard(const std::string& text) {
    if (SdlVideoIsUp()) {
        SDL_SetClipboardText(text.c_str());
        return;
    }
    std::lock_guard lock(Local().mutex);
    Local().text = text;
}

}  // namespace plat
