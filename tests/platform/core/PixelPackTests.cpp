/*
 * Checks the PixelPack format by packing generated pictures and unpacking them in full, halved or
 * resized. Pixels are 32-bit values with alpha in the top byte, and pitches count pixels, not
 * bytes. Output buffers are often wider than the picture and filled with 0xDEADBEEF beforehand, so
 * a write into the padding shows up. Cut data and bad headers must be refused through the return
 * value. The tests pick pictures by their index in pictures(), so the order there matters.
 */
#include "platform/core/PixelPack.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

// Pixels holds Width * Height values row by row without padding. Opaque goes to the encoder and
// tells the tests to expect full alpha.
struct Picture {
    std::string Name;
    int Width, Height;
    bool Opaque;
    std::vector<uint32_t> Pixels;
};

// Pictures that reach every form the packer has: long runs (over the 62-pixel limit), colours
// seen before, small and medium steps, large jumps and alpha changes.
std::vector<Picture> pictures() {
    std::vector<Picture> out;
    out.push_back({"one pixel", 1, 1, false, {0x80FF0000u}});
    // The 600 equal pixels also run across the row ends. At 62 pixels a run, at least ten runs are
    // needed, since nine cover only 558.
    out.push_back({"long run", 200, 3, true, std::vector<uint32_t>(600, 0xFF102030u)});
    {
        // The channels reach at most 192, 200 and 136, so none spills into its neighbour. Along a
        // row the colour moves in small steps, and at each row end it jumps back.
        Picture gradient{"gradient", 97, 41, true, {}};
        for (int y = 0; y < 41; ++y)
            for (int x = 0; x < 97; ++x)
                gradient.Pixels.push_back(0xFF000000u | uint32_t(x * 2) << 16 |
                                          uint32_t(y * 5) << 8 | uint32_t((x + y) & 0xFF));
        out.push_back(gradient);
    }
    {
        Picture noise{"noise with alpha", 64, 64, false, {}};
        // The fixed seed gives the same noise in each run, and unsigned arithmetic wraps by
        // definition. Pixel 7, for example, copies pixel 3, which is itself a copy of pixel 1; i /
        // 2 always points at a pixel that is already there.
        uint32_t state = 12345;
        for (int i = 0; i < 64 * 64; ++i) {
            state = state * 1664525u + 1013904223u;
            // Every fourth pixel repeats an earlier colour, so cache hits occur.
            noise.Pixels.push_back(i % 4 == 3 ? noise.Pixels[size_t(i / 2)] : state);
        }
        out.push_back(noise);
    }
    out.push_back({"transparent black start", 70, 1, false, std::vector<uint32_t>(70, 0u)});
    return out;
}

TEST(PixelPack, EveryPictureComesBackPixelForPixel) {
    for (const Picture& p : pictures()) {
        SCOPED_TRACE(p.Name);
        const std::vector<uint8_t> packed =
            PixelPack::Encode(p.Pixels.data(), p.Width, p.Height, size_t(p.Width), p.Opaque);
        const PixelPack::Size size = PixelPack::ReadSize(packed.data(), packed.size());
        ASSERT_EQ(size.Width, p.Width);
        ASSERT_EQ(size.Height, p.Height);
        // Rows wider than the picture: the pitch is honoured and the padding left alone.
        const size_t pitch = size_t(p.Width) + 3;
        std::vector<uint32_t> decoded(pitch * size_t(p.Height), 0xDEADBEEFu);
        ASSERT_TRUE(PixelPack::Decode(packed.data(), packed.size(), decoded.data(), pitch));
        for (int y = 0; y < p.Height; ++y) {
            for (int x = 0; x < p.Width; ++x) {
                uint32_t expected = p.Pixels[size_t(y * p.Width + x)];
                // An opaque picture comes back with alpha 255 whatever its source held, so the
                // expected value gets the same.
                if (p.Opaque)
                    expected |= 0xFF000000u;
                ASSERT_EQ(decoded[size_t(y) * pitch + size_t(x)], expected) << x << "," << y;
            }
            // Only the first of the three padding pixels is looked at, which is where a row that
            // ran too long would write first.
            EXPECT_EQ(decoded[size_t(y) * pitch + size_t(p.Width)], 0xDEADBEEFu);
        }
    }
}

// Halved: each pixel the rounded mean of its 2 x 2 block of the full picture, channel by channel
// (alpha too); an odd last row or column is left out.
TEST(PixelPack, HalvedPicturesAreTheMeansOfTwoByTwoBlocks) {
    for (const Picture& p : pictures()) {
        // A side of one pixel would halve to 0, so those pictures are left out.
        if (p.Width < 2 || p.Height < 2)
            continue;
        SCOPED_TRACE(p.Name);
        const std::vector<uint8_t> packed =
            PixelPack::Encode(p.Pixels.data(), p.Width, p.Height, size_t(p.Width), p.Opaque);
        // The full decode serves as the reference, so this test compares the two decoders with
        // each other and leaves the comparison with the source to the test above.
        std::vector<uint32_t> full(size_t(p.Width * p.Height));
        ASSERT_TRUE(PixelPack::Decode(packed.data(), packed.size(), full.data(), size_t(p.Width)));
        // The 97 x 41 gradient becomes 48 x 20, and its last column and row take no part.
        const int w = p.Width / 2, h = p.Height / 2;
        const size_t pitch = size_t(w) + 1;
        std::vector<uint32_t> halved(pitch * size_t(h), 0xDEADBEEFu);
        ASSERT_TRUE(PixelPack::DecodeHalved(packed.data(), packed.size(), halved.data(), pitch));
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const auto at = [&](int dx, int dy) {
                    return full[size_t((2 * y + dy) * p.Width + 2 * x + dx)];
                };
                for (int shift = 0; shift < 32; shift += 8) {
                    // Adding 2 before the division rounds to the nearest value, halves upward: 1,
                    // 1, 2 and 2 sum to 6 and give 8 / 4 = 2, where plain division would give 1.
                    const uint32_t sum =
                        ((at(0, 0) >> shift) & 0xFF) + ((at(1, 0) >> shift) & 0xFF) +
                        ((at(0, 1) >> shift) & 0xFF) + ((at(1, 1) >> shift) & 0xFF);
                    ASSERT_EQ((halved[size_t(y) * pitch + size_t(x)] >> shift) & 0xFF,
                              (sum + 2) / 4)
                        << x << "," << y << " bits " << shift;
                }
            }
            EXPECT_EQ(halved[size_t(y) * pitch + size_t(w)], 0xDEADBEEFu);
        }
        const std::vector<uint8_t> cut(packed.begin(), packed.begin() + long(packed.size() / 2));
        EXPECT_FALSE(PixelPack::DecodeHalved(cut.data(), cut.size(), halved.data(), pitch));
    }
}

// Resized as it unpacks: at its own size the region comes back unchanged, a flat picture stays
// flat at any size; regions outside the picture, empty sizes and cut data are refused.
TEST(PixelPack, ResizedUnpackKeepsWhatNeedsNoBlendingAndRefusesBadRegions) {
    const Picture gradient = pictures()[2];
    const std::vector<uint8_t> packed = PixelPack::Encode(
        gradient.Pixels.data(), gradient.Width, gradient.Height, size_t(gradient.Width), true);
    std::vector<uint32_t> out(size_t(200 * 100), 0xDEADBEEFu);
    // The region starts at column 5 of row 3, so the first output pixel is source pixel 3 * 97 + 5
    // = 296. Source and output are both 40 x 20, so nothing may be blended.
    const PixelPack::Region part{5, 3, 40, 20};
    ASSERT_TRUE(
        PixelPack::DecodeResized(packed.data(), packed.size(), part, out.data(), 40, 20, 41));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(out[size_t(y * 41 + x)], gradient.Pixels[size_t((y + 3) * 97 + x + 5)])
                << x << "," << y;
        EXPECT_EQ(out[size_t(y * 41 + 40)], 0xDEADBEEFu);
    }

    const Picture flat = pictures()[1];
    const std::vector<uint8_t> run =
        PixelPack::Encode(flat.Pixels.data(), flat.Width, flat.Height, size_t(flat.Width), true);
    // The width shrinks from 200 to 77 while the height grows from 3 to 100, so one call covers
    // both directions. Blending equal colours must not shift them, even by rounding.
    ASSERT_TRUE(
        PixelPack::DecodeResized(run.data(), run.size(), {0, 0, 200, 3}, out.data(), 77, 100, 77));
    for (size_t i = 0; i < size_t(77 * 100); ++i)
        ASSERT_EQ(out[i], 0xFF102030u) << i;

    // The gradient is 97 x 41. The regions start left of it, are one column too wide, end at
    // column 98, end at row 42, and have no width. The third and fourth fit by size alone, so
    // position and size must be checked together.
    for (const PixelPack::Region bad :
         {PixelPack::Region{-1, 0, 10, 10}, PixelPack::Region{0, 0, 98, 10},
          PixelPack::Region{90, 0, 8, 10}, PixelPack::Region{0, 40, 10, 2},
          PixelPack::Region{0, 0, 0, 10}})
        EXPECT_FALSE(
            PixelPack::DecodeResized(packed.data(), packed.size(), bad, out.data(), 10, 10, 10));
    EXPECT_FALSE(
        PixelPack::DecodeResized(packed.data(), packed.size(), part, out.data(), 0, 10, 10));
    const std::vector<uint8_t> cut(packed.begin(), packed.begin() + long(packed.size() / 2));
    EXPECT_FALSE(PixelPack::DecodeResized(cut.data(), cut.size(), part, out.data(), 40, 20, 41));
}

TEST(PixelPack, DamagedDataIsRefusedWithoutReadingPastIt) {
    const Picture noise = pictures()[3];
    const std::vector<uint8_t> packed =
        PixelPack::Encode(noise.Pixels.data(), noise.Width, noise.Height, 64, false);
    std::vector<uint32_t> decoded(64 * 64);
    for (size_t keep :
         {size_t(0), size_t(10), size_t(14), size_t(100), packed.size() / 2, packed.size() - 9}) {
        SCOPED_TRACE(keep);
        // The copy holds exactly the kept bytes, so a read past them leaves the allocation, where
        // a memory checker can notice it.
        const std::vector<uint8_t> cut(packed.begin(), packed.begin() + long(keep));
        EXPECT_FALSE(PixelPack::Decode(cut.data(), cut.size(), decoded.data(), 64));
    }
    struct Header {
        const char* Name;
        size_t Offset;
        uint8_t Value;
    };
    // The changed width byte is the highest of four, which turns 64 into 0x7F000040, or
    // 2130706496. Such a size must be refused before it is used to write pixels.
    for (const Header& bad : {Header{"magic", 0, 'x'}, Header{"huge width", 4, 0x7F},
                              Header{"zero height", 8, 0}, Header{"channels", 12, 2}}) {
        SCOPED_TRACE(bad.Name);
        std::vector<uint8_t> broken = packed;
        broken[bad.Offset] = bad.Value;
        // The height takes four bytes, and clearing the first alone would leave 64 in place, so
        // the other three are cleared too.
        if (bad.Offset == 8)
            broken[9] = broken[10] = broken[11] = 0;
        // A width of 0 is how ReadSize reports a header it refuses, and Decode has to reach the
        // same verdict by itself.
        EXPECT_EQ(PixelPack::ReadSize(broken.data(), broken.size()).Width, 0);
        EXPECT_FALSE(PixelPack::Decode(broken.data(), broken.size(), decoded.data(), 64));
    }
}

}  // namespace
