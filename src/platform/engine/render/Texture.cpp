#include "platform/engine/render/Texture.h"

#include <SDL.h>
#include <SDL_image.h>  // the flags only: the library is loaded on first use

#include <algorithm>
#include <atomic>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifndef __EMSCRIPTEN__
#include <sys/mman.h>
#endif

#include "platform/core/DecodePool.h"
#include "platform/core/Log.h"
#include "platform/core/PixelPack.h"
#include "platform/engine/render/ImageLibrary.h"
#include "platform/engine/render/Resources.h"

namespace Engine {
namespace {

// Bumped whenever renderer textures are forgotten; a texture uploaded under an older generation
// has lost its renderer copy.
uint64_t& rendererGeneration() {
    static uint64_t generation = 1;
    return generation;
}

// SDL_image with its PNG and JPEG decoders set up; null (SDL's error says why) without it.
const ImageLibrary* imageDecoders() {
    static const ImageLibrary* const library = [] {
        const ImageLibrary* loaded = ImageLibrary::Get();
        if (!loaded) {
            Log::Warning(std::string("No PNG or JPEG pictures: ") + SDL_GetError());
            return loaded;
        }
        const int wanted = IMG_INIT_PNG | IMG_INIT_JPG;
        if ((loaded->Init(wanted) & wanted) != wanted)
            Log::Warning(std::string("SDL_image: some decoders are missing: ") + SDL_GetError());
        return loaded;
    }();
    if (!library)
        SDL_SetError("SDL_image cannot be loaded");
    return library;
}

// Pictures are also made on worker threads (backgrounds decoded ahead).
std::atomic<uint64_t> g_nextSerial{1};

// Frames drawn so far, and how many a picture drawn only through its resized copies keeps its
// own renderer copy: long enough that an animation passing through sizes (each asked for once,
// drawn from the full picture, then a copy for each size asked twice) does not upload the
// picture again every other frame; short enough that a picture shown at a fixed size from the
// start (the loading screen's logo) has let it go before the play screen's pictures arrive.
uint64_t g_framesDrawn = 0;
constexpr uint64_t IdleRendererCopyFrames = 30;

// Bytes of pictures freed since the allocator last gave its free pages back. A big picture
// freed in the middle of a heap stays resident (the allocator keeps the hole for reuse), so a
// screen's pictures let go would leave the process as big as it was with them.
std::atomic<size_t> g_freedPictureBytes{0};
constexpr size_t GiveBackAfterBytes = size_t(1) << 20;

void noteFreedPicture(size_t bytes) {
    g_freedPictureBytes.fetch_add(bytes, std::memory_order_relaxed);
}

// Pictures holding a renderer copy while a resized copy of theirs is drawn (a few at a time; on
// the main thread, where pictures are drawn).
std::vector<Texture*>& watchedRendererCopies() {
    static auto* watched = new std::vector<Texture*>();
    return *watched;
}

// SDL's OpenGL renderer, drawing without its shader programs (as we start it), switches GL
// texturing off once it has made a texture, yet its cache of GL state still says on. Until an
// untextured draw comes, every picture copied is drawn as a solid box of its colour: a label
// changed on screen, whose new picture is made between copies, turned into a white bar.
// Unbinding the new texture through SDL itself switches texturing off in that cache too, so the
// next copy switches it on again.
void resyncGlTexturing(SDL_Renderer* renderer, SDL_Texture* texture) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) == 0 && SDL_strcmp(info.name, "opengl") == 0)
        SDL_GL_UnbindTexture(texture);
}

bool allOpaque(const SDL_Surface& surface) {
    // ARGB8888: alpha in the top byte of each 32-bit pixel.
    if (surface.format->format != SDL_PIXELFORMAT_ARGB8888)
        return false;
    for (int y = 0; y < surface.h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(surface.pixels) + y * surface.pitch);
        for (int x = 0; x < surface.w; ++x) {
            if ((row[x] >> 24) != 0xFF)
                return false;
        }
    }
    return true;
}

// Packed files decode with our own codec alone, which any thread may run (PNG and JPEG go
// through SDL_image, whose decoders are set up on the main thread).
bool isPacked(const std::string& path) {
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".qoi") == 0;
}

// Packed pixels go straight into a new surface: no conversion pass. Null (SDL's error set) when
// they are damaged or cut short.
SDL_Surface* unpack(const uint8_t* data, size_t size) {
    const PixelPack::Size picture = data ? PixelPack::ReadSize(data, size) : PixelPack::Size{};
    SDL_Surface* surface = picture.Width > 0
                               ? SDL_CreateRGBSurfaceWithFormat(0, picture.Width, picture.Height,
                                                                32, SDL_PIXELFORMAT_ARGB8888)
                               : nullptr;
    if (surface && PixelPack::Decode(data, size, static_cast<uint32_t*>(surface->pixels),
                                     size_t(surface->pitch) / 4))
        return surface;
    if (surface)
        SDL_FreeSurface(surface);
    SDL_SetError("damaged or unreadable packed pixels");
    return nullptr;
}

// Pixels decoded ahead are made on the pool's threads, in their allocator arenas, and freed on
// the main thread once uploaded. The allocator keeps such freed blocks for reuse (and, once a
// big block has been freed, serves the next ones from its heaps too), so the start would hold
// the play screen's pixels twice: freed in the arenas and uploaded. Mapped on their own they go
// back to the system the moment they are let go.
// The browser build has no threads to decode ahead on, and no mappings: it unpacks as usual.
#ifdef __EMSCRIPTEN__
SDL_Surface* mappedUnpack(const uint8_t* data, size_t size) {
    return unpack(data, size);
}

void freeSurface(SDL_Surface* surface) {
    if (surface)
        noteFreedPicture(size_t(surface->pitch) * size_t(surface->h));
    SDL_FreeSurface(surface);
}
#else
int g_mappedPixels;  // its address marks a surface's pixels as mapped by mappedUnpack

size_t mappedBytes(const SDL_Surface& surface) {
    return size_t(surface.pitch) * size_t(surface.h);
}

SDL_Surface* mappedUnpack(const uint8_t* data, size_t size) {
    const PixelPack::Size picture = data ? PixelPack::ReadSize(data, size) : PixelPack::Size{};
    if (picture.Width <= 0)
        return unpack(data, size);  // reports the damage
    const size_t bytes = size_t(picture.Width) * 4 * size_t(picture.Height);
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (pixels == MAP_FAILED)
        return unpack(data, size);
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        pixels, picture.Width, picture.Height, 32, picture.Width * 4, SDL_PIXELFORMAT_ARGB8888);
    if (surface &&
        PixelPack::Decode(data, size, static_cast<uint32_t*>(pixels), size_t(picture.Width))) {
        surface->userdata = &g_mappedPixels;
        return surface;
    }
    SDL_FreeSurface(surface);
    munmap(pixels, bytes);
    SDL_SetError("damaged or unreadable packed pixels");
    return nullptr;
}

// Frees a surface and, for one from mappedUnpack, its pixels.
void freeSurface(SDL_Surface* surface) {
    if (surface && surface->userdata == &g_mappedPixels)
        munmap(surface->pixels, mappedBytes(*surface));
    else if (surface)
        noteFreedPicture(size_t(surface->pitch) * size_t(surface->h));
    SDL_FreeSurface(surface);
}
#endif

}  // namespace

Texture::Texture(SDL_Surface* surface, std::string name)
    : _surface(surface),
      _serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed)),
      _width(surface->w),
      _height(surface->h),
      _name(std::move(name)) {
    _opaque = allOpaque(*surface);
}

Texture::Texture(std::string source, int width, int height, bool opaque)
    : _source(std::move(source)),
      _opaque(opaque),
      _opaqueKnown(opaque),
      _serial(g_nextSerial.fetch_add(1, std::memory_order_relaxed)),
      _width(width),
      _height(height),
      _name(_source) {}

Texture::~Texture() {
    if (_watched)
        std::erase(watchedRendererCopies(), this);
    releaseRendererCopy();
    freeSurface(_surface);
    if (_ahead.valid())
        freeSurface(_ahead.get());
}

std::shared_ptr<Texture> Texture::FromSurface(SDL_Surface* surface, std::string name) {
    if (!surface)
        return nullptr;
    SDL_Surface* rgba = surface;
    if (surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
        rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(surface);
        if (!rgba) {
            Log::Error("Cannot convert picture " + name + ": " + SDL_GetError());
            return nullptr;
        }
    }
    return std::shared_ptr<Texture>(new Texture(rgba, std::move(name)));
}

SDL_Surface* Texture::decodeFile(const std::string& path) {
    if (isPacked(path)) {
        const auto bytes = Resources::ReadFile(path);
        return bytes ? unpack(bytes->data(), bytes->size()) : unpack(nullptr, 0);
    }
    const ImageLibrary* images = imageDecoders();
    SDL_Surface* surface = images ? images->Load(path.c_str()) : nullptr;
    if (!surface || surface->format->format == SDL_PIXELFORMAT_ARGB8888)
        return surface;
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(surface);
    return converted;
}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    if (auto deferred = loadDeferred(path))
        return deferred;
    SDL_Surface* surface = decodeFile(path);
    if (!surface) {
        Log::Warning("Cannot load picture " + path + ": " + SDL_GetError());
        return nullptr;
    }
    auto picture = std::shared_ptr<Texture>(new Texture(surface, path));
    picture->_source = path;
    return picture;
}

// A packed file says its size (and, with three channels, that it is opaque) in its header: the
// pixels are decoded when first drawn, so pictures a screen holds but has not shown yet cost no
// time at start-up and no memory.
std::shared_ptr<Texture> Texture::loadDeferred(const std::string& path) {
    if (!isPacked(path))
        return nullptr;
    uint8_t header[22] = {};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    const size_t read = file ? std::fread(header, 1, sizeof header, file) : 0;
    if (file)
        std::fclose(file);
    const PixelPack::Size size = PixelPack::ReadSize(header, read);
    if (size.Width <= 0)
        return nullptr;  // decoded now, so the failure is reported where it is asked for
    const bool opaque = header[12] == 3;
    return std::shared_ptr<Texture>(new Texture(path, size.Width, size.Height, opaque));
}

void Texture::DecodeAhead() {
    if (_surface || _texture || _ahead.valid() || _rereadFailed || !isPacked(_source) ||
        !DecodePool::Available())
        return;
    _ahead = DecodePool::Shared().Run([path = _source]() -> SDL_Surface* {
        const auto bytes = Resources::ReadFile(path);
        return bytes ? mappedUnpack(bytes->data(), bytes->size()) : unpack(nullptr, 0);
    });
}

SDL_Surface* Texture::Surface() const {
    if (!_surface && canRemakePixels() && !_rereadFailed) {
        _surface = _ahead.valid() ? _ahead.get() : remakePixels();
        if (!_surface || _surface->w != _width || _surface->h != _height) {
            // Said once: the file is damaged, or changed or went away since it was first read.
            Log::Error("Cannot read picture " + _name + ": " + SDL_GetError());
            freeSurface(_surface);
            _surface = nullptr;
            _rereadFailed = true;
        } else if (!_opaqueKnown) {
            _opaque = allOpaque(*_surface);
        }
        _opaqueKnown = true;
    }
    return _surface;
}

SDL_Surface* Texture::remakePixels() const {
    if (!_packed.empty())
        return unpack(_packed.data(), _packed.size());
    if (!_source.empty())
        return decodeFile(_source);
    if (_scaledFrom)
        return _scaledFrom->resample({_scaledX, _scaledY, _scaledW, _scaledH}, _width, _height);
    return nullptr;
}

void Texture::releasePixels() {
    if (!_surface || !canRemakePixels())
        return;
    freeSurface(_surface);
    _surface = nullptr;
}

void Texture::keepOnlyRendererCopy() {
    // Pictures made in memory (texts, tints, shapes) cannot be had again otherwise; packing a
    // big one would stall the frame that first draws it, so those keep their pixels.
    constexpr int64_t PackOnUploadPixels = 256 * 256;
    if (canRemakePixels())
        releasePixels();
    else if (int64_t(_width) * _height <= PackOnUploadPixels)
        Pack();
}

void Texture::Pack() {
    if (!_surface)
        return;
    // A file reads back about as fast as packed bytes unpack: nothing to keep for those.
    if (_source.empty() && _packed.empty()) {
        if (_surface->format->format != SDL_PIXELFORMAT_ARGB8888)
            return;
        _packed = PixelPack::Encode(static_cast<const uint32_t*>(_surface->pixels), _width, _height,
                                    size_t(_surface->pitch) / 4, _opaque);
        // The packer reserves a byte a pixel; flat artwork needs a few per cent of that, and
        // packed pictures are kept for the run.
        _packed.shrink_to_fit();
    }
    releasePixels();
}

std::shared_ptr<Texture> Texture::Decode(const void* data, size_t size, std::string name) {
    if (!data || size == 0) {
        Log::Warning("Cannot decode picture " + name + ": no bytes");
        return nullptr;
    }
    const auto* bytes = static_cast<const uint8_t*>(data);
    if (PixelPack::LooksPacked(bytes, size))
        return decodePacked(bytes, size, std::move(name));
    const ImageLibrary* images = imageDecoders();
    SDL_RWops* stream = images ? SDL_RWFromConstMem(data, static_cast<int>(size)) : nullptr;
    SDL_Surface* surface = stream ? images->LoadRw(stream, 1) : nullptr;
    if (!surface) {
        Log::Warning("Cannot decode picture " + name + ": " + SDL_GetError());
        return nullptr;
    }
    return FromSurface(surface, std::move(name));
}

std::shared_ptr<Texture> Texture::decodePacked(const uint8_t* data, size_t size, std::string name) {
    SDL_Surface* surface = unpack(data, size);
    if (!surface) {
        Log::Warning("Cannot decode picture " + name + ": damaged packed pixels");
        return nullptr;
    }
    return std::shared_ptr<Texture>(new Texture(surface, std::move(name)));
}

std::shared_ptr<Texture> Texture::Solid(int width, int height, uint32_t rgba, std::string name) {
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface)
        return nullptr;
    const uint32_t pixel = SDL_MapRGBA(surface->format, (rgba >> 24) & 0xFF, (rgba >> 16) & 0xFF,
                                       (rgba >> 8) & 0xFF, rgba & 0xFF);
    SDL_FillRect(surface, nullptr, pixel);
    return FromSurface(surface, std::move(name));
}

uint32_t Texture::PixelAt(int x, int y) const {
    SDL_Surface* pixels = Surface();
    if (x < 0 || y < 0 || x >= _width || y >= _height || !pixels)
        return 0;
    const auto* row = static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch;
    uint32_t value = 0;
    SDL_memcpy(&value, row + x * 4, 4);
    uint8_t r, g, b, a;
    SDL_GetRGBA(value, pixels->format, &r, &g, &b, &a);
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | a;
}

void Texture::releaseRendererCopy() {
    if (_texture && _generation == rendererGeneration()) {
        SDL_DestroyTexture(_texture);
        noteFreedPicture(size_t(_width) * size_t(_height) * 4);
    }
    _texture = nullptr;
}

void Texture::watchRendererCopy() {
    if (_texture && !_watched) {
        watchedRendererCopies().push_back(this);
        _watched = true;
    }
}

bool Texture::HoldsRendererCopy() const {
    return _texture && _generation == rendererGeneration();
}

void Texture::GiveFreedMemoryBack() {
    if (g_freedPictureBytes.load(std::memory_order_relaxed) < GiveBackAfterBytes)
        return;
    g_freedPictureBytes.store(0, std::memory_order_relaxed);
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

void Texture::FrameDrawn() {
    ++g_framesDrawn;
    std::erase_if(watchedRendererCopies(), [](Texture* picture) {
        const bool idle = g_framesDrawn - picture->_drawnAt > IdleRendererCopyFrames;
        if (idle)
            picture->releaseRendererCopy();
        if (idle || !picture->_texture)
            picture->_watched = false;
        return !picture->_watched;
    });
}

SDL_Texture* Texture::Get(SDL_Renderer* renderer) {
    _drawnAt = g_framesDrawn;
    if (_texture && (_owner != renderer || _generation != rendererGeneration()))
        releaseRendererCopy();
    if (!_texture && renderer && !_uploadFailed) {
        SDL_Surface* pixels = Surface();
        _texture = pixels ? SDL_CreateTextureFromSurface(renderer, pixels) : nullptr;
        if (!_texture) {
            // Said once: a picture that cannot be uploaded is simply not drawn.
            Log::Error("Cannot upload picture " + _name + ": " + SDL_GetError());
            _uploadFailed = true;
            return nullptr;
        }
        SDL_SetTextureBlendMode(_texture, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(_texture, SDL_ScaleModeLinear);
        resyncGlTexturing(renderer, _texture);
        _owner = renderer;
        _generation = rendererGeneration();
        keepOnlyRendererCopy();
    }
    return _texture;
}

Texture& Texture::Tinted(uint8_t r, uint8_t g, uint8_t b) {
    if (r == 255 && g == 255 && b == 255)
        return *this;
    const uint32_t rgb = (uint32_t(r) << 16) | (uint32_t(g) << 8) | b;
    for (size_t i = 0; i < _tints.size(); ++i) {
        if (_tints[i].Rgb != rgb)
            continue;
        std::rotate(_tints.begin(), _tints.begin() + long(i), _tints.begin() + long(i) + 1);
        return *_tints.front().Picture;
    }
    constexpr size_t MaxTints = 6;
    SDL_Surface* pixels = Surface();
    SDL_Surface* copy =
        pixels ? SDL_ConvertSurfaceFormat(pixels, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (!copy)
        return *this;
    // ARGB8888 in a 32-bit word: alpha 24-31, red 16-23, green 8-15, blue 0-7.
    for (int y = 0; y < copy->h; ++y) {
        auto* row =
            reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(copy->pixels) + y * copy->pitch);
        for (int x = 0; x < copy->w; ++x) {
            const uint32_t p = row[x];
            const uint32_t pr = ((p >> 16) & 0xFF) * r / 255;
            const uint32_t pg = ((p >> 8) & 0xFF) * g / 255;
            const uint32_t pb = (p & 0xFF) * b / 255;
            row[x] = (p & 0xFF000000u) | (pr << 16) | (pg << 8) | pb;
        }
    }
    auto tinted = std::shared_ptr<Texture>(new Texture(copy, _name + ":tint"));
    if (!_packed.empty())
        releasePixels();  // a text drawn only in colour: its white pixels stay packed
    _tints.insert(_tints.begin(), Tint{rgb, tinted});
    if (_tints.size() > MaxTints)
        _tints.pop_back();
    return *tinted;
}

Texture* Texture::ScaledCopy(const SDL_Rect* source, int width, int height) {
    constexpr int MaxPixels = 4096 * 4096;
    if (width <= 0 || height <= 0 || int64_t(width) * height > MaxPixels)
        return nullptr;
    const SDL_Rect region = source ? *source : SDL_Rect{0, 0, _width, _height};
    const Scaled key{region.x, region.y, region.w, region.h, width, height};
    for (size_t i = 0; i < _scaled.size(); ++i) {
        if (!(_scaled[i].Key == key))
            continue;
        std::rotate(_scaled.begin(), _scaled.begin() + long(i), _scaled.begin() + long(i) + 1);
        watchRendererCopy();
        return _scaled.front().Picture.get();
    }
    const bool askedBefore = _lastAsked == key;
    _lastAsked = key;
    if (!askedBefore)
        return nullptr;
    SDL_Surface* surface = resample(region, width, height);
    if (!surface)
        return nullptr;
    auto copy = std::shared_ptr<Texture>(new Texture(surface, _name + ":scaled"));
    copy->_scaledFrom = this;
    copy->_scaledX = region.x;
    copy->_scaledY = region.y;
    copy->_scaledW = region.w;
    copy->_scaledH = region.h;
    // The popups show their panel and ribbon at four sizes (the pause menu and three dialogs).
    constexpr size_t MaxScaled = 4;
    _scaled.insert(_scaled.begin(), ScaledPicture{key, std::move(copy)});
    if (_scaled.size() > MaxScaled)
        _scaled.pop_back();
    return _scaled.front().Picture.get();
}

SDL_Surface* Texture::resample(const SDL_Rect& region, int width, int height) {
    // Shown at half its size or less (a design-size panel in a smaller window), a packed file is
    // unpacked at half size (each pixel the mean of four, which a linear stretch of the whole
    // picture would skip) and resized from there.
    SDL_Surface* surface = nullptr;
    if (2 * width <= region.w && 2 * height <= region.h && isPacked(_source))
        surface = fromHalved(region, width, height);
    if (!surface)
        surface = ResampledPixels(region, width, height);
    if (surface)
        releasePixels();  // the copies are what is drawn
    return surface;
}

SDL_Surface* Texture::fromHalved(const SDL_Rect& region, int width, int height) const {
    SDL_Surface* halved = decodeFileHalved(_source);
    SDL_Surface* surface =
        halved ? SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888)
               : nullptr;
    SDL_Rect from{region.x / 2, region.y / 2, region.w / 2, region.h / 2};
    SDL_Rect target{0, 0, width, height};
    if (surface && SDL_SoftStretchLinear(halved, &from, surface, &target) != 0) {
        SDL_FreeSurface(surface);
        surface = nullptr;
    }
    SDL_FreeSurface(halved);
    return surface;
}

SDL_Surface* Texture::ResampledPixels(const SDL_Rect& region, int width, int height) {
    if (width <= 0 || height <= 0)
        return nullptr;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return nullptr;
    // A packed file whose pixels are not in memory is resized as it is unpacked, two rows at a
    // time: the same pixels as stretching the whole picture, which is never held.
    if (!_surface && !_ahead.valid() && isPacked(_source) && resizeFile(_source, region, *surface))
        return surface;
    SDL_Surface* pixels = Surface();
    const SDL_Rect target{0, 0, width, height};
    if (!pixels || SDL_SoftStretchLinear(pixels, &region, surface, &target) != 0) {
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return surface;
}

bool Texture::resizeFile(const std::string& path, const SDL_Rect& region, SDL_Surface& target) {
    const auto bytes = Resources::ReadFile(path);
    return bytes && PixelPack::DecodeResized(bytes->data(), bytes->size(),
                                             {region.x, region.y, region.w, region.h},
                                             static_cast<uint32_t*>(target.pixels), target.w,
                                             target.h, size_t(target.pitch) / 4);
}

SDL_Surface* Texture::decodeFileHalved(const std::string& path) {
    const auto bytes = Resources::ReadFile(path);
    const PixelPack::Size size =
        bytes ? PixelPack::ReadSize(bytes->data(), bytes->size()) : PixelPack::Size{};
    SDL_Surface* surface = size.Width >= 2 && size.Height >= 2
                               ? SDL_CreateRGBSurfaceWithFormat(0, size.Width / 2, size.Height / 2,
                                                                32, SDL_PIXELFORMAT_ARGB8888)
                               : nullptr;
    if (surface && PixelPack::DecodeHalved(bytes->data(), bytes->size(),
                                           static_cast<uint32_t*>(surface->pixels),
                                           size_t(surface->pitch) / 4))
        return surface;
    if (surface)
        SDL_FreeSurface(surface);
    return nullptr;  // resampled from the full picture instead, which reports the damage
}

void Texture::ForgetRendererTextures() {
    ++rendererGeneration();
}

}  // namespace Engine
