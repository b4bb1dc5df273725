// TextureCache: upload, re-upload on version change, and release of SDL textures.
#include "platform/sdl/TextureCache.h"

#include <SDL.h>

#include <algorithm>

namespace plat {

// Keeps an SDL texture for each engine texture asked for, keyed by address. Get finds or makes the
// entry, and Refresh creates the SDL texture and uploads the pixels when the version has moved.
// The handles are raw, so an entry that leaves the map must have its texture destroyed first. SDL
// frees textures along with their renderer, so the cache has to be cleared before the renderer
// goes.
TextureCache::~TextureCache() { Clear(); }

TextureCache::Entry& TextureCache::EntryFor(const std::shared_ptr<eng::Texture2D>& texture) {
    Entry& entry = _entries[texture.get()];
    // Same address, different texture: the old one was freed and its memory reused.
    if ((entry.gpu || entry.view) && entry.source.lock() != texture) {
        Release(entry);
        entry = Entry{};
    }
    entry.source = texture;
    return entry;
}

SDL_Texture* TextureCache::Get(const std::shared_ptr<eng::Texture2D>& texture) {
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return nullptr;
    Entry& entry = EntryFor(texture);
    if ((!entry.gpu || entry.version != texture->Version()) && !Refresh(entry, *texture)) return nullptr;
    return entry.gpu;
}

namespace {

// The SDL format of a texture's stored pixels: X server order is SDL's XRGB8888 on a little-endian
// machine, which an X window's surface has too, so drawing it is a plain copy.
uint32_t SdlFormatOf(eng::PixelOrder order) {
    return order == eng::PixelOrder::Bgrx ? SDL_PIXELFORMAT_XRGB8888 : SDL_PIXELFORMAT_RGBA32;
}

}  // namespace

bool TextureCache::Refresh(Entry& entry, const eng::Texture2D& texture) {
    if (entry.gpu &&
        (entry.width != texture.Width() || entry.height != texture.Height() || entry.order != texture.Order())) {
        SDL_DestroyTexture(entry.gpu);
        entry.gpu = nullptr;
    }
    if (!entry.gpu) {
        entry.gpu = SDL_CreateTexture(_renderer, SdlFormatOf(texture.Order()), SDL_TEXTUREACCESS_STATIC,
                                      texture.Width(), texture.Height());
        if (!entry.gpu) return false;
        SDL_SetTextureBlendMode(entry.gpu, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(entry.gpu, _smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        entry.width = texture.Width();
        entry.height = texture.Height();
        entry.order = texture.Order();
    }
    SDL_UpdateTexture(entry.gpu, nullptr, texture.GetPixels().data(), texture.Width() * 4);
    entry.version = texture.Version();
    // A captured frame is opaque by its layout: its pixels need no look.
    entry.opaque =
        texture.KnownOpaque() || std::all_of(texture.GetPixels().begin(), texture.GetPixels().end(),
                                             [](const eng::Rgba8& p) { return p.a == 255; });
    ++_uploads;
    return true;
}

SDL_Surface* TextureCache::SurfaceOf(const std::shared_ptr<eng::Texture2D>& texture) {
    if (!texture || texture->Width() == 0 || texture->Height() == 0) return nullptr;
    Entry& entry = EntryFor(texture);
    if (entry.view && entry.viewVersion == texture->Version()) return entry.view;
    if (entry.view) SDL_FreeSurface(entry.view);
    // Only read from: the pixels are the texture's (or those it shows from shared memory).
    auto* pixels = const_cast<eng::Rgba8*>(texture->GetPixels().data());
    entry.view = SDL_CreateRGBSurfaceWithFormatFrom(pixels, texture->Width(), texture->Height(), 32,
                                                    texture->Width() * 4, SdlFormatOf(texture->Order()));
    entry.viewVersion = texture->Version();
    return entry.view;
}

bool TextureCache::IsOpaque(const eng::Texture2D& texture) const {
    if (texture.KnownOpaque()) return true;
    auto found = _entries.find(&texture);
    return found != _entries.end() && found->second.gpu && found->second.version == texture.Version() &&
           found->second.opaque;
}

void TextureCache::DropReleased() {
    std::erase_if(_entries, [](const auto& item) {
        if (!item.second.source.expired()) return false;
        Release(item.second);
        return true;
    });
}

void TextureCache::Clear() {
    for (auto& [key, entry] : _entries) Release(entry);
    _entries.clear();
}

void TextureCache::Release(const Entry& entry) {
    if (entry.gpu) SDL_DestroyTexture(entry.gpu);
    if (entry.view) SDL_FreeSurface(entry.view);
}

}  // namespace plat
