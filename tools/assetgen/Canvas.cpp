/*
 * Owns a cairo surface with its context and writes the picture as PNG or packed pixels, or
 * resamples it into a new canvas. Both writers flush cairo, walk the surface by its stride and
 * pass each word through unpremultiply, then hand straight colour to libpng or PixelPack::Encode.
 * Moving a canvas leaves null handles behind, which release accepts, so a moved-from canvas can
 * still be destroyed or assigned to.
 */
#include "Canvas.h"

#include <png.h>

#include <fstream>

#include "platform/core/PixelPack.h"

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include <stdexcept>
#include <string>
#include <utility>

namespace Assetgen {
namespace {

// cairo keeps colours premultiplied by alpha in native-endian 32-bit words; PNG wants straight
// colour bytes in R, G, B(, A) order.
void unpremultiply(std::uint32_t pixel, png_byte* target, bool opaque) {
    const std::uint32_t alpha = pixel >> 24;
    for (int c = 0; c < 3; ++c) {
        std::uint32_t value = (pixel >> (16 - 8 * c)) & 0xFF;
        // Alpha 0 would divide by zero and 255 changes nothing. Adding alpha / 2 rounds to
        // nearest: value 64 at alpha 128 gives (16320 + 64) / 128 = 128.
        if (alpha != 0 && alpha != 255) {
            value = std::min<std::uint32_t>(255, (value * 255 + alpha / 2) / alpha);
        }
        target[c] = static_cast<png_byte>(value);
    }
    // An opaque PNG row has three bytes per pixel, so a fourth write would land in the next pixel
    // or past the row's end.
    if (!opaque) {
        target[3] = static_cast<png_byte>(alpha);
    }
}

}  // namespace

Canvas::Canvas(int width, int height)
    : _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      _cr(cairo_create(_surface)),
      _width(width),
      _height(height) {
    // The destructor does not run when a constructor throws, so the handles are released by hand
    // first.
    if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
        release();
        throw std::runtime_error("cannot create a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " surface");
    }
}

Canvas::~Canvas() {
    release();
}

// Only the handles are taken from the source; its width and height stay as they were.
Canvas::Canvas(Canvas&& other) noexcept
    : _surface(std::exchange(other._surface, nullptr)),
      _cr(std::exchange(other._cr, nullptr)),
      _width(other._width),
      _height(other._height) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    // Without this test a self-move would release the surface it is meant to keep.
    if (this != &other) {
        release();
        _surface = std::exchange(other._surface, nullptr);
        _cr = std::exchange(other._cr, nullptr);
        _width = other._width;
        _height = other._height;
    }
    return *this;
}

void Canvas::SavePng(const std::filesystem::path& file, bool opaque) const {
    std::filesystem::create_directories(file.parent_path());
    // Completes pending drawing before the pixels are read directly.
    cairo_surface_flush(_surface);
    std::FILE* out = std::fopen(file.c_str(), "wb");
    if (out == nullptr) {
        throw std::runtime_error("cannot create " + file.string());
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a write error by jumping back to this point, where its structs and the file
    // are released before the throw.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        throw std::runtime_error("cannot write " + file.string());
    }
    png_init_io(png, out);
    // Full-screen pictures dominate the generation time; a lighter compression writes them in
    // a third of the time for files about a fifth larger. Small pictures get the full effort.
    const bool large = static_cast<long>(_width) * _height > 1000000;
    // The limit itself counts as small: 1000 x 1000 still gets level 6.
    png_set_compression_level(png, large ? 3 : 6);
    // With one fixed filter libpng need not try several on each row.
    png_set_filter(png, 0, large ? PNG_FILTER_PAETH : PNG_ALL_FILTERS);
    png_set_IHDR(png, info, static_cast<png_uint_32>(_width), static_cast<png_uint_32>(_height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const int channels = opaque ? 3 : 4;
    std::vector<png_byte> row(static_cast<std::size_t>(_width) * channels);
    const unsigned char* data = cairo_image_surface_get_data(_surface);
    const int stride = cairo_image_surface_get_stride(_surface);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            std::uint32_t pixel;
            // Rows are found through the stride, which may be larger than width * 4; memcpy reads
            // the word without casting the byte pointer.
            std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
            png_byte* target = &row[static_cast<std::size_t>(x) * channels];
            unpremultiply(pixel, target, opaque);
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered bytes, so a full disk may show up only here.
    if (std::fclose(out) != 0) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

void Canvas::SavePacked(const std::filesystem::path& file, bool opaque) const {
    std::filesystem::create_directories(file.parent_path());
    cairo_surface_flush(_surface);
    const unsigned char* data = cairo_image_surface_get_data(_surface);
    const int stride = cairo_image_surface_get_stride(_surface);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(_width) * _height);
    for (int y = 0; y < _height; ++y) {
        for (int x = 0; x < _width; ++x) {
            std::uint32_t pixel;
            std::memcpy(&pixel, data + static_cast<std::ptrdiff_t>(y) * stride + x * 4, 4);
            // Alpha starts at 255 because unpremultiply leaves the fourth byte alone for opaque
            // pictures.
            png_byte straight[4] = {0, 0, 0, 255};
            unpremultiply(pixel, straight, opaque);
            pixels[static_cast<std::size_t>(y) * _width + x] =
                (std::uint32_t(straight[3]) << 24) | (std::uint32_t(straight[0]) << 16) |
                (std::uint32_t(straight[1]) << 8) | straight[2];
        }
    }
    // The copied rows have no padding, so the row length passed here is the width in pixels, not
    // cairo's stride in bytes.
    const std::vector<std::uint8_t> packed =
        PixelPack::Encode(pixels.data(), _width, _height, static_cast<std::size_t>(_width), opaque);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(packed.data()),
              static_cast<std::streamsize>(packed.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + file.string());
    }
}

Canvas Canvas::Resized(int width, int height) const {
    cairo_surface_flush(_surface);
    Canvas copy(width, height);
    cairo_t* cr = copy.Cr();
    // The scale must be set before the source, which is fixed to the coordinates in force at that
    // moment. Going from 200 to 100 pixels wide gives a factor of 0.5.
    cairo_scale(cr, static_cast<double>(width) / _width, static_cast<double>(height) / _height);
    cairo_set_source_surface(cr, _surface, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    // Copies colour and alpha as they are instead of blending them over the new canvas.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_surface_flush(copy.Surface());
    return copy;
}

// Clears each handle after freeing it, so a repeated call frees nothing twice.
void Canvas::release() {
    if (_cr != nullptr) {
        cairo_destroy(_cr);
        _cr = nullptr;
    }
    if (_surface != nullptr) {
        cairo_surface_destroy(_surface);
        _surface = nullptr;
    }
}

}  // namespace Assetgen
