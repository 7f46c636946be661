#pragma once

#include <cairo.h>

#include <filesystem>
#include <string>

namespace Assetgen {

// A TrueType font loaded from a file through FreeType, usable as a cairo font face.
class Font {
public:
    explicit Font(const std::filesystem::path& file);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    cairo_font_face_t* Face() const { return _face; }

private:
    cairo_font_face_t* _face = nullptr;
};

// The fonts the pictures are lettered with.
struct Fonts {
    const Font& Bold;
    const Font& Regular;
};

struct TextBox {
    double Width = 0.0;    // advance width of the line
    double Ascent = 0.0;   // height of the inked part above the baseline
    double Descent = 0.0;  // depth of the inked part below the baseline
    double InkLeft = 0.0;  // x of the first ink relative to the pen
    double InkWidth = 0.0;
};

namespace Text {

// Selects the font and size on the context.
void Use(cairo_t* cr, const Font& font, double size);
// Ink extents of `text` with the font currently in use.
TextBox Measure(cairo_t* cr, const std::string& text);
// Adds the outline of `text` to the path, its ink centred horizontally on cx and its baseline
// at y, with extra space between letters.
void CenteredPath(cairo_t* cr, const std::string& text, double cx, double baseline,
                  double tracking = 0.0);
// Ink width of `text` including tracking.
double TrackedWidth(cairo_t* cr, const std::string& text, double tracking);

}  // namespace Text
}  // namespace Assetgen
