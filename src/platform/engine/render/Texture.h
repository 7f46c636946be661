#pragma once
// A picture in memory: decoded pixels plus the renderer's copy, uploaded on first draw. Pictures
// can be loaded before any window exists. A picture loaded from a file lets its decoded pixels go
// once the renderer holds a copy (or a resized copy is drawn instead) and reads the file again
// if they are asked for later, so a picture on screen is held once, not twice. A resized copy
// does the same, made again from its original when asked, and one made ahead of its first draw
// can be kept packed meanwhile.
// Pixels are stored as ARGB8888, the layout of window surfaces, so the software renderer copies
// them on its fast paths.
#include <cstddef>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;
struct SDL_Texture;
struct SDL_Renderer;
struct SDL_Rect;

namespace Engine {

class Texture {
public:
    // Takes ownership of the surface and converts it to ARGB8888. Null surface gives null.
    static std::shared_ptr<Texture> FromSurface(SDL_Surface* surface, std::string name = {});
    // Decodes a packed (".qoi"), PNG or JPEG file; logs and answers null when it cannot.
    static std::shared_ptr<Texture> Load(const std::string& path);
    // Decodes packed, PNG or JPEG bytes; logs and answers null when they are not a picture.
    static std::shared_ptr<Texture> Decode(const void* data, size_t size, std::string name = {});
    // A blank picture of the given size, every pixel the given RGBA value.
    static std::shared_ptr<Texture> Solid(int width, int height, uint32_t rgba, std::string name);

    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int Width() const { return _width; }
    int Height() const { return _height; }
    const std::string& Name() const { return _name; }
    // Unique per picture over the whole run (addresses are reused once a picture is freed), so a
    // digest of what is drawn can name the picture.
    uint64_t Serial() const { return _serial; }
    // The decoded pixels, read from the file again when they were let go; null when that fails.
    SDL_Surface* Surface() const;
    // Whether the decoded pixels are in memory now (for tests and memory figures).
    bool HoldsPixels() const { return _surface != nullptr; }
    // Starts decoding the pixels on the decode pool (a picture that will be drawn soon, under
    // the loading screen), so its first draw only uploads them; Surface() then takes that
    // result, waiting for it if need be. Only packed files are decoded ahead; nothing happens
    // for pictures in memory or uploaded already, or where there are no threads.
    void DecodeAhead();
    bool DecodingAhead() const { return _ahead.valid(); }
    // Packs the decoded pixels (the game's flat artwork packs several times smaller) and lets
    // them go, for a picture made ahead that may not be drawn for a long time; they are unpacked
    // when next asked for. Pictures that can read their file again just let the pixels go.
    void Pack();
    // Bytes of packed pixels held (0 unless packed; for tests and memory figures).
    size_t PackedBytes() const { return _packed.size(); }
    // RGBA of one pixel (0 outside the picture), for tests.
    uint32_t PixelAt(int x, int y) const;

    // The renderer's copy, uploaded on first use (and again after the renderer was replaced).
    // The decoded pixels go then; a small picture made in memory (a text) is packed instead.
    SDL_Texture* Get(SDL_Renderer* renderer);
    // Whether the renderer holds a copy now (for tests and memory figures).
    bool HoldsRendererCopy() const;
    // Counts the frames drawn (the render system calls it before drawing one), by which a picture
    // drawn only through its resized copies for a while lets its own renderer copy go.
    static void FrameDrawn();
    // Once a megabyte or more of pictures has been freed since the last call, gives the
    // allocator's free pages back to the system (the main loop calls it after each frame).
    static void GiveFreedMemoryBack();

    // This picture with its colour channels multiplied by (r, g, b), kept for reuse (the few most
    // recent tints). Software rendering copies a pre-tinted picture several times faster than
    // it tints while copying. White answers the picture itself.
    Texture& Tinted(uint8_t r, uint8_t g, uint8_t b);

    // This picture (or a region of it) resampled to width x height, for a picture shown at a
    // fixed size other than its own (a background filling the screen): made once the same size
    // has been asked for in two calls running, so sizes passing by in an animation make none.
    // Null until then. The copy is then drawn 1:1, the software renderer's fast path. Once only
    // its copies have been drawn for half a second of frames, the picture's own renderer copy
    // goes (it is uploaded again if it is drawn itself again). The four
    // most recent copies are kept: one picture shown at two sizes by screens opened over each
    // other (a panel shared by a menu and a dialog) would otherwise be decoded and resampled
    // again at every switch.
    Texture* ScaledCopy(const SDL_Rect* source, int width, int height);
    // A region of this picture stretched (bilinear) to width x height, in a new surface the
    // caller frees; null when that fails. A packed file whose pixels are not in memory is never
    // unpacked whole for it. Safe on a worker thread for a picture no other thread uses.
    SDL_Surface* ResampledPixels(const SDL_Rect& region, int width, int height);

    // Every pixel fully opaque: drawn without blending. (Known before the pixels are decoded
    // only for packed pictures stored without alpha; else the pixels are decoded to tell.)
    bool IsOpaque() const {
        if (!_opaqueKnown)
            Surface();
        return _opaque;
    }

    // Renderer textures die with their renderer: the backend calls this before destroying one
    // so no texture keeps a dangling pointer.
    static void ForgetRendererTextures();

private:
    Texture(SDL_Surface* surface, std::string name);
    // A packed file whose pixels are decoded on first use.
    Texture(std::string source, int width, int height, bool opaque);
    static std::shared_ptr<Texture> loadDeferred(const std::string& path);
    static std::shared_ptr<Texture> decodePacked(const uint8_t* data, size_t size,
                                                 std::string name);
    static SDL_Surface* decodeFile(const std::string& path);
    // A packed file at half its width and height; null when it cannot be read so.
    static SDL_Surface* decodeFileHalved(const std::string& path);
    // A region of this packed file resized from its half-size pixels; null when that fails.
    SDL_Surface* fromHalved(const SDL_Rect& region, int width, int height) const;
    // A region of a packed file unpacked at the target's size; false when it cannot be read so.
    static bool resizeFile(const std::string& path, const SDL_Rect& region, SDL_Surface& target);
    // Lets the decoded pixels go when they can be had again (file, packed bytes, original).
    void releasePixels();
    // Once uploaded: the pixels go, or a small picture made in memory is packed.
    void keepOnlyRendererCopy();
    bool canRemakePixels() const { return !_source.empty() || !_packed.empty() || _scaledFrom; }
    SDL_Surface* remakePixels() const;
    SDL_Surface* resample(const SDL_Rect& region, int width, int height);
    void releaseRendererCopy();
    // Called when a resized copy is drawn: the renderer copy is looked at each frame from then
    // on, and let go once the picture itself has not been drawn for a while.
    void watchRendererCopy();

    mutable SDL_Surface* _surface = nullptr;
    mutable std::future<SDL_Surface*> _ahead;  // pixels being decoded on the pool
    std::string _source;  // the file the pixels came from; empty for pictures made in memory
    std::vector<uint8_t> _packed;  // the pixels packed, while they are let go (see Pack)
    // A resized copy's original and the part of it resized (the original owns its copies, so it
    // outlives them).
    Texture* _scaledFrom = nullptr;
    int _scaledX = 0, _scaledY = 0, _scaledW = 0, _scaledH = 0;
    mutable bool _rereadFailed = false;
    mutable bool _opaque = false;
    mutable bool _opaqueKnown = true;

    SDL_Texture* _texture = nullptr;
    SDL_Renderer* _owner = nullptr;
    uint64_t _generation = 0;
    uint64_t _drawnAt = 0;  // the frame count when the renderer copy was last asked for
    bool _watched = false;  // on the list of renderer copies looked at each frame
    bool _uploadFailed = false;
    struct Tint {
        uint32_t Rgb;
        std::shared_ptr<Texture> Picture;
    };
    std::vector<Tint> _tints;  // most recently used first
    struct Scaled {
        int X = 0, Y = 0, SourceW = 0, SourceH = 0, Width = 0, Height = 0;
        bool operator==(const Scaled&) const = default;
    };
    struct ScaledPicture {
        Scaled Key;
        std::shared_ptr<Texture> Picture;
    };
    Scaled _lastAsked;
    std::vector<ScaledPicture> _scaled;  // most recently used first
    uint64_t _serial = 0;
    int _width = 0;
    int _height = 0;
    std::string _name;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace Engine
