#include "Canvas.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace Assetgen {

Canvas::Canvas(int width, int height)
    : _surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      _cr(cairo_create(_surface)),
      _width(width),
      _height(height) {
    if (cairo_surface_status(_surface) != CAIRO_STATUS_SUCCESS) {
        release();
        throw std::runtime_error("cannot create a " + std::to_string(width) + "x" +
                                 std::to_string(height) + " surface");
    }
}

Canvas::~Canvas() {
    release();
}

Canvas::Canvas(Canvas&& other) noexcept
    : _surface(std::exchange(other._surface, nullptr)),
      _cr(std::exchange(other._cr, nullptr)),
      _width(other._width),
      _height(other._height) {}

Canvas& Canvas::operator=(Canvas&& other) noexcept {
    if (this != &other) {
        release();
        _surface = std::exchange(other._surface, nullptr);
        _cr = std::exchange(other._cr, nullptr);
        _width = other._width;
        _height = other._height;
    }
    return *this;
}

void Canvas::SavePng(const std::filesystem::path& file) const {
    std::filesystem::create_directories(file.parent_path());
    cairo_surface_flush(_surface);
    const cairo_status_t status = cairo_surface_write_to_png(_surface, file.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error("cannot write " + file.string() + ": " +
                                 cairo_status_to_string(status));
    }
}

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
