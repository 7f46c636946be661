#pragma once

#include <cairo.h>

#include <filesystem>

namespace Assetgen {

// An ARGB32 cairo image surface with its drawing context, cleared to transparent.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(Canvas&& other) noexcept;
    Canvas& operator=(Canvas&& other) noexcept;
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    cairo_t* Cr() const { return _cr; }
    cairo_surface_t* Surface() const { return _surface; }
    int Width() const { return _width; }
    int Height() const { return _height; }

    // Writes the picture as PNG (straight alpha, or plain RGB when `opaque`), creating the
    // parent folders; throws on failure.
    void SavePng(const std::filesystem::path& file, bool opaque = false) const;
    // Writes the picture as the game's packed pixels (straight alpha), the form the game loads
    // fastest; throws on failure.
    void SavePacked(const std::filesystem::path& file, bool opaque = false) const;
    // A copy resampled to width x height (smooth filtering), for pictures shown smaller.
    Canvas Resized(int width, int height) const;

private:
    void release();

    cairo_surface_t* _surface = nullptr;
    cairo_t* _cr = nullptr;
    int _width = 0;
    int _height = 0;
};

}  // namespace Assetgen
