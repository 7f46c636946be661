#include "platform/core/PixelPack.h"

#include <array>
#include <cstring>

namespace PixelPack {
namespace {

constexpr size_t HeaderBytes = 14;
constexpr std::array<uint8_t, 8> EndMark = {0, 0, 0, 0, 0, 0, 0, 1};
constexpr uint8_t OpIndex = 0x00, OpDiff = 0x40, OpLuma = 0x80, OpRun = 0xC0, OpRgb = 0xFE,
                  OpRgba = 0xFF, OpMask = 0xC0;
// Larger pictures than this are refused: a damaged header must not ask for gigabytes.
constexpr int64_t MaxPixels = int64_t(8192) * 8192;

struct Rgba {
    uint8_t R = 0, G = 0, B = 0, A = 255;
    bool operator==(const Rgba&) const = default;
};

int slot(const Rgba& c) {
    return (c.R * 3 + c.G * 5 + c.B * 7 + c.A * 11) % 64;
}

Rgba fromWord(uint32_t p) {
    return {uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p), uint8_t(p >> 24)};
}

uint32_t toWord(const Rgba& c) {
    return (uint32_t(c.A) << 24) | (uint32_t(c.R) << 16) | (uint32_t(c.G) << 8) | c.B;
}

uint32_t readBig32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

void writeBig32(std::vector<uint8_t>& out, uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(uint8_t(v >> shift));
}

// One pixel that is neither a run nor a cache hit: the smallest difference form that fits.
void encodeChange(std::vector<uint8_t>& out, const Rgba& c, const Rgba& previous) {
    if (c.A != previous.A) {
        out.insert(out.end(), {OpRgba, c.R, c.G, c.B, c.A});
        return;
    }
    const int dr = int8_t(uint8_t(c.R - previous.R));
    const int dg = int8_t(uint8_t(c.G - previous.G));
    const int db = int8_t(uint8_t(c.B - previous.B));
    const int drg = dr - dg, dbg = db - dg;
    if (dr >= -2 && dr <= 1 && dg >= -2 && dg <= 1 && db >= -2 && db <= 1) {
        out.push_back(uint8_t(OpDiff | ((dr + 2) << 4) | ((dg + 2) << 2) | (db + 2)));
    } else if (dg >= -32 && dg <= 31 && drg >= -8 && drg <= 7 && dbg >= -8 && dbg <= 7) {
        out.push_back(uint8_t(OpLuma | (dg + 32)));
        out.push_back(uint8_t(((drg + 8) << 4) | (dbg + 8)));
    } else {
        out.insert(out.end(), {OpRgb, c.R, c.G, c.B});
    }
}

}  // namespace

bool LooksPacked(const uint8_t* data, size_t size) {
    return data && size >= 4 && std::memcmp(data, "qoif", 4) == 0;
}

Size ReadSize(const uint8_t* data, size_t size) {
    if (!LooksPacked(data, size) || size < HeaderBytes + EndMark.size())
        return {};
    const uint32_t width = readBig32(data + 4), height = readBig32(data + 8);
    const uint8_t channels = data[12];
    if (width == 0 || height == 0 || width > 8192 || height > 8192 ||
        int64_t(width) * height > MaxPixels || (channels != 3 && channels != 4))
        return {};
    return {int(width), int(height)};
}

std::vector<uint8_t> Encode(const uint32_t* pixels, int width, int height, size_t pitch,
                            bool opaque) {
    std::vector<uint8_t> out;
    out.reserve(HeaderBytes + size_t(width) * size_t(height) + EndMark.size());
    out.insert(out.end(), {'q', 'o', 'i', 'f'});
    writeBig32(out, uint32_t(width));
    writeBig32(out, uint32_t(height));
    out.push_back(opaque ? 3 : 4);
    out.push_back(0);  // sRGB with linear alpha
    std::array<Rgba, 64> seen{};
    for (Rgba& c : seen)
        c.A = 0;
    Rgba previous;
    int run = 0;
    for (int y = 0; y < height; ++y) {
        const uint32_t* row = pixels + size_t(y) * pitch;
        for (int x = 0; x < width; ++x) {
            Rgba c = fromWord(row[x]);
            if (opaque)
                c.A = 255;
            if (c == previous) {
                if (++run == 62) {
                    out.push_back(uint8_t(OpRun | (run - 1)));
                    run = 0;
                }
                continue;
            }
            if (run > 0) {
                out.push_back(uint8_t(OpRun | (run - 1)));
                run = 0;
            }
            const int index = slot(c);
            if (seen[size_t(index)] == c) {
                out.push_back(uint8_t(OpIndex | index));
            } else {
                seen[size_t(index)] = c;
                encodeChange(out, c, previous);
            }
            previous = c;
        }
    }
    if (run > 0)
        out.push_back(uint8_t(OpRun | (run - 1)));
    out.insert(out.end(), EndMark.begin(), EndMark.end());
    return out;
}

namespace {

// Runs the decoder over the picture, row by row: `rowAt(y)` answers where row y goes, and
// `rowDone(y)` is called once it is written.
template <class RowAt, class RowDone>
bool decodeRows(const uint8_t* data, size_t size, RowAt rowAt, RowDone rowDone) {
    const Size picture = ReadSize(data, size);
    if (picture.Width == 0)
        return false;
    std::array<Rgba, 64> seen{};
    for (Rgba& c : seen)
        c.A = 0;
    Rgba c;
    const uint8_t* p = data + HeaderBytes;
    // Every op reads at most five bytes; the end mark is never read as pixels.
    const uint8_t* const end = data + size - EndMark.size();
    int run = 0;
    for (int y = 0; y < picture.Height; ++y) {
        uint32_t* row = rowAt(y);
        for (int x = 0; x < picture.Width; ++x) {
            if (run > 0) {
                --run;
                row[x] = toWord(c);
                continue;
            }
            if (p >= end)
                return false;
            const uint8_t op = *p++;
            if (op == OpRgb || op == OpRgba) {
                const size_t need = op == OpRgb ? 3 : 4;
                if (size_t(end - p) < need)
                    return false;
                c.R = p[0];
                c.G = p[1];
                c.B = p[2];
                if (op == OpRgba)
                    c.A = p[3];
                p += need;
            } else if ((op & OpMask) == OpIndex) {
                c = seen[op];
            } else if ((op & OpMask) == OpDiff) {
                c.R = uint8_t(c.R + ((op >> 4) & 3) - 2);
                c.G = uint8_t(c.G + ((op >> 2) & 3) - 2);
                c.B = uint8_t(c.B + (op & 3) - 2);
            } else if ((op & OpMask) == OpLuma) {
                if (p >= end)
                    return false;
                const int dg = (op & 0x3F) - 32, second = *p++;
                c.R = uint8_t(c.R + dg - 8 + (second >> 4));
                c.G = uint8_t(c.G + dg);
                c.B = uint8_t(c.B + dg - 8 + (second & 0x0F));
            } else {
                run = op & 0x3F;  // this pixel and `run` more repeat the previous one
            }
            seen[size_t(slot(c))] = c;
            row[x] = toWord(c);
        }
        rowDone(y);
    }
    return true;
}

// The rounded mean of four 0xAARRGGBB words, channel by channel.
uint32_t mean4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sum = ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) +
                             ((d >> shift) & 0xFF);
        out |= ((sum + 2) / 4) << shift;
    }
    return out;
}

// Where each target pixel samples along one axis, in 16.16 fixed point: target pixel centres
// mapped onto the source's (rounded to the nearest step), the first `Before` targets clamped to
// the first source pixel and the last `After` to the last.
struct Axis {
    int Start = 0, Step = 0, Before = 0, After = 0;
    Axis(int source, int target) {
        Step = int((uint32_t(source) << 16) / uint32_t(target));
        Start = int((int64_t(source) * 65536 + target) / (2 * int64_t(target))) - 32768;
        int64_t at = Start;
        for (int i = 0; i < target; ++i, at += Step) {
            if (at < 0)
                ++Before;
            else if (int(uint32_t(at) >> 16) > source - 2)
                ++After;
        }
    }
};
// Weights are 7 bits: 0..128 of the second pixel of a pair.
constexpr uint32_t WeightOne = 128;

uint32_t weightOf(int at) {
    return (uint32_t(at) >> 9) & (WeightOne - 1);
}

// One target pixel sampled between two source columns (`Left` and the next), `Weight` of the
// right one.
struct Column {
    int Left;
    uint32_t Weight;
};

// The target columns' source pairs. A source one pixel wide gives its pixel everywhere.
std::vector<Column> columnsOf(int source, int target) {
    const Axis axis(source, target);
    std::vector<Column> columns(static_cast<size_t>(target));
    int at = axis.Start + axis.Before * axis.Step;
    for (int x = 0; x < target; ++x) {
        if (x < axis.Before || source < 2) {
            columns[size_t(x)] = {0, 0};
        } else if (x >= target - axis.After) {
            columns[size_t(x)] = {source - 2, WeightOne};
        } else {
            columns[size_t(x)] = {int(uint32_t(at) >> 16), weightOf(at)};
            at += axis.Step;
        }
    }
    return columns;
}

// One target row from the source rows above and below it (the same row at the edges), `down`
// the weight of the lower one: each channel the weighted sum of the four pixels around the
// sample, rounded down once at the end.
void resizeRow(const uint32_t* top, const uint32_t* bottom, uint32_t down,
               const std::vector<Column>& columns, uint32_t* out) {
    const uint32_t up = WeightOne - down;
    for (size_t x = 0; x < columns.size(); ++x) {
        const Column& c = columns[x];
        const uint32_t right = c.Weight, left = WeightOne - right;
        const uint32_t w00 = left * up, w01 = right * up, w10 = left * down, w11 = right * down;
        const uint32_t p00 = top[c.Left], p01 = top[c.Left + 1], p10 = bottom[c.Left],
                       p11 = bottom[c.Left + 1];
        uint32_t pixel = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const uint32_t sum = ((p00 >> shift) & 0xFF) * w00 + ((p01 >> shift) & 0xFF) * w01 +
                                 ((p10 >> shift) & 0xFF) * w10 + ((p11 >> shift) & 0xFF) * w11;
            pixel |= (sum >> 14) << shift;
        }
        out[x] = pixel;
    }
}

}  // namespace

bool Decode(const uint8_t* data, size_t size, uint32_t* pixels, size_t pitch) {
    if (!pixels)
        return false;
    return decodeRows(
        data, size, [&](int y) { return pixels + size_t(y) * pitch; }, [](int) {});
}

bool DecodeHalved(const uint8_t* data, size_t size, uint32_t* pixels, size_t pitch) {
    const Size picture = ReadSize(data, size);
    if (picture.Width < 2 || picture.Height < 2 || !pixels)
        return false;
    const int w = picture.Width / 2, h = picture.Height / 2;
    std::vector<uint32_t> pair(size_t(picture.Width) * 2);  // two source rows at a time
    return decodeRows(
        data, size, [&](int y) { return pair.data() + size_t(y % 2) * size_t(picture.Width); },
        [&](int y) {
            if (y % 2 == 0 || y / 2 >= h)
                return;
            const uint32_t* top = pair.data();
            const uint32_t* bottom = top + picture.Width;
            uint32_t* out = pixels + size_t(y / 2) * pitch;
            for (int x = 0; x < w; ++x)
                out[x] = mean4(top[2 * x], top[2 * x + 1], bottom[2 * x], bottom[2 * x + 1]);
        });
}

bool DecodeResized(const uint8_t* data, size_t size, Region region, uint32_t* pixels, int width,
                   int height, size_t pitch) {
    const Size picture = ReadSize(data, size);
    if (picture.Width == 0 || !pixels || width <= 0 || height <= 0 || region.X < 0 ||
        region.Y < 0 || region.Width <= 0 || region.Height <= 0 ||
        region.Width > picture.Width - region.X || region.Height > picture.Height - region.Y)
        return false;
    const std::vector<Column> columns = columnsOf(region.Width, width);
    // The row just decoded and the one before: a target row is made as soon as the lower of
    // its two source rows is in. Each row has a spare pixel past its end for the right half of
    // a pair that weighs nothing (a region at the picture's right edge, one pixel wide).
    const size_t stride = size_t(picture.Width) + 1;
    std::vector<uint32_t> rows(stride * 2);
    const auto slotOf = [&](int y) { return rows.data() + size_t(y % 2) * stride; };
    const Axis down(region.Height, height);
    int target = 0, at = down.Start;
    return decodeRows(
        data, size, [&](int y) { return slotOf(y); },
        [&](int y) {
            uint32_t* decoded = slotOf(y);
            decoded[picture.Width] = decoded[picture.Width - 1];
            const int row = y - region.Y;  // in the region
            for (; target < height; ++target) {
                const bool edge = target < down.Before || target >= height - down.After;
                const int top = !edge ? int(uint32_t(at) >> 16)
                                      : (target < down.Before ? 0 : region.Height - 1);
                const int bottom = edge ? top : top + 1;
                if (bottom > row)
                    break;
                resizeRow(slotOf(region.Y + top) + region.X, slotOf(region.Y + bottom) + region.X,
                          edge ? 0 : weightOf(at), columns, pixels + size_t(target) * pitch);
                at += down.Step;
            }
        });
}

}  // namespace PixelPack
