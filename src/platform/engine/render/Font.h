#pragma once
// Fonts through SDL_ttf and the pictures of texts drawn with them. A text is rendered once in
// white and tinted when drawn, so the same picture serves every colour; pictures are kept in a
// cache keyed by font, size, text and wrap width, so labels that do not change cost no work.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/render/Texture.h"

struct _TTF_Font;

namespace Engine {

struct FontFace;

enum class TextAlign { Left, Center, Right };

class Font {
public:
    // The font file at `path` at a pixel size; opened once and shared. Null (logged once) when
    // the file cannot be opened.
    static std::shared_ptr<Font> Get(const std::string& path, int pixelSize);
    // Closes every open font and drops the text cache (at shutdown).
    static void CloseAll();

    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& Path() const { return _path; }
    int PixelSize() const { return _pixelSize; }
    int LineHeight() const;
    // Size in pixels of the text as RenderText draws it (lines split at '\n').
    void Measure(std::string_view text, int& width, int& height) const;
    // White text on transparent; lines split at '\n' and, when wrapWidth > 0, wrapped to it.
    // Answers a cached picture when the same text was drawn before. Null for an empty text.
    TexturePtr RenderText(const std::string& text, TextAlign align = TextAlign::Left,
                          int wrapWidth = 0);

private:
    Font(std::shared_ptr<FontFace> face, std::string path, int pixelSize);
    // The file's shared face, set to this font's size.
    _TTF_Font* sized() const;
    std::shared_ptr<FontFace> _face;
    std::string _path;
    int _pixelSize;
};

using FontPtr = std::shared_ptr<Font>;

// Statistics of the shared text-picture cache, for tests and benchmarks.
struct TextCacheStats {
    size_t Entries = 0;
    uint64_t Renders = 0;  // pictures actually rendered by SDL_ttf
    uint64_t Hits = 0;     // requests answered from the cache
};
TextCacheStats GetTextCacheStats();

}  // namespace Engine
