#pragma once
// The game's packed picture files: the QOI layout (a 14-byte header, then runs, colour-cache
// hits and small differences from the previous pixel, then an 8-byte end mark). It decodes in one
// pass straight into the engine's 32-bit ARGB pixels, several times faster than PNG, and packs the
// generated gradients about as tightly. The asset tool writes these files; the engine reads them.
// No SDL here, so both sides share one codec.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace PixelPack {

// Pixels are 32-bit words 0xAARRGGBB (straight alpha), rows `pitch` words apart.
struct Size {
    int Width = 0;
    int Height = 0;
};

// The picture's size when `data` starts with a well-formed header; {0, 0} otherwise.
Size ReadSize(const uint8_t* data, size_t size);
// True when `data` starts like a packed picture (checks only the magic).
bool LooksPacked(const uint8_t* data, size_t size);

// Packs width x height pixels; `opaque` stores three channels (every alpha 255).
std::vector<uint8_t> Encode(const uint32_t* pixels, int width, int height, size_t pitch,
                            bool opaque);
// Unpacks into `pixels` (the size ReadSize answered). False, leaving the pixels partly written,
// when the data is damaged or ends early.
bool Decode(const uint8_t* data, size_t size, uint32_t* pixels, size_t pitch);
// Unpacks at half the width and height (rounded down), each pixel the mean of a 2 x 2 block,
// holding only two rows of the full picture at a time: a large picture shown much smaller is
// never in memory at full size. False as Decode.
bool DecodeHalved(const uint8_t* data, size_t size, uint32_t* pixels, size_t pitch);

// A part of a picture, in its pixels.
struct Region {
    int X = 0, Y = 0, Width = 0, Height = 0;
};
// Unpacks `region` of the picture resized to width x height (bilinear), holding only two rows
// of the picture at a time: a large picture shown at another size is never in memory whole.
// The pixels are those SDL's linear stretch (SDL_SoftStretchLinear) makes of the whole decoded
// picture, bit for bit, so a copy made either way looks the same. False as Decode, and for a
// region outside the picture or an empty size.
bool DecodeResized(const uint8_t* data, size_t size, Region region, uint32_t* pixels, int width,
                   int height, size_t pitch);

}  // namespace PixelPack
