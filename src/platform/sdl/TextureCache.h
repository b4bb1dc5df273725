// TextureCache: the GPU copies of engine textures for one SDL renderer, keyed by texture identity.
// A copy is re-uploaded only when its texture's Version() moved, and freed once the texture is gone.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "engine/render/Texture2D.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;

namespace plat {

class TextureCache {
public:
    explicit TextureCache(SDL_Renderer* renderer) : _renderer(renderer) {}
    ~TextureCache();
    TextureCache(const TextureCache&) = delete;
    TextureCache& operator=(const TextureCache&) = delete;

    // The up-to-date GPU copy; null for an empty texture or when SDL refuses it.
    SDL_Texture* Get(const std::shared_ptr<eng::Texture2D>& texture);
    // A surface over the texture's own pixels as they are now (no copy), to blit them straight onto
    // a software target; valid until the texture's pixels change. Null for an empty texture.
    SDL_Surface* SurfaceOf(const std::shared_ptr<eng::Texture2D>& texture);
    // Linear filtering when a copy is drawn scaled (the default), else nearest pixel (the software
    // triangle filler samples that way, so its blits match it).
    void SetSmoothScaling(bool smooth) { _smooth = smooth; }
    // Whether every pixel of the texture is fully opaque, by its layout or as its current copy
    // found (it can then replace what is under it without blending).
    bool IsOpaque(const eng::Texture2D& texture) const;
    // Frees the copies of textures that no longer exist.
    void DropReleased();
    void Clear();

    int size() const { return static_cast<int>(_entries.size()); }
    int UploadCount() const { return _uploads; }

private:
    struct Entry {
        std::weak_ptr<eng::Texture2D> source;
        SDL_Texture* gpu = nullptr;
        SDL_Surface* view = nullptr;  // over the texture's pixels, made for `viewVersion`
        uint64_t viewVersion = 0;
        int width = 0;
        int height = 0;
        uint64_t version = 0;
        eng::PixelOrder order = eng::PixelOrder::Rgba;
        bool opaque = false;
    };
    // The entry of `texture`, emptied when its address belonged to a texture since freed.
    Entry& EntryFor(const std::shared_ptr<eng::Texture2D>& texture);
    bool Refresh(Entry& entry, const eng::Texture2D& texture);
    // Frees the entry's SDL objects (the entry is dropped or emptied after).
    static void Release(const Entry& entry);

    SDL_Renderer* _renderer;
    std::unordered_map<const eng::Texture2D*, Entry> _entries;
    int _uploads = 0;
    bool _smooth = true;
};

}  // namespace plat
