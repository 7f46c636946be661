#include "Text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <stdexcept>

namespace Assetgen {

namespace {

cairo_user_data_key_t freeTypeKey;

// cairo keeps font faces alive in its caches after the last user reference is gone, so the
// FreeType objects are released by cairo itself when it finally drops the face.
struct FreeTypeHandles {
    FT_Library Library = nullptr;
    FT_Face Face = nullptr;
};

void releaseFreeType(void* data) {
    auto* handles = static_cast<FreeTypeHandles*>(data);
    FT_Done_Face(handles->Face);
    FT_Done_FreeType(handles->Library);
    delete handles;
}

}  // namespace

Font::Font(const std::filesystem::path& file) {
    auto* handles = new FreeTypeHandles;
    if (FT_Init_FreeType(&handles->Library) != 0) {
        delete handles;
        throw std::runtime_error("cannot start FreeType");
    }
    if (FT_New_Face(handles->Library, file.c_str(), 0, &handles->Face) != 0) {
        FT_Done_FreeType(handles->Library);
        delete handles;
        throw std::runtime_error("cannot load the font " + file.string());
    }
    _face = cairo_ft_font_face_create_for_ft_face(handles->Face, 0);
    cairo_font_face_set_user_data(_face, &freeTypeKey, handles, releaseFreeType);
}

Font::~Font() {
    cairo_font_face_destroy(_face);
}

namespace Text {

void Use(cairo_t* cr, const Font& font, double size) {
    cairo_set_font_face(cr, font.Face());
    cairo_set_font_size(cr, size);
}

TextBox Measure(cairo_t* cr, const std::string& text) {
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return {extents.x_advance, -extents.y_bearing, extents.height + extents.y_bearing,
            extents.x_bearing, extents.width};
}

double TrackedWidth(cairo_t* cr, const std::string& text, double tracking) {
    const TextBox box = Measure(cr, text);
    const double gaps = text.empty() ? 0.0 : static_cast<double>(text.size() - 1);
    return box.InkWidth + tracking * gaps;
}

void CenteredPath(cairo_t* cr, const std::string& text, double cx, double baseline,
                  double tracking) {
    const TextBox box = Measure(cr, text);
    double x = cx - TrackedWidth(cr, text, tracking) / 2.0 - box.InkLeft;
    // Letters go one by one so the tracking can be applied; the lettering is ASCII.
    for (char letter : text) {
        const std::string glyph(1, letter);
        cairo_move_to(cr, x, baseline);
        cairo_text_path(cr, glyph.c_str());
        cairo_text_extents_t extents;
        cairo_text_extents(cr, glyph.c_str(), &extents);
        x += extents.x_advance + tracking;
    }
}

}  // namespace Text
}  // namespace Assetgen
