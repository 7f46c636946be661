#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/mman.h>  // mincore: whether pixels let go are still mapped
#include <unistd.h>    // getpid: one scratch folder per test process

#include "common/TempDir.h"
#include "platform/core/DecodePool.h"
#include "platform/core/Log.h"
#include "platform/core/PixelPack.h"
#include "platform/engine/render/Camera.h"
#include "platform/engine/render/Canvas.h"
#include "platform/engine/render/Font.h"
#include "platform/engine/render/Graphic.h"
#include "platform/engine/render/ParticleSystem.h"
#include "platform/engine/render/PerlinNoise.h"
#include "platform/engine/render/RenderFixture.h"
#include "platform/engine/render/Resources.h"
#include "platform/engine/render/Shapes.h"

using namespace Engine;
using RenderTest::Near;

namespace {

TEST(PerlinNoise, StaysInRangeIsSmoothAndRepeatable) {
    float low = 1, high = 0;
    for (int i = 0; i < 200; ++i) {
        for (int j = 0; j < 50; ++j) {
            const float x = i * 0.173f - 7.0f, y = j * 0.291f + 100.0f;
            const float v = PerlinNoise::Sample(x, y);
            ASSERT_GE(v, 0.0f);
            ASSERT_LE(v, 1.0f);
            low = std::min(low, v);
            high = std::max(high, v);
            EXPECT_EQ(v, PerlinNoise::Sample(x, y));
            // Smooth: a tiny step changes the value only a little.
            EXPECT_NEAR(PerlinNoise::Sample(x + 0.001f, y), v, 0.01f);
        }
    }
    EXPECT_LT(low, 0.3f);  // it really varies
    EXPECT_GT(high, 0.7f);
    EXPECT_FLOAT_EQ(PerlinNoise::Sample(3, 4), 0.5f);  // lattice points are neutral
}

TEST(Texture, LoadsAndDecodesPicturesAndRejectsOtherBytes) {
    const Testing::TempDir scratch("tolvanis-texture");
    const std::filesystem::path dir = scratch.Dir();
    const std::string path = (dir / "dot.png").string();
    auto source = Texture::Solid(3, 2, 0xFF8000FFu, "dot");
    ASSERT_EQ(IMG_SavePNG(source->Surface(), path.c_str()), 0);

    auto loaded = Texture::Load(path);
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width(), 3);
    EXPECT_EQ(loaded->Height(), 2);
    EXPECT_EQ(loaded->PixelAt(2, 1), 0xFF8000FFu);

    // The packed form gives the same pixels, translucent ones included.
    const uint32_t packedPixels[] = {0xFF8000FFu, 0x80102030u, 0x00000000u,
                                     0xFF8000FFu, 0xFF8000FFu, 0x7FFFFFFFu};
    std::vector<uint32_t> argb;
    for (uint32_t rgba : packedPixels)
        argb.push_back((rgba << 24) | (rgba >> 8));
    const std::vector<uint8_t> packed = PixelPack::Encode(argb.data(), 3, 2, 3, false);
    const std::string packedPath = (dir / "dot.qoi").string();
    {
        std::FILE* file = std::fopen(packedPath.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(packed.data(), 1, packed.size(), file);
        std::fclose(file);
    }
    auto unpacked = Texture::Load(packedPath);
    ASSERT_NE(unpacked, nullptr);
    EXPECT_FALSE(unpacked->HoldsPixels());  // decoded when first used, not when loaded
    EXPECT_EQ(unpacked->Width(), 3);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(unpacked->PixelAt(i % 3, i / 3), packedPixels[i]) << i;
    EXPECT_FALSE(unpacked->IsOpaque());

    // Decoded ahead on the pool: the same pixels, taken when first asked for.
    auto ahead = Texture::Load(packedPath);
    ASSERT_NE(ahead, nullptr);
    ahead->DecodeAhead();
    EXPECT_EQ(ahead->DecodingAhead(), DecodePool::Available());
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ahead->PixelAt(i % 3, i / 3), packedPixels[i]) << i;
    EXPECT_FALSE(ahead->DecodingAhead());
    ahead->DecodeAhead();  // in memory already: nothing to do
    EXPECT_FALSE(ahead->DecodingAhead());

    // Once the renderer holds a copy the decoded pixels go; asked for again, they are re-read.
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    for (const auto& picture : {unpacked, loaded}) {
        ASSERT_NE(picture->Get(renderer), nullptr);
        EXPECT_FALSE(picture->HoldsPixels()) << picture->Name();
    }
    EXPECT_EQ(unpacked->PixelAt(1, 0), packedPixels[1]);
    EXPECT_EQ(loaded->PixelAt(2, 1), 0xFF8000FFu);
    Texture::ForgetRendererTextures();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);

    LogCapture log;
    const char junk[] = "not a picture at all";
    EXPECT_EQ(Texture::Decode(junk, sizeof junk, "junk"), nullptr);
    EXPECT_EQ(Texture::Load((dir / "missing.png").string()), nullptr);
    EXPECT_EQ(Texture::Decode(packed.data(), packed.size() / 2, "cut"), nullptr);
    EXPECT_EQ(Texture::Load((dir / "missing.qoi").string()), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Warning), 4u);
    // A file that goes away before its pixels are needed again: said once, drawn as nothing.
    auto orphan = Texture::Load(packedPath);
    ASSERT_NE(orphan, nullptr);
    std::filesystem::remove(packedPath);
    EXPECT_EQ(orphan->PixelAt(0, 0), 0u);
    EXPECT_EQ(orphan->Surface(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
}

// Pixels decoded ahead come from the pool's threads; freed to those threads' allocator arenas
// they would stay resident after the upload. They are mapped on their own and unmapped at once.
TEST(Texture, PixelsDecodedAheadGoBackToTheSystemOnceUploaded) {
    if (!DecodePool::Available())
        GTEST_SKIP() << "no threads: nothing is decoded ahead";
    const Testing::TempDir scratch("tolvanis-ahead");
    const int side = 256;  // 256 KB of pixels: far above the allocator's own mapping threshold
    std::vector<uint32_t> argb(size_t(side) * side);
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = 0xFF000000u | uint32_t(i * 2654435761u >> 8);
    const std::vector<uint8_t> packed = PixelPack::Encode(argb.data(), side, side, side, true);
    const std::string path = (scratch.Dir() / "ahead.qoi").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(packed.data(), 1, packed.size(), file);
    std::fclose(file);

    // As in the game after its first big pictures went: freeing a block the allocator had
    // mapped raises its threshold, and blocks of this size come from its heaps from then on.
    void* volatile big = std::malloc(size_t(4) << 20);
    std::free(big);
    auto picture = Texture::Load(path);
    ASSERT_NE(picture, nullptr);
    picture->DecodeAhead();
    ASSERT_TRUE(picture->DecodingAhead());
    SDL_Surface* pixels = picture->Surface();
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(picture->PixelAt(side - 1, side - 1), (argb.back() << 8) | 0xFFu);
    const long page = sysconf(_SC_PAGESIZE);
    auto* first =
        reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(pixels->pixels) & ~uintptr_t(page - 1));
    unsigned char resident[4] = {};
    ASSERT_EQ(mincore(first, size_t(page), resident), 0);  // mapped while held

    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(picture->Get(renderer), nullptr);
    EXPECT_FALSE(picture->HoldsPixels());
    // Unmapped, not kept by the allocator: mincore answers ENOMEM for pages no longer mapped.
    EXPECT_EQ(mincore(first, size_t(page), resident), -1);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_EQ(picture->PixelAt(7, 0), (argb[7] << 8) | 0xFFu);  // read again from the file
    Texture::ForgetRendererTextures();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// A big picture freed in the middle of the allocator's heap stays resident (the allocator keeps
// the hole for reuse); once a megabyte or more of pictures has been freed, the main loop's call
// after the frame hands those pages back to the system.
TEST(Texture, FreedPicturesGoBackToTheSystemAfterTheFrame) {
#ifndef __GLIBC__
    GTEST_SKIP() << "only glibc's allocator is asked to give pages back";
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator lays out and keeps its heap its own way";
#endif
    // As in the game after its first big pictures went: blocks of this size come from the heap.
    void* volatile big = std::malloc(size_t(4) << 20);
    std::free(big);
    auto picture = Texture::Solid(1024, 512, 0xFF0000FFu, "big");  // 2 MB of pixels
    ASSERT_NE(picture, nullptr);
    const auto pixels = reinterpret_cast<uintptr_t>(picture->Surface()->pixels);
    // A block above the picture keeps it off the heap's top, where a free would hand it back at
    // once (blocks come from holes lower down first).
    std::vector<void*> above;
    while (above.size() < 256 &&
           (above.empty() || reinterpret_cast<uintptr_t>(above.back()) < pixels))
        above.push_back(std::malloc(size_t(64) << 10));
    ASSERT_GT(reinterpret_cast<uintptr_t>(above.back()), pixels);
    const long page = sysconf(_SC_PAGESIZE);
    const uintptr_t middle = pixels + (size_t(1) << 20);
    auto* inside = reinterpret_cast<void*>(middle & ~uintptr_t(page - 1));
    const auto resident = [&] {
        unsigned char state = 0;
        EXPECT_EQ(mincore(inside, size_t(page), &state), 0);
        return (state & 1) != 0;
    };
    ASSERT_TRUE(resident());
    Texture::GiveFreedMemoryBack();  // whatever earlier tests freed

    picture.reset();
    EXPECT_TRUE(resident());  // freed, but kept by the allocator
    Texture::GiveFreedMemoryBack();
    EXPECT_FALSE(resident());
    for (void* block : above)
        std::free(block);
}

TEST(Texture, TintsAndScaledCopiesAreMadeOnceAndKept) {
    auto white = Texture::Solid(8, 4, 0xFFFFFFFFu, "white");
    EXPECT_TRUE(white->IsOpaque());
    EXPECT_FALSE(Texture::Solid(2, 2, 0xFFFFFF80u, "glass")->IsOpaque());

    Texture& red = white->Tinted(255, 0, 0);
    EXPECT_EQ(red.PixelAt(3, 3), 0xFF0000FFu);
    EXPECT_EQ(&white->Tinted(255, 0, 0), &red);  // kept
    EXPECT_EQ(&white->Tinted(255, 255, 255), white.get());

    // A size asked for once (an animation passing by) makes nothing; asked again, a copy.
    EXPECT_EQ(white->ScaledCopy(nullptr, 16, 8), nullptr);
    EXPECT_EQ(white->ScaledCopy(nullptr, 17, 8), nullptr);
    Texture* scaled = white->ScaledCopy(nullptr, 17, 8);
    ASSERT_NE(scaled, nullptr);
    EXPECT_EQ(scaled->Width(), 17);
    EXPECT_EQ(scaled->PixelAt(16, 7), 0xFFFFFFFFu);
    EXPECT_EQ(white->ScaledCopy(nullptr, 17, 8), scaled);

    // Two sizes in turn (a menu and a dialog over it showing the same panel) keep both copies;
    // a fifth size pushes out the one used longest ago.
    EXPECT_EQ(white->ScaledCopy(nullptr, 12, 6), nullptr);
    Texture* other = white->ScaledCopy(nullptr, 12, 6);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(white->ScaledCopy(nullptr, 17, 8), scaled);
    EXPECT_EQ(white->ScaledCopy(nullptr, 12, 6), other);
    for (int width : {30, 31, 32}) {
        EXPECT_EQ(white->ScaledCopy(nullptr, width, 8), nullptr);
        ASSERT_NE(white->ScaledCopy(nullptr, width, 8), nullptr);
    }
    EXPECT_EQ(white->ScaledCopy(nullptr, 12, 6), other);
    EXPECT_EQ(white->ScaledCopy(nullptr, 17, 8), nullptr);  // pushed out: asked once again
}

// A resized copy is drawn from the renderer's copy, so its own pixels go once uploaded and are
// made again from the original when asked for; one made ahead of its first draw is packed.
TEST(Texture, ResizedCopiesHoldTheirPixelsOnlyUntilDrawnOrPacked) {
    SDL_Surface* bands = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(bands, nullptr);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            static_cast<uint32_t*>(bands->pixels)[y * bands->pitch / 4 + x] =
                0xFF000000u | uint32_t(x / 16 * 60) << 16 | uint32_t(y * 8);
    auto original = Texture::FromSurface(bands, "bands");
    ASSERT_NE(original, nullptr);
    const auto copyOf = [&](int width, int height) {
        original->ScaledCopy(nullptr, width, height);
        return original->ScaledCopy(nullptr, width, height);
    };
    const auto samples = [](Texture& t) {
        std::vector<uint32_t> out;
        for (int y = 0; y < t.Height(); y += 7)
            for (int x = 0; x < t.Width(); x += 5)
                out.push_back(t.PixelAt(x, y));
        return out;
    };

    Texture* drawn = copyOf(40, 20);
    ASSERT_NE(drawn, nullptr);
    const std::vector<uint32_t> drawnPixels = samples(*drawn);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(drawn->Get(renderer), nullptr);
    EXPECT_FALSE(drawn->HoldsPixels());
    EXPECT_EQ(samples(*drawn), drawnPixels);  // made again from the original
    EXPECT_TRUE(original->HoldsPixels());     // made in memory: it has no file to read again

    Texture* ahead = copyOf(96, 48);
    ASSERT_NE(ahead, nullptr);
    const std::vector<uint32_t> aheadPixels = samples(*ahead);
    ahead->Pack();
    EXPECT_FALSE(ahead->HoldsPixels());
    EXPECT_GT(ahead->PackedBytes(), 0u);
    EXPECT_LT(ahead->PackedBytes(), size_t(96 * 48 * 4 / 4));
    ASSERT_NE(ahead->Get(renderer), nullptr);
    EXPECT_FALSE(ahead->HoldsPixels());
    EXPECT_EQ(samples(*ahead), aheadPixels);
    Texture::ForgetRendererTextures();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// A small picture made in memory (a text, a tint) has no file to read again: once the renderer
// holds it, it is kept packed rather than as pixels, and unpacked when asked for (a tint). A big
// one keeps its pixels: packing it would stall the frame that first draws it.
TEST(Texture, SmallPicturesMadeInMemoryArePackedOnceUploaded) {
    SDL_Surface* bands = SDL_CreateRGBSurfaceWithFormat(0, 64, 32, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(bands, nullptr);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 64; ++x)
            static_cast<uint32_t*>(bands->pixels)[y * bands->pitch / 4 + x] =
                uint32_t(0x80 + y * 4) << 24 | uint32_t(x / 16 * 60) << 16 | 0xFFu;
    auto small = Texture::FromSurface(bands, "bands");
    auto big = Texture::Solid(512, 512, 0x20C040FFu, "big");
    ASSERT_NE(small, nullptr);
    ASSERT_NE(big, nullptr);
    const uint32_t corner = small->PixelAt(63, 31);
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(small->Get(renderer), nullptr);
    ASSERT_NE(big->Get(renderer), nullptr);
    EXPECT_FALSE(small->HoldsPixels());
    EXPECT_GT(small->PackedBytes(), 0u);
    EXPECT_LT(small->PackedBytes(), size_t(64 * 32 * 4 / 4));
    EXPECT_TRUE(big->HoldsPixels());
    EXPECT_EQ(big->PackedBytes(), 0u);

    // A tint unpacks it, and the white pixels go again once the tint is made.
    Texture& red = small->Tinted(255, 0, 0);
    EXPECT_EQ(red.PixelAt(63, 31), corner & 0xFF0000FFu);
    EXPECT_FALSE(small->HoldsPixels());
    EXPECT_EQ(small->PixelAt(63, 31), corner);
    Texture::ForgetRendererTextures();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
}

// A packed file whose pixels are not in memory is resized as it is unpacked, two rows at a time,
// so a big panel shown smaller never holds its full size; the copy has the very pixels that
// stretching the whole decoded picture gives (the path taken when the pixels are in memory).
TEST(Texture, PackedPicturesResizeWhileUnpackingToTheStretchedPixels) {
    const Testing::TempDir scratch("tolvanis-resize");
    struct Case {
        const char* Name;
        int Width, Height;
        SDL_Rect Region;  // w 0: the whole picture
        int ToWidth, ToHeight;
    };
    const Case cases[] = {
        {"a panel stretched down unevenly", 92, 110, {}, 48, 75},
        {"enlarged", 37, 23, {}, 100, 61},
        {"narrowed, heightened", 64, 40, {}, 30, 90},
        {"the same size", 33, 17, {}, 33, 17},
        {"a region inside", 80, 60, {13, 7, 41, 29}, 25, 50},
        {"a region at the right and bottom edges", 50, 40, {30, 25, 20, 15}, 47, 9},
        {"one pixel wide and tall regions", 20, 20, {19, 4, 1, 9}, 6, 3},
        {"to one column", 31, 29, {}, 1, 20},
        {"a row of two", 2, 1, {}, 9, 4},
        {"a big panel at the size a dialog shows it", 920, 1100, {}, 480, 750},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        std::vector<uint32_t> argb(size_t(c.Width) * size_t(c.Height));
        uint32_t state = uint32_t(c.Width * 7919 + c.Height);
        for (size_t i = 0; i < argb.size(); ++i) {
            state = state * 1664525u + 1013904223u;
            // Smooth ramps with noise and changing alpha: every weight shows in the result.
            const uint32_t x = uint32_t(i % size_t(c.Width)), y = uint32_t(i / size_t(c.Width));
            argb[i] = (((state >> 24) | 0x40u) << 24) | ((x * 9 + (state & 15)) & 0xFF) << 16 |
                      ((y * 13) & 0xFF) << 8 | ((state >> 8) & 0xFF);
        }
        const std::vector<uint8_t> packed =
            PixelPack::Encode(argb.data(), c.Width, c.Height, size_t(c.Width), false);
        const std::string path = (scratch.Dir() / (std::string(c.Name) + ".qoi")).string();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(packed.data(), 1, packed.size(), file);
        std::fclose(file);
        const SDL_Rect region = c.Region.w > 0 ? c.Region : SDL_Rect{0, 0, c.Width, c.Height};

        auto decoded = Texture::Load(path);
        ASSERT_NE(decoded, nullptr);
        SDL_Surface* stretched =
            SDL_CreateRGBSurfaceWithFormat(0, c.ToWidth, c.ToHeight, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Rect whole{0, 0, c.ToWidth, c.ToHeight};
        ASSERT_EQ(SDL_SoftStretchLinear(decoded->Surface(), &region, stretched, &whole), 0);
        SDL_Surface* inMemory = decoded->ResampledPixels(region, c.ToWidth, c.ToHeight);

        auto streamed = Texture::Load(path);
        ASSERT_NE(streamed, nullptr);
        SDL_Surface* resized = streamed->ResampledPixels(region, c.ToWidth, c.ToHeight);
        ASSERT_NE(resized, nullptr);
        EXPECT_FALSE(streamed->HoldsPixels()) << "the picture was unpacked whole";
        ASSERT_NE(inMemory, nullptr);
        for (int y = 0; y < c.ToHeight; ++y) {
            const auto row = [y](SDL_Surface* s) {
                return static_cast<const uint32_t*>(s->pixels) + y * s->pitch / 4;
            };
            for (int x = 0; x < c.ToWidth; ++x) {
                ASSERT_EQ(row(resized)[x], row(stretched)[x]) << x << "," << y;
                ASSERT_EQ(row(inMemory)[x], row(stretched)[x]) << x << "," << y;
            }
        }
        for (SDL_Surface* s : {stretched, inMemory, resized})
            SDL_FreeSurface(s);
    }
}

TEST(Texture, ResampledSpriteKeepsItsWorldSizePivotAndColours) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 20, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(surface, nullptr);
    SDL_FillRect(surface, nullptr, SDL_MapRGBA(surface->format, 200, 40, 10, 255));
    const SpritePtr full = Sprite::Create(Texture::FromSurface(surface, "solid"), {0.25f, 0.75f});
    ASSERT_NE(full, nullptr);

    const SpritePtr half = full->Resampled(20, 10, "solid:half");
    ASSERT_NE(half, nullptr);
    EXPECT_EQ(half->Width, 20);
    EXPECT_EQ(half->Height, 10);
    EXPECT_FLOAT_EQ(half->WorldSize().x, full->WorldSize().x);
    EXPECT_FLOAT_EQ(half->WorldSize().y, full->WorldSize().y);
    EXPECT_EQ(half->Pivot, full->Pivot);
    EXPECT_EQ(half->Picture->PixelAt(10, 5), full->Picture->PixelAt(20, 10));
    EXPECT_EQ(full->Resampled(0, 10), nullptr);
}

TEST(Shapes, CellTileIsLitOnTopDarkerBelowAndRoundedAtTheCorners) {
    auto body = Shapes::CellBody(64);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->PixelAt(0, 0) & 0xFF, 0u);        // transparent rounded corner
    EXPECT_EQ(body->PixelAt(32, 32) & 0xFF, 0xFFu);   // opaque middle
    const uint32_t top = body->PixelAt(32, 8) >> 24;  // red channel of the grey shade
    const uint32_t bottom = body->PixelAt(32, 61) >> 24;
    EXPECT_GT(top, bottom + 40);
}

// Open files whose path is this one (SDL_ttf keeps a font's file open for its face).
int openCopiesOf(const std::string& path) {
    int copies = 0;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        std::error_code readError;
        copies += std::filesystem::read_symlink(entry.path(), readError) == path ? 1 : 0;
    }
    return copies;
}

// Every size of a font file shares one open face; each size still measures and renders as its
// own, whatever size was used in between.
TEST(Font, SizesOfOneFileShareAFaceAndKeepTheirOwnMetrics) {
    const std::string path = std::filesystem::canonical(Resources::FontPath(true)).string();
    Font::CloseAll();
    const FontPtr small = Font::Get(path, 20);
    int smallWidth = 0, smallHeight = 0;
    ASSERT_NE(small, nullptr);
    small->Measure("Shared face", smallWidth, smallHeight);
    const int smallLine = small->LineHeight();
    const FontPtr large = Font::Get(path, 60);
    const FontPtr middle = Font::Get(path, 36);
    ASSERT_TRUE(large && middle);
    EXPECT_EQ(openCopiesOf(path), 1);

    int largeWidth = 0, largeHeight = 0;
    large->Measure("Shared face", largeWidth, largeHeight);
    EXPECT_GT(largeWidth, smallWidth * 2);
    EXPECT_GT(large->LineHeight(), smallLine * 2);
    const TexturePtr largeText = large->RenderText("Large");
    int width = 0, height = 0;
    small->Measure("Shared face", width, height);  // after the large size was used
    EXPECT_EQ(width, smallWidth);
    EXPECT_EQ(height, smallHeight);
    EXPECT_EQ(small->LineHeight(), smallLine);
    const TexturePtr smallText = small->RenderText("Large");
    ASSERT_TRUE(largeText && smallText);
    EXPECT_GT(largeText->Height(), smallText->Height() * 2);
    middle->Measure("Large", width, height);
    EXPECT_GT(width, smallText->Width());
    EXPECT_LT(width, largeText->Width());
    Font::CloseAll();
}

class DrawTest : public RenderTest::RenderFixture {};

TEST_F(DrawTest, LabelsShowTheirTextAndRenderItOnlyWhenItChanges) {
    GameObject& root = world.CreateObject("UI");
    root.AddComponent<CanvasScaler>();
    root.AddComponent<Canvas>();
    GameObject& o = world.CreateObject("Label", &root.GetTransform());
    o.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                        {1000, 300});
    auto& text = o.AddComponent<Text>("HELLO", 160, true);
    text.SetColor(Color::White());
    Draw();
    // Bright pixels inside the label's rectangle, none far from it.
    int bright = 0;
    for (int x = 20; x < 520; x += 2)
        for (int y = 420; y < 540; y += 2)
            if (AtScreen(float(x), float(y)).R > 200)
                ++bright;
    EXPECT_GT(bright, 100);
    EXPECT_TRUE(Near(AtScreen(270, 100), {0x1B, 0x1F, 0x3B}));
    EXPECT_GT(text.PreferredWidth(), 300.0f);
    EXPECT_GT(text.PreferredHeight(), 150.0f);

    for (int i = 0; i < 5; ++i)
        Draw();
    EXPECT_EQ(text.RenderCount(), 1u);
    text.SetColor(Color::Red());  // tinted, not rendered again
    Draw();
    EXPECT_EQ(text.RenderCount(), 1u);
    text.SetValue("BYE");
    Draw();
    EXPECT_EQ(text.RenderCount(), 2u);
}

// A label made ahead for a screen not shown yet keeps its text packed until it is drawn.
TEST_F(DrawTest, LabelsMadeAheadKeepTheirTextPackedUntilDrawn) {
    GameObject& root = world.CreateObject("UI");
    root.AddComponent<Canvas>();
    GameObject& o = world.CreateObject("Label", &root.GetTransform());
    o.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                        {500, 200});
    auto& text = o.AddComponent<Text>("AHEAD", 120, true);
    text.SetColor(Color::Red());
    text.Prepare(1.0f);
    ASSERT_NE(text.Picture(), nullptr);
    EXPECT_FALSE(text.Picture()->HoldsPixels());
    EXPECT_GT(text.Picture()->PackedBytes(), 0u);
    Draw();
    int red = 0;
    for (int x = 40; x < 500; x += 2)
        red += Near(AtScreen(float(x), 480), {0xFF, 0, 0}, 40);
    EXPECT_GT(red, 20);
    EXPECT_EQ(text.RenderCount(), 1u);  // the prepared picture was drawn, not rendered again
    EXPECT_FALSE(text.Picture()->HoldsPixels());
}

TEST_F(DrawTest, TextAlignsInsideItsRectangleAndWrapsAtItsWidth) {
    GameObject& root = world.CreateObject("UI");
    root.AddComponent<Canvas>();  // scale 1: canvas units are pixels
    auto label = [&](const char* name, TextAlign align) -> Text& {
        GameObject& o = world.CreateObject(name, &root.GetTransform());
        o.AddComponent<RectTransform>().Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0},
                                            {500, 60});
        auto& text = o.AddComponent<Text>("III", 40, true);
        text.Alignment = align;
        return text;
    };
    // The rectangle spans x 20..520 on screen; find where the letters are.
    auto inkSpan = [&](int& first, int& last) {
        first = -1;
        last = -1;
        for (int x = 0; x < 540; ++x) {
            if (AtScreen(float(x), 480).R > 200) {
                if (first < 0)
                    first = x;
                last = x;
            }
        }
    };
    Text& text = label("Left", TextAlign::Left);
    int first = 0, last = 0;
    Draw();
    inkSpan(first, last);
    EXPECT_GE(first, 20);
    EXPECT_LT(first, 40);
    text.Alignment = TextAlign::Right;
    Draw();
    inkSpan(first, last);
    EXPECT_LE(last, 520);
    EXPECT_GT(last, 500);
    text.Alignment = TextAlign::Center;
    Draw();
    inkSpan(first, last);
    EXPECT_NEAR((first + last) / 2.0, 270, 4);

    const float oneLine = text.PreferredHeight();
    text.SetValue("a rather long line of words that cannot fit in the width");
    text.Wrap = true;
    Draw();
    int rows = 0;
    for (int y = 300; y < 660; ++y) {
        bool ink = false;
        for (int x = 20; x < 520 && !ink; x += 2)
            ink = AtScreen(float(x), float(y)).R > 200;
        rows += ink;
    }
    EXPECT_GT(rows, int(oneLine * 1.5f));  // more than one line of ink
}

// A picture shown only at another size is drawn from its resized copy; the renderer's
// full-size copy of it goes after a while, and comes back once the picture is drawn at its own
// size again. Pixels on screen stay the same throughout.
TEST_F(DrawTest, APictureShownOnlyResizedLetsItsFullSizeRendererCopyGo) {
    const Testing::TempDir scratch("tolvanis-resized-only");
    const int width = 64, height = 32;
    std::vector<uint32_t> argb(size_t(width) * height);
    for (size_t i = 0; i < argb.size(); ++i)
        argb[i] = int(i % width) < width / 2 ? 0xFFE02020u : 0xFF2040E0u;  // red | blue
    const std::vector<uint8_t> packed = PixelPack::Encode(argb.data(), width, height, width, true);
    const std::string path = (scratch.Dir() / "halves.qoi").string();
    std::FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fwrite(packed.data(), 1, packed.size(), file);
    std::fclose(file);
    auto picture = Texture::Load(path);
    ASSERT_NE(picture, nullptr);

    GameObject& root = world.CreateObject("UI");
    root.AddComponent<Canvas>();  // scale 1: canvas units are pixels
    GameObject& o = world.CreateObject("Picture", &root.GetTransform());
    auto& rect = o.AddComponent<RectTransform>();
    const auto showAt = [&](float w, float h) {
        rect.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {w, h});
    };
    o.AddComponent<Image>(Sprite::Create(picture));
    const auto halvesShown = [&](float halfWidth) {
        return Near(AtScreen(270 - halfWidth / 2, 480), {0xE0, 0x20, 0x20}) &&
               Near(AtScreen(270 + halfWidth / 2, 480), {0x20, 0x40, 0xE0});
    };

    showAt(32, 16);
    Draw();  // the size asked for once: the full picture, stretched
    EXPECT_TRUE(picture->HoldsRendererCopy());
    EXPECT_TRUE(halvesShown(16));
    for (int frame = 0; frame < 40; ++frame)
        Draw();
    EXPECT_FALSE(picture->HoldsRendererCopy());
    Texture* resized = picture->ScaledCopy(nullptr, 32, 16);
    ASSERT_NE(resized, nullptr);
    EXPECT_TRUE(resized->HoldsRendererCopy());
    EXPECT_TRUE(halvesShown(16));

    showAt(float(width), float(height));
    Draw();
    EXPECT_TRUE(picture->HoldsRendererCopy());  // read from its file and uploaded again
    EXPECT_TRUE(halvesShown(32));
    // Drawn itself now and then, it keeps the renderer copy beside the resized one.
    for (int frame = 0; frame < 80; ++frame) {
        showAt(frame % 20 == 0 ? float(width) : 32.0f, frame % 20 == 0 ? float(height) : 16.0f);
        Draw();
    }
    EXPECT_TRUE(picture->HoldsRendererCopy());
}

TEST_F(DrawTest, ShadedCellsTakeTheirColour) {
    GameObject& cam = world.CreateObject("Camera");
    cam.GetTransform().SetLocalPosition({0, 0, -10});
    cam.AddComponent<Camera>().BackgroundColor = Color::Black();
    GameObject& cell = world.CreateObject("Cell");
    auto& mesh = cell.AddComponent<MeshRenderer>(MeshShape::ShadedSquare, Vector2{2, 2},
                                                 Color::FromHex(0x3FA34D));
    Draw();
    const auto middle = AtScreen(270, 470);
    EXPECT_GT(middle.G, middle.R + 60);
    EXPECT_GT(middle.G, middle.B + 60);
    mesh.SetColor(Color::FromHex(0xE04040));
    cell.GetTransform().SetLocalEulerAngles({0, 0, 4});  // the highlight wiggle
    Draw();
    const auto turned = AtScreen(270, 470);
    EXPECT_GT(turned.R, turned.G + 60);
}

TEST_F(DrawTest, ParticleBurstsPlayClearAndTakeTheStartColour) {
    GameObject& effect = world.CreateObject("Burst");
    ParticleSettings settings;
    settings.BurstCount = 10;
    settings.Lifetime = 0.5f;
    auto& burst = effect.AddComponent<ParticleSystem>(settings);
    GameObject& child = world.CreateObject("Sparks", &effect.GetTransform());
    settings.BurstCount = 4;
    auto& sparks = child.AddComponent<ParticleSystem>(settings);

    EXPECT_FALSE(burst.IsPlaying());
    burst.SetStartColor(Color::Red());
    burst.Play();
    EXPECT_EQ(burst.ParticleCount(), 10);
    EXPECT_EQ(sparks.ParticleCount(), 4);  // the child plays with its parent
    EXPECT_EQ(burst.StartColor(), Color::Red());
    burst.Simulate(0.2f);
    EXPECT_EQ(burst.ParticleCount(), 10);
    burst.Simulate(0.5f);  // past the longest life (0.5 s + 25 %)
    EXPECT_EQ(burst.ParticleCount(), 0);

    burst.Play();
    burst.Play();  // a second burst adds to the first
    EXPECT_EQ(burst.ParticleCount(), 20);
    burst.Clear();
    EXPECT_EQ(burst.ParticleCount(), 0);
    EXPECT_EQ(sparks.ParticleCount(), 0);
}

}  // namespace
